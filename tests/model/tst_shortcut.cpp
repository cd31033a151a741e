/*
 * Checks the shortcut record: its JSON in both directions, its limits, its text normalisation,
 * equality and the names of its categories. Parsing returns an empty optional for bad input and
 * never a repaired record, and what was accepted is written out and parsed again to show that
 * nothing is lost. Most rows start from one valid record and change a single member, so a refusal
 * can be traced to that member. The display names depend on the shared Localization, so a
 * preferences store is installed before the tests.
 */
#include "model/Localization.h"
#include "model/Shortcut.h"
#include "model/ShortcutLimits.h"
#include "platform/fake/FakePreferences.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

// The same word in 9 and in 10 UTF-16 units. The escapes keep the difference visible and stop an
// editor from normalising it away.
const QString kNfcTitle = QStringLiteral("Kop\u00edrovat");   // í precomposed
const QString kNfdTitle = QStringLiteral("Kopi\u0301rovat");  // i + combining acute

// The base for the rows below. It has to stay acceptable and in the category "Základy", which
// jsonRecord() expects of each record that was accepted.
QJsonObject validRecord()
{
    return QJsonObject{
        {QStringLiteral("id"), QStringLiteral("custom-1")},
        {QStringLiteral("title"), QStringLiteral("Uložit vše")},
        {QStringLiteral("keys"), QJsonArray{QStringLiteral("⌥"), QStringLiteral("⌘"), QStringLiteral("S")}},
        {QStringLiteral("category"), QStringLiteral("Základy")},
        {QStringLiteral("apps"), QJsonArray{QStringLiteral("Pages")}},
        {QStringLiteral("detail"), QStringLiteral("Uloží všechny dokumenty.")},
    };
}

}  // namespace

