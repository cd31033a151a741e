/*
 * Converts practice counts between a hash keyed by id and compact JSON bytes. Writing nests one
 * small object per entry; reading checks the shape at each level and hands out a dictionary only
 * after the last entry has passed.
 */
#include "model/PracticeStat.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// A JSON number that is a whole number representable as qint64.
std::optional<qint64> integerMember(const QJsonObject &object, QLatin1String key)
{
    const QJsonValue value = object.value(key);
    if (!value.isDouble())
        return std::nullopt;
    // toInteger() returns its default when the number has a fraction or is out of range, so two
    // different defaults expose that: 7 gives 7 and 7, while 1.5 gives 0 and 1 and is refused.
    const qint64 a = value.toInteger(0);
    const qint64 b = value.toInteger(1);
    if (a != b)
        return std::nullopt;
    return a;
}

}  // namespace

QByteArray PracticeStat::dictionaryToJson(const QHash<QString, PracticeStat> &stats)
{
    QJsonObject object;
    for (auto it = stats.cbegin(); it != stats.cend(); ++it) {
        // QJsonObject keeps its keys sorted, so equal dictionaries give equal bytes whatever the
        // hash order.
        object.insert(it.key(),
                      QJsonObject{{QStringLiteral("seen"), it->seen}, {QStringLiteral("wrong"), it->wrong}});
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<QHash<QString, PracticeStat>> PracticeStat::dictionaryFromJson(const QByteArray &data)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    QHash<QString, PracticeStat> stats;
    stats.reserve(object.size());
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (!it.value().isObject())
            return std::nullopt;
        const QJsonObject entry = it.value().toObject();
        const auto seen = integerMember(entry, QLatin1String("seen"));
        const auto wrong = integerMember(entry, QLatin1String("wrong"));
        if (!seen || !wrong)
            return std::nullopt;
        stats.insert(it.key(), PracticeStat{*seen, *wrong});
    }
    return stats;
}
