#include "platform/xdg/XdgPreferences.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

namespace {

const QString kValues = QStringLiteral("values");
const QString kFormat = QStringLiteral("format");
constexpr int kFormatVersion = 1;

// A far larger file than any real set of preferences is treated as unreadable.
constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;

}  // namespace

XdgPreferences::XdgPreferences(QString path) : m_path(std::move(path))
{
    load();
}

QVariant XdgPreferences::object(const QString &key) const
{
    return m_values.value(key);
}

bool XdgPreferences::setObject(const QString &key, const QVariant &value)
{
    if (!value.isValid()) {
        m_values.remove(key);
        m_stored.remove(key);
    } else {
        const QVariant stored = canonical(value);
        if (!stored.isValid())
            return false;
        m_values.insert(key, stored);
        m_stored.insert(key, encode(stored));
    }
    return write();
}

void XdgPreferences::load()
{
    QFile file(m_path);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileSize) {
        m_fileUnreadable = true;
        return;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    const QJsonValue values = document.object().value(kValues);
    if (error.error != QJsonParseError::NoError || !document.isObject() || !values.isObject()) {
        m_fileUnreadable = true;
        return;
    }
    m_stored = values.toObject();
    for (auto it = m_stored.constBegin(); it != m_stored.constEnd(); ++it) {
        const QVariant value = decode(it.value());
        if (value.isValid())
            m_values.insert(it.key(), value);
    }
}

bool XdgPreferences::write()
{
    const QFileInfo info(m_path);
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    if (m_fileUnreadable) {
        // Keep what the user had before it is replaced; an older copy makes room for this one.
        QFile::remove(unreadableCopyPath());
        if (!QFile::rename(m_path, unreadableCopyPath()) && QFile::exists(m_path))
            return false;
        m_fileUnreadable = false;
    }
    QJsonObject root;
    root.insert(kFormat, kFormatVersion);
    root.insert(kValues, m_stored);
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray bytes = QJsonDocument(root).toJson(QJsonDocument::Indented);
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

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
        auto result = QByteArray::fromBase64Encoding(value.toString().toLatin1(),
                                                     QByteArray::AbortOnBase64DecodingErrors);
        return result ? QVariant(*result) : QVariant();
    }
    if (tag == u"array" && value.isArray()) {
        QVariantList list;
        for (const QJsonValue &element : value.toArray()) {
            QVariant decoded = decode(element);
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
