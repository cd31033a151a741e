/*
 * Builds shortcut records from loose fields or JSON and writes them back. JSON input is checked
 * member by member, its category name is looked up in one table, and the fields then go through
 * bounded(), which tests the limits, constructs the normalised record and tests again. The same
 * table supplies the stored names, the display labels and the list of categories, so storage does
 * not depend on the UI language.
 */
#include "model/Shortcut.h"

#include "model/Localization.h"
#include "model/ShortcutLimits.h"

#include <QHashFunctions>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace {

struct CategoryNames
{
    Shortcut::Category category;
    const char16_t *raw;
    const char16_t *english;
};

// Rows must stand in the order of the Category enum, because namesOf() uses the enum value as the
// index: okna is 2 and finds the third row. The raw names are what JSON holds, so changing one
// makes records stored under the old name unreadable.
constexpr CategoryNames kCategories[] = {
    {Shortcut::Category::zaklady, u"Základy", u"Basics"},
    {Shortcut::Category::text, u"Text", u"Text"},
    {Shortcut::Category::okna, u"Okna a aplikace", u"Windows & Apps"},
    {Shortcut::Category::finder, u"Finder", u"Finder"},
    {Shortcut::Category::snimky, u"Snímky obrazovky", u"Screenshots"},
    {Shortcut::Category::prohlizec, u"Prohlížeč", u"Browser"},
    {Shortcut::Category::profi, u"Profesionální nástroje", u"Pro Tools"},
};

const CategoryNames &namesOf(Shortcut::Category category)
{
    return kCategories[static_cast<int>(category)];
}

std::optional<QString> stringMember(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

// An empty array gives an empty list, not none; a single element that is not a string rejects the
// whole array.
std::optional<QStringList> stringArrayMember(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isArray())
        return std::nullopt;
    QStringList strings;
    for (const QJsonValue &element : value.toArray()) {
        if (!element.isString())
            return std::nullopt;
        strings.append(element.toString());
    }
    return strings;
}

}  // namespace

QString normalizedText(const QString &text)
{
    // Text below U+0300 (no combining marks, no Hangul) is already NFC: skip the copy.
    const bool simple = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x300; });
    // Empty text counts as simple. Characters beyond U+FFFF are stored as surrogates, which lie
    // above 0x300, so they take the normalising path.
    if (simple)
        return text;
    return text.normalized(QString::NormalizationForm_C);
}

QStringList normalizedText(const QStringList &texts)
{
    QStringList result = texts;
    for (QString &text : result)
        text = normalizedText(text);
    return result;
}

// Accepts fields of any length; bounded() is the way in that checks them before they are
// normalised here.
Shortcut::Shortcut(QString id, QString title, QStringList keys, Category category, QStringList apps,
                   QString detail)
    : m_id(normalizedText(id)),
      m_title(normalizedText(title)),
      m_keys(normalizedText(keys)),
      m_category(category),
      m_apps(normalizedText(apps)),
      m_detail(normalizedText(detail))
{}

std::optional<Shortcut> Shortcut::bounded(const QString &id, const QString &title, const QStringList &keys,
                                          Category category, const QStringList &apps, const QString &detail)
{
    // Must come before the constructor, which normalises every text and would spend that time on
    // an over-long field.
    if (!ShortcutLimits::fits(id, title, keys, apps, detail))
        return std::nullopt;
    // Normalising can make a field a little longer.
    Shortcut shortcut(id, title, keys, category, apps, detail);
    // A title of 300 times U+0958 passes the first check, but NFC splits each one into two units,
    // and the resulting 600 exceed the limit of 300.
    if (!shortcut.fitsLimits())
        return std::nullopt;
    return shortcut;
}

bool Shortcut::fitsLimits() const
{
    return ShortcutLimits::fits(m_id, m_title, m_keys, m_apps, m_detail);
}

QJsonObject Shortcut::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("id"), m_id);
    object.insert(QStringLiteral("title"), m_title);
    object.insert(QStringLiteral("keys"), QJsonArray::fromStringList(m_keys));
    // The raw name is written rather than the enum number or the label, so the record reads back
    // under either UI language.
    object.insert(QStringLiteral("category"), rawValue(m_category));
    object.insert(QStringLiteral("apps"), QJsonArray::fromStringList(m_apps));
    object.insert(QStringLiteral("detail"), m_detail);
    return object;
}

std::optional<Shortcut> Shortcut::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    auto id = stringMember(object, "id");
    auto title = stringMember(object, "title");
    auto keys = stringArrayMember(object, "keys");
    auto categoryName = stringMember(object, "category");
    auto apps = stringArrayMember(object, "apps");
    auto detail = stringMember(object, "detail");
    // These test presence, not content: an empty title or an empty list of apps is accepted.
    if (!id || !title || !keys || !categoryName || !apps || !detail)
        return std::nullopt;
    auto category = categoryFromRawValue(*categoryName);
    if (!category)
        return std::nullopt;
    return bounded(*id, *title, *keys, *category, *apps, *detail);
}

QByteArray Shortcut::arrayToJson(const QList<Shortcut> &shortcuts)
{
    QJsonArray array;
    for (const Shortcut &shortcut : shortcuts)
        array.append(shortcut.toJson());
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

// An empty JSON array gives an empty list, which callers can tell from none, the answer for
// unreadable data.
std::optional<QList<Shortcut>> Shortcut::arrayFromJson(const QByteArray &data)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    const QJsonArray array = document.array();
    QList<Shortcut> shortcuts;
    shortcuts.reserve(array.size());
    for (const QJsonValue &element : array) {
        auto shortcut = fromJson(element);
        if (!shortcut)
            return std::nullopt;
        shortcuts.append(std::move(*shortcut));
    }
    return shortcuts;
}

// The list is built from the table on the first call and kept for the life of the program, so the
// returned reference stays valid.
const QList<Shortcut::Category> &Shortcut::allCategories()
{
    static const QList<Category> all = [] {
        QList<Category> list;
        for (const CategoryNames &names : kCategories)
            list.append(names.category);
        return list;
    }();
    return all;
}

QString Shortcut::rawValue(Category category)
{
    return QString::fromUtf16(namesOf(category).raw);
}

std::optional<Shortcut::Category> Shortcut::categoryFromRawValue(const QString &raw)
{
    // Longer than any raw value, also decomposed: not one, and not worth normalising.
    constexpr qsizetype kLongestSpelling = 64;
    if (raw.size() > kLongestSpelling)
        return std::nullopt;
    // The table holds composed letters, so a decomposed spelling has to be composed first:
    // "Základy" with a separate accent has 8 units and becomes the 7 that match. Case still
    // counts, and an English label such as "Basics" gives none.
    const QString text = normalizedText(raw);
    for (const CategoryNames &names : kCategories) {
        if (text == QStringView(names.raw))
            return names.category;
    }
    return std::nullopt;
}

QString Shortcut::displayName(Category category)
{
    // The language is asked for on each call and no label is kept here, so a call made after a
    // language change gives the new label.
    const CategoryNames &names = namesOf(category);
    return Localization::shared().isEnglish() ? QString::fromUtf16(names.english)
                                              : QString::fromUtf16(names.raw);
}

size_t qHash(const Shortcut &shortcut, size_t seed) noexcept
{
    // Hashes stored fields that operator== also compares, so equal shortcuts hash alike. A field
    // left out of the comparison must stay out of here too.
    return qHashMulti(seed, shortcut.id(), shortcut.title(), shortcut.keys(),
                      static_cast<int>(shortcut.category()), shortcut.apps(), shortcut.detail());
}
