#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

/// One keyboard shortcut. Immutable; strings are NFC-normalised on construction so that
/// canonically equivalent spellings compare and hash alike.
class Shortcut
{
public:
    enum class Category { zaklady, text, okna, finder, snimky, prohlizec, profi };

    Shortcut(QString id, QString title, QStringList keys, Category category, QStringList apps,
             QString detail);
    /// The record of these fields when they are within ShortcutLimits, as given and once
    /// normalised; none otherwise. Use it for fields from outside: an over-long field costs
    /// nothing here.
    static std::optional<Shortcut> bounded(const QString &id, const QString &title, const QStringList &keys,
                                           Category category, const QStringList &apps, const QString &detail);
    /// Whether the fields are within ShortcutLimits, as stored records must be.
    bool fitsLimits() const;

    const QString &id() const { return m_id; }
    const QString &title() const { return m_title; }
    const QStringList &keys() const { return m_keys; }
    Category category() const { return m_category; }
    const QStringList &apps() const { return m_apps; }
    const QString &detail() const { return m_detail; }

    friend bool operator==(const Shortcut &, const Shortcut &) = default;

    /// The six members in field order.
    QJsonObject toJson() const;
    /// Rejects a missing member, a member of another JSON type, an unknown category or a field
    /// beyond ShortcutLimits.
    static std::optional<Shortcut> fromJson(const QJsonValue &value);

    /// Compact UTF-8 JSON array.
    static QByteArray arrayToJson(const QList<Shortcut> &shortcuts);
    /// One rejected record makes the whole array unreadable.
    static std::optional<QList<Shortcut>> arrayFromJson(const QByteArray &data);

    static const QList<Category> &allCategories();
    static QString rawValue(Category category);
    /// Only the exact Czech raw values give a category.
    static std::optional<Category> categoryFromRawValue(const QString &raw);
    /// The label shown to the user, in the current UI language.
    static QString displayName(Category category);

private:
    QString m_id;
    QString m_title;
    QStringList m_keys;
    Category m_category;
    QStringList m_apps;
    QString m_detail;
};

size_t qHash(const Shortcut &shortcut, size_t seed = 0) noexcept;

/// NFC form of text entering the model (user input, JSON, menus).
QString normalizedText(const QString &text);
QStringList normalizedText(const QStringList &texts);
