/*
 * Reads typed values from the store that a subclass provides through object(), and brings values
 * into the few types that may be stored. Each typed reader accepts exactly one stored type and
 * converts nothing, so a value of another type reads like an absent key. canonical() makes that
 * workable by folding related types into the ones the readers look for. The process-wide store is
 * a plain pointer, not owned, that has to be set before standard() is called.
 */
#include "platform/Preferences.h"

#include <QtGlobal>

namespace {
Preferences *s_standard = nullptr;
}

bool Preferences::boolForKey(const QString &key) const
{
    const QVariant value = object(key);
    // toBool() alone would also turn the string "true" or the number 1 into true, so the type is
    // checked first.
    return value.typeId() == QMetaType::Bool && value.toBool();
}

std::optional<QString> Preferences::stringForKey(const QString &key) const
{
    const QVariant value = object(key);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

std::optional<QByteArray> Preferences::dataForKey(const QString &key) const
{
    const QVariant value = object(key);
    if (value.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return value.toByteArray();
}

std::optional<QStringList> Preferences::stringArrayForKey(const QString &key) const
{
    const QVariant value = object(key);
    // A QStringList doesn't pass either: canonical() gives a QVariantList for one.
    if (value.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QStringList strings;
    for (const QVariant &element : value.toList()) {
        // One element of another type refuses the whole array, while an empty array gives an empty
        // list, not none.
        if (element.typeId() != QMetaType::QString)
            return std::nullopt;
        strings.append(element.toString());
    }
    return strings;
}

std::optional<QVariantMap> Preferences::dictionaryForKey(const QString &key) const
{
    const QVariant value = object(key);
    if (value.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return value.toMap();
}

std::optional<qint64> Preferences::integerForKey(const QString &key) const
{
    const QVariant value = object(key);
    if (value.typeId() != QMetaType::LongLong)
        return std::nullopt;
    return value.toLongLong();
}

Preferences &Preferences::standard()
{
    if (!s_standard)
        qFatal("No preferences store is installed: the application entry or the test sets one first.");
    return *s_standard;
}

void Preferences::setStandard(Preferences *store)
{
    s_standard = store;
}

QVariant Preferences::canonical(const QVariant &value)
{
    switch (value.typeId()) {
        case QMetaType::Bool:
        case QMetaType::LongLong:
        case QMetaType::Double:
        case QMetaType::QString:
        case QMetaType::QByteArray:
            return value;
        // These widen to qint64 without loss; an unsigned 64-bit number might not fit and falls to
        // the default.
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::Short:
            return QVariant(value.toLongLong());
        case QMetaType::Float:
            return QVariant(value.toDouble());
        case QMetaType::QStringList: {
            QVariantList list;
            for (const QString &s : value.toStringList())
                list.append(s);
            return list;
        }
        case QMetaType::QVariantList: {
            QVariantList list;
            for (const QVariant &element : value.toList()) {
                // An unsupported element at any depth makes the whole value invalid: [1, [rect]]
                // gives an invalid QVariant, not [1, []].
                QVariant c = canonical(element);
                if (!c.isValid())
                    return {};
                list.append(c);
            }
            return list;
        }
        case QMetaType::QVariantMap: {
            QVariantMap map;
            const QVariantMap source = value.toMap();
            for (auto it = source.cbegin(); it != source.cend(); ++it) {
                QVariant c = canonical(it.value());
                if (!c.isValid())
                    return {};
                map.insert(it.key(), c);
            }
            return map;
        }
        default:
            return {};
    }
}