class TestShortcut : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Static because setStandard() is given its address and the tests run after this function
        // has returned.
        static FakePreferences store;
        Preferences::setStandard(&store);
    }

    void jsonRecord_data()
    {
        QTest::addColumn<QJsonValue>("json");
        QTest::addColumn<bool>("accepted");
        // insert() replaces a member that exists and adds one that doesn't, so the same helper
        // serves the wrong values and the extra member.
        auto with = [](const char *key, const QJsonValue &value) {
            QJsonObject o = validRecord();
            o.insert(QLatin1String(key), value);
            return QJsonValue(o);
        };
        auto without = [](const char *key) {
            QJsonObject o = validRecord();
            o.remove(QLatin1String(key));
            return QJsonValue(o);
        };
        QTest::newRow("valid") << QJsonValue(validRecord()) << true;
        QTest::newRow("empty apps") << with("apps", QJsonArray{}) << true;
        // Unknown members don't refuse a record. They aren't kept either: the test counts six
        // members after writing it back.
        QTest::newRow("extra member dropped") << with("favorite", true) << true;
        QTest::newRow("empty keys") << with("keys", QJsonArray{}) << true;
        // All six members are required; none of them has a default.
        for (const char *key : {"id", "title", "keys", "category", "apps", "detail"})
            QTest::newRow(qPrintable(QStringLiteral("missing %1").arg(QLatin1String(key))))
                << without(key) << false;
        // The stored form is the Czech name in its exact case, whatever language is shown. Neither
        // the English name nor the enumerator's name will do.
        QTest::newRow("category as English name") << with("category", QStringLiteral("Basics")) << false;
        QTest::newRow("category as case name") << with("category", QStringLiteral("zaklady")) << false;
        QTest::newRow("category in lower case") << with("category", QStringLiteral("základy")) << false;
        // The category is normalised before it is looked up, so "a" with a combining acute still
        // finds "Základy".
        QTest::newRow("category decomposed") << with("category", QStringLiteral("Za\u0301klady")) << true;
        QTest::newRow("id as number") << with("id", 7) << false;
        QTest::newRow("title null") << with("title", QJsonValue::Null) << false;
        QTest::newRow("keys as string") << with("keys", QStringLiteral("⌘ C")) << false;
        // One element of the wrong type refuses the record; it isn't dropped from the list.
        QTest::newRow("keys holding a number") << with("keys", QJsonArray{QStringLiteral("⌘"), 3}) << false;
        QTest::newRow("apps as string") << with("apps", QStringLiteral("Pages")) << false;
        QTest::newRow("apps holding null") << with("apps", QJsonArray{QJsonValue::Null}) << false;
        QTest::newRow("detail as array") << with("detail", QJsonArray{}) << false;
        QTest::newRow("category as number") << with("category", 0) << false;
        QTest::newRow("not an object") << QJsonValue(QJsonArray{}) << false;

        // Limits: each field at its limit is taken, one unit more is not.
        const auto text = [](qsizetype length) { return QString(length, u'x'); };
        // Makes an array of count strings that are each length units long, so the number of
        // entries and the length of one entry can be tested apart.
        const auto strings = [](qsizetype count, qsizetype length) {
            QJsonArray array;
            for (qsizetype i = 0; i < count; ++i)
                array.append(QString(length, u'k'));
            return array;
        };
        QTest::newRow("id at its limit") << with("id", text(ShortcutLimits::kIdLength)) << true;
        QTest::newRow("id too long") << with("id", text(ShortcutLimits::kIdLength + 1)) << false;
        QTest::newRow("title at its limit") << with("title", text(ShortcutLimits::kTitleLength)) << true;
        QTest::newRow("title too long") << with("title", text(ShortcutLimits::kTitleLength + 1)) << false;
        QTest::newRow("detail too long") << with("detail", text(ShortcutLimits::kDetailLength + 1)) << false;
        // Both limits are reached at once, so neither of them lowers the other.
        QTest::newRow("keys at their limits")
            << with("keys", strings(ShortcutLimits::kKeyCount, ShortcutLimits::kKeyTokenLength)) << true;
        QTest::newRow("too many keys") << with("keys", strings(ShortcutLimits::kKeyCount + 1, 1)) << false;
        QTest::newRow("key token too long")
            << with("keys", strings(1, ShortcutLimits::kKeyTokenLength + 1)) << false;
        QTest::newRow("too many apps") << with("apps", strings(ShortcutLimits::kAppCount + 1, 1)) << false;
        QTest::newRow("app name too long")
            << with("apps", strings(1, ShortcutLimits::kAppNameLength + 1)) << false;
        QTest::newRow("category far too long") << with("category", QString(100000, QChar(0x301))) << false;
        // Marks that need reordering: the costly case for normalisation.
        const auto marks = [](qsizetype count) {
            QString run = QStringLiteral("a");
            for (qsizetype i = 0; i < count; ++i)
                run.append(QChar(i % 2 ? 0x0301 : 0x0316));
            return run;
        };
        // The run is the letter "a" with 30 marks, the most that is accepted. The next row has one
        // mark more and is refused, although both titles are far below the length limit.
        QTest::newRow("30 combining marks in a row") << with("title", marks(30)) << true;
        QTest::newRow("31 combining marks in a row") << with("title", marks(31)) << false;
        // Sixty runs of 32 units are 1,920 units with 1,800 marks. The blank ends a run and the
        // count begins again, so it is the length of a run that is limited and not the total.
        QTest::newRow("marks in runs of 30") << with("detail", (marks(30) + u' ').repeated(60)) << true;
        QTest::newRow("80,000 combining marks") << with("title", marks(80000)) << false;
        // U+1D165 is a combining mark that takes two UTF-16 units. It has to count as the 31st
        // mark; a check that looked at single units would see two surrogates and miss it.
        QTest::newRow("a mark beyond the BMP in a run")
            << with("title", marks(30) + QString::fromUcs4(U"\U0001D165")) << false;
    }

    void jsonRecord()
    {
        QFETCH(QJsonValue, json);
        QFETCH(bool, accepted);
        const auto shortcut = Shortcut::fromJson(json);
        QCOMPARE(shortcut.has_value(), accepted);
        // A refused row is done here, since there is no value to look at.
        if (!shortcut)
            return;
        // Holds for each accepted row, because the one row among them that changes the category
        // spells the same name in decomposed form.
        QCOMPARE(shortcut->category(), Shortcut::Category::zaklady);
        // Written back in field order with the six members only.
        const QJsonObject written = shortcut->toJson();
        QCOMPARE(written.keys().size(), 6);
        // Both sides are optionals, so this also fails if the written record is refused.
        QCOMPARE(Shortcut::fromJson(written), shortcut);
    }

    void oneBadRecordRejectsTheWholeArray()
    {
        QJsonObject bad = validRecord();
        bad.insert(QStringLiteral("category"), QStringLiteral("Basics"));
        // The valid record comes first, so a parser that returned what it had read up to the error
        // would be noticed.
        const QByteArray data = QJsonDocument(QJsonArray{validRecord(), bad}).toJson();
        QVERIFY(!Shortcut::arrayFromJson(data));
        QVERIFY(!Shortcut::arrayFromJson("{}"));
        QVERIFY(!Shortcut::arrayFromJson("[{\"id\""));
        // An empty array is valid and gives an empty list, which is not the same as the empty
        // optional of the refusals above.
        QCOMPARE(Shortcut::arrayFromJson("[]"), QList<Shortcut>());
    }

    void arrayRoundTripKeepsOrderAndText()
    {
        // Both shortcuts have the same id: the list is kept as it is, without removing duplicates.
        // The texts hold markup, quotes, a control character and a line break, which JSON has to
        // escape.
        const QList<Shortcut> shortcuts{
            Shortcut(QStringLiteral("custom-a"), QStringLiteral("<b>Bold</b> & \"quoted\" \u0007"),
                     {QStringLiteral("⌃"), QStringLiteral("−")}, Shortcut::Category::profi, {},
                     QStringLiteral("Line\nbreak.")),
            Shortcut(QStringLiteral("custom-a"), kNfcTitle,
                     {QStringLiteral("⌘"), QStringLiteral("→"), QStringLiteral("S")},
                     Shortcut::Category::snimky, {QStringLiteral("Poznámky")}, QStringLiteral("Ž.")),
        };
        const QByteArray json = Shortcut::arrayToJson(shortcuts);
        // The output is compact, and the line break in the first detail is written as an escape,
        // so no raw newline byte may appear.
        QVERIFY(!json.contains('\n'));
        QCOMPARE(Shortcut::arrayFromJson(json), shortcuts);
    }

    // Canonically equivalent spellings are one text: equal, hashing alike.
    void canonicalEquivalence()
    {
        // QString compares code units, so the two spellings differ as plain strings. Without that
        // difference the checks below would prove nothing.
        QVERIFY(kNfcTitle != kNfdTitle);
        const Shortcut a(QStringLiteral("copy"), kNfcTitle, {QStringLiteral("⌘"), QStringLiteral("C")},
                         Shortcut::Category::zaklady, {QStringLiteral("Poznámky")}, kNfcTitle);
        const Shortcut b(QStringLiteral("copy"), kNfdTitle, {QStringLiteral("⌘"), QStringLiteral("C")},
                         Shortcut::Category::zaklady, {QStringLiteral("Pozna\u0301mky")}, kNfdTitle);
        QCOMPARE(a, b);
        // Equal values must have equal hashes, or a QSet or QHash could hold the same shortcut
        // twice.
        QCOMPARE(qHash(a), qHash(b));
        // The composed form is what title() returns, so the text itself is normalised and not just
        // the comparison.
        QCOMPARE(b.title(), kNfcTitle);
        QJsonObject decomposed = validRecord();
        decomposed.insert(QStringLiteral("title"), kNfdTitle);
        // The same holds for a title that comes in through JSON.
        QCOMPARE(Shortcut::fromJson(decomposed)->title(), kNfcTitle);
    }

    void equalityNeedsAllSixFields_data()
    {
        QTest::addColumn<Shortcut>("other");
        // These values have to match those of base in the test function. If they drift apart, a
        // row differs in more than the field it is named after, and a field left out of the
        // comparison would go unnoticed.
        const QString id = QStringLiteral("copy"), t = QStringLiteral("Copy"), d = QStringLiteral("Copies.");
        const QStringList keys{QStringLiteral("⌘"), QStringLiteral("C")};
        QTest::newRow("id") << Shortcut(QStringLiteral("paste"), t, keys, Shortcut::Category::zaklady, {}, d);
        QTest::newRow("title (other language)")
            << Shortcut(id, kNfcTitle, keys, Shortcut::Category::zaklady, {}, d);
        // The same two keys in the other order make a different shortcut, so keys are compared as
        // a list and not as a set.
        QTest::newRow("key order") << Shortcut(id, t, {QStringLiteral("C"), QStringLiteral("⌘")},
                                               Shortcut::Category::zaklady, {}, d);
        QTest::newRow("category") << Shortcut(id, t, keys, Shortcut::Category::text, {}, d);
        QTest::newRow("apps") << Shortcut(id, t, keys, Shortcut::Category::zaklady,
                                          {QStringLiteral("Finder")}, d);
        QTest::newRow("detail") << Shortcut(id, t, keys, Shortcut::Category::zaklady, {},
                                            QStringLiteral("x."));
    }

    void equalityNeedsAllSixFields()
    {
        QFETCH(Shortcut, other);
        const Shortcut base(QStringLiteral("copy"), QStringLiteral("Copy"),
                            {QStringLiteral("⌘"), QStringLiteral("C")}, Shortcut::Category::zaklady, {},
                            QStringLiteral("Copies."));
        QVERIFY(base != other);
        // The counterpart to the check above: a comparison that found everything different would
        // fail here.
        QCOMPARE(base, Shortcut(base));
    }

    void categories()
    {
        const QList<Shortcut::Category> all = Shortcut::allCategories();
        QCOMPARE(all.size(), 7);
        QCOMPARE(all.first(), Shortcut::Category::zaklady);
        QCOMPARE(all.last(), Shortcut::Category::profi);
        // The three lists run parallel, so index i means the same category in each. These strings
        // are what records store, and parsing accepts nothing else, so changing one would make
        // existing records unreadable.
        const QStringList raw{"Základy",          "Text",      "Okna a aplikace",       "Finder",
                              "Snímky obrazovky", "Prohlížeč", "Profesionální nástroje"};
        const QStringList english{"Basics",      "Text",    "Windows & Apps", "Finder",
                                  "Screenshots", "Browser", "Pro Tools"};
        for (int i = 0; i < 7; ++i) {
            QCOMPARE(Shortcut::rawValue(all[i]), raw[i]);
            QCOMPARE(Shortcut::categoryFromRawValue(raw[i]), all[i]);
            // "Text" and "Finder" are spelled alike in both lists, so for those two the English
            // name is also the stored one and converts.
            QVERIFY(!Shortcut::categoryFromRawValue(english[i]) || english[i] == raw[i]);
            // displayName() follows the shared language at the moment of the call, so each
            // category is checked under both languages. In Czech it equals the stored name.
            Localization::shared().setLanguage(AppLanguage::en);
            QCOMPARE(Shortcut::displayName(all[i]), english[i]);
            Localization::shared().setLanguage(AppLanguage::cs);
            QCOMPARE(Shortcut::displayName(all[i]), raw[i]);
        }
    }
};

QTEST_GUILESS_MAIN(TestShortcut)
#include "tst_shortcut.moc"
