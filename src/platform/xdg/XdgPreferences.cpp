/*
 * Holds each preference as the text of its file member in m_entries and, if that decodes, as a
 * QVariant in m_values. The constructor loads both maps; object() answers from m_values alone,
 * while write() joins the texts of m_entries into a new file. setObjects() changes both maps first
 * and rolls them back if write() fails. A file that exists but can't be read or parsed only sets
 * m_fileUnreadable, and the next write() moves it aside before the new one takes its place.
 */
#include "platform/xdg/XdgPreferences.h"

#include "platform/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <optional>

namespace {

const QString kValues = QStringLiteral("values");
// The frame that write() puts around the joined entries. load() looks the object up by kValues, so
// the key spelled out here has to match it.
constexpr char kFileStart[] = "{\"format\":1,\"values\":{";
constexpr char kFileEnd[] = "}}";

// One member as compact JSON: "key":value.
QByteArray entryText(const QString &key, const QJsonValue &value)
{
    // Serialising a one-member object lets Qt quote and escape the key. Cutting the first and last
    // byte drops the braces: {"a":{"bool":true}} becomes "a":{"bool":true}.
    const QByteArray object = QJsonDocument(QJsonObject{{key, value}}).toJson(QJsonDocument::Compact);
    return object.mid(1, object.size() - 2);
}

}  // namespace

XdgPreferences::XdgPreferences(QString path) : m_path(std::move(path))
{
    load();
}

QVariant XdgPreferences::object(const QString &key) const
{
    return m_values.value(key);
}

bool XdgPreferences::setObjects(const QVariantMap &values)
{
    struct Previous
    {
        QString key;
        std::optional<QByteArray> entry;
        std::optional<QVariant> value;
    };
    // Values are converted before either map is touched, so one that canonical() turns down
    // refuses the whole set with nothing to undo. An invalid QVariant is skipped here, which makes
    // the second loop remove its key.
    QHash<QString, QVariant> canonicalValues;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (!it.value().isValid())
            continue;
        const QVariant stored = canonical(it.value());
        if (!stored.isValid())
            return false;
        canonicalValues.insert(it.key(), stored);
    }
    // Text and value are remembered separately, because a key whose entry did not decode has a
    // text but no value, and a rollback must restore just that.
    QList<Previous> previous;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const auto entry = m_entries.constFind(it.key());
        const auto value = m_values.constFind(it.key());
        previous.append({it.key(),
                         entry != m_entries.cend() ? std::optional<QByteArray>(*entry) : std::nullopt,
                         value != m_values.cend() ? std::optional<QVariant>(*value) : std::nullopt});
        if (const auto found = canonicalValues.constFind(it.key()); found != canonicalValues.cend()) {
            m_values.insert(it.key(), *found);
            m_entries.insert(it.key(), entryText(it.key(), encode(*found)));
        } else {
            m_values.remove(it.key());
            m_entries.remove(it.key());
        }
    }
    if (write())
        return true;
    // Put back what this run had, so that it sees what a restart would load.
    for (const Previous &entry : std::as_const(previous)) {
        if (entry.entry)
            m_entries.insert(entry.key, *entry.entry);
        else
            m_entries.remove(entry.key);
        if (entry.value)
            m_values.insert(entry.key, *entry.value);
        else
            m_values.remove(entry.key);
    }
    return false;
}

