#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

/// How often one shortcut was asked in practice and how often its first answer was wrong.
struct PracticeStat
{
    qint64 seen = 0;
    qint64 wrong = 0;

    friend bool operator==(const PracticeStat &, const PracticeStat &) = default;

    /// A compact JSON object from id to {"seen", "wrong"}.
    static QByteArray dictionaryToJson(const QHash<QString, PracticeStat> &stats);
    /// None when the data is not such an object, or any entry lacks a member or holds a
    /// non-integer: one bad entry makes the whole dictionary unreadable.
    static std::optional<QHash<QString, PracticeStat>> dictionaryFromJson(const QByteArray &data);
};