void XdgPreferences::load()
{
    // The open itself tells a missing file: a look beforehand can miss one that another program
    // is renaming over the path at that moment, and the first write would then replace it.
    const SafeFile::ReadResult read = SafeFile::readBounded(m_path, kMaxFileSize);
    if (const auto *error = std::get_if<SafeFile::ReadError>(&read)) {
        // A missing file leaves nothing to keep, so the first write simply creates it. After any
        // other error the maps are empty as well, but the file is marked to be moved aside.
        m_fileUnreadable = *error != SafeFile::ReadError::missing;
        return;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(std::get<QByteArray>(read), &error);
    const QJsonValue values = document.object().value(kValues);
    if (error.error != QJsonParseError::NoError || !document.isObject() || !values.isObject()) {
        m_fileUnreadable = true;
        return;
    }
    const QJsonObject stored = values.toObject();
    for (auto it = stored.constBegin(); it != stored.constEnd(); ++it) {
        // The text is stored before decoding is tried, so a member with an unknown tag survives
        // later writes although object() finds no value for it.
        m_entries.insert(it.key(), entryText(it.key(), it.value()));
        const QVariant value = decode(it.value());
        if (value.isValid())
            m_values.insert(it.key(), value);
    }
}

bool XdgPreferences::write()
{
    // Put together from the entries as they are: a set costs the encoding of its own values only.
    qsizetype size = qsizetype(qstrlen(kFileStart) + qstrlen(kFileEnd)) + m_entries.size();
    // The entry count added above stands for the commas: three entries need two, so the sum is at
    // most one byte too high.
    for (const QByteArray &entry : std::as_const(m_entries))
        size += entry.size();
    if (size > kMaxWrittenSize)
        return false;
    QByteArray bytes;
    bytes.reserve(size);
    bytes.append(kFileStart);
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
        if (it != m_entries.cbegin())
            bytes.append(',');
        bytes.append(*it);
    }
    bytes.append(kFileEnd);

    if (!QDir().mkpath(QFileInfo(m_path).absolutePath()))
        return false;
    if (m_fileUnreadable) {
        // Keep what the user had before it is replaced, whatever it is (a pipe, a link, a
        // directory); an older copy makes room for this one.
        const QByteArray from = QFile::encodeName(m_path);
        const QByteArray to = QFile::encodeName(unreadableCopyPath());
        ::unlink(to.constData());
        if (::rename(from.constData(), to.constData()) != 0 && errno != ENOENT)
            return false;
        // Cleared only once the old file has been moved or turned out to be gone (ENOENT), so a
        // failed rename is tried again by the next write.
        m_fileUnreadable = false;
    }
    return SafeFile::writeAtomically(m_path, bytes, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Wraps a value in an object whose single member is named after its type: the qlonglong 5 becomes
// {"int":"5"}. Containers recurse, so their elements carry tags too. Types are matched exactly; a
// QVariant holding a plain int ends in the default case.
QJsonValue XdgPreferences::encode(const QVariant &value)
{
    switch (value.typeId()) {
        case QMetaType::Bool:
            return QJsonObject{{QStringLiteral("bool"), value.toBool()}};
        case QMetaType::LongLong:
            // A string keeps every 64-bit value exact, whatever reads the file.
            return QJsonObject{{QStringLiteral("int"), QString::number(value.toLongLong())}};
        case QMetaType::Double:
            return QJsonObject{{QStringLiteral("double"), value.toDouble()}};
        case QMetaType::QString:
            return QJsonObject{{QStringLiteral("string"), value.toString()}};
        case QMetaType::QByteArray:
            return QJsonObject{{QStringLiteral("data"), QString::fromLatin1(value.toByteArray().toBase64())}};
        case QMetaType::QVariantList: {
            QJsonArray array;
            for (const QVariant &element : value.toList())
                array.append(encode(element));
            return QJsonObject{{QStringLiteral("array"), array}};
        }
        case QMetaType::QVariantMap: {
            QJsonObject map;
            const QVariantMap source = value.toMap();
            for (auto it = source.cbegin(); it != source.cend(); ++it)
                map.insert(it.key(), encode(it.value()));
            return QJsonObject{{QStringLiteral("dictionary"), map}};
        }
        default:
            return QJsonValue();
    }
}

QVariant XdgPreferences::decode(const QJsonValue &json)
{
    const QJsonObject tagged = json.toObject();
    // Null and other non-objects became an empty object above and are refused here too.
    if (tagged.size() != 1)
        return {};
    const QString tag = tagged.constBegin().key();
    const QJsonValue value = tagged.constBegin().value();
    if (tag == u"bool" && value.isBool())
        return value.toBool();
    if (tag == u"int" && value.isString()) {
        bool ok = false;
        const qint64 number = value.toString().toLongLong(&ok);
        return ok ? QVariant(number) : QVariant();
    }
    if (tag == u"double" && value.isDouble())
        return value.toDouble();
    if (tag == u"string" && value.isString())
        return value.toString();
    if (tag == u"data" && value.isString()) {
        // By default Qt skips characters outside the Base64 alphabet and would return altered
        // data; with this option a single one makes the value invalid.
        auto result = QByteArray::fromBase64Encoding(value.toString().toLatin1(),
                                                     QByteArray::AbortOnBase64DecodingErrors);
        return result ? QVariant(*result) : QVariant();
    }
    if (tag == u"array" && value.isArray()) {
        QVariantList list;
        for (const QJsonValue &element : value.toArray()) {
            QVariant decoded = decode(element);
            // One bad element rejects the whole array instead of shortening it; dictionaries below
            // do the same.
            if (!decoded.isValid())
                return {};
            list.append(decoded);
        }
        return list;
    }
    if (tag == u"dictionary" && value.isObject()) {
        QVariantMap map;
        const QJsonObject source = value.toObject();
        for (auto it = source.constBegin(); it != source.constEnd(); ++it) {
            QVariant decoded = decode(it.value());
            if (!decoded.isValid())
                return {};
            map.insert(it.key(), decoded);
        }
        return map;
    }
    return {};
}
