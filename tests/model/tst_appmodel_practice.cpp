// What the state learns from the user: smart suggestions from menu clicks, practice statistics and
// the weighted choice of practice items.
#include "tst_appmodel_fixture.h"

#include "model/ShortcutLibrary.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <limits>

namespace {

// Copies the counts into a QVariantMap, the type the data rows and the store's dictionary use, so
// one expected value can be compared with both the model and the store.
QVariantMap countsOf(const AppModel &model)
{
    QVariantMap counts;
    for (auto it = model.usageCounts().cbegin(); it != model.usageCounts().cend(); ++it)
        counts.insert(it.key(), it.value());
    return counts;
}

// The sentence is spelled out here rather than taken from the model, so a changed wording fails
// the test. The argument is the title as the menu reported it, not the library's title.
QString englishReason(const QString &name)
{
    return QStringLiteral("You used “%1” with the mouse. Try the faster keyboard shortcut next time.")
        .arg(name);
}

QString czechReason(const QString &name)
{
    return QStringLiteral("Položku „%1“ jste použili myší. Příště to zkuste rychleji klávesami.").arg(name);
}

// Used for rows where a counter is already full: adding one more would overflow, so the expected
// result is the same value again.
constexpr qint64 kMax = std::numeric_limits<qint64>::max();

}  // namespace

// Each test builds its own ModelHarness, seeds the store, and only then calls make(), so the model
// starts from the seeded data. The fake store, click observer and random source in the harness
// drive the model and record what it did. Only the Localization singleton is shared between tests.
class TestAppModelPractice : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { installLanguageStore(); }
    // Qt Test calls this before every data row, not just every function, so a row that switches to
    // Czech can't affect the next one.
    void init() { Localization::shared().setLanguage(AppLanguage::en); }

    // Each row clicks its titles in turn on a fresh model. With learning mode off a suggestion
    // needs a total count of two; with it on, one is enough.
    void smartSuggestions_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<bool>("smart");
        QTest::addColumn<bool>("learning");
        QTest::addColumn<QVariantMap>("storedCounts");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QVariantMap>("expectedCounts");
        QTest::addColumn<QString>("expectedSuggestion");  // empty: none
        QTest::addColumn<QString>("expectedReason");

        const auto en = AppLanguage::en, cs = AppLanguage::cs;
        // As an expected value, the empty map also tells the test body that the clicks must not
        // write to the store.
        const QVariantMap none;
        QTest::newRow("setting off counts nothing")
            << en << false << false << none << QStringList{"Copy", "Copy"} << none << ""
            << "";
        QTest::newRow("first use counts")
            << en << true << false << none << QStringList{"Copy"} << QVariantMap{{"copy", qint64(1)}} << ""
            << "";
        QTest::newRow("second use suggests")
            << en << true << false << none << QStringList{"Copy", "Copy"} << QVariantMap{{"copy", qint64(2)}}
            << "copy" << englishReason("Copy");
        // One click is enough here although learning mode is off: the threshold looks at the
        // total, 5 + 1 = 6, not at the clicks since the start.
        QTest::newRow("a stored count counts on")
            << en << true << false << QVariantMap{{"copy", qint64(5)}} << QStringList{"Copy"}
            << QVariantMap{{"copy", qint64(6)}} << "copy" << englishReason("Copy");
        QTest::newRow("learning mode suggests at once")
            << en << true << true << none << QStringList{"Paste"} << QVariantMap{{"paste", qint64(1)}}
            << "paste" << englishReason("Paste");
        // Matching ignores case, but the reason must quote “COPY”, not the library's “Copy”.
        QTest::newRow("the reason names the menu title as reported")
            << en << true << true << none << QStringList{"COPY"} << QVariantMap{{"copy", qint64(1)}} << "copy"
            << englishReason("COPY");
        QTest::newRow("a library title inside the menu title")
            << en << true << true << none << QStringList{"Undo Typing"} << QVariantMap{{"undo", qint64(1)}}
            << "undo" << englishReason("Undo Typing");
        // Containment works in both directions: “Cop” is part of “Copy”, just as “Undo” is part of
        // “Undo Typing” in the row before.
        QTest::newRow("the menu title inside a library title")
            << en << true << true << none << QStringList{"Cop"} << QVariantMap{{"copy", qint64(1)}} << "copy"
            << englishReason("Cop");
        // "Find" (row 6) lies inside "Quick Find"; "Open Downloads" (row 40) holds "Downloads".
        QTest::newRow("the earliest match wins over an equal later title")
            << en << true << true << none << QStringList{"Quick Find"} << QVariantMap{{"find", qint64(1)}}
            << "find" << englishReason("Quick Find");
        QTest::newRow("the earliest match wins, the other way round")
            << en << true << true << none << QStringList{"Downloads"} << QVariantMap{{"downloads", qint64(1)}}
            << "downloads" << englishReason("Downloads");
        // Both case and accents are folded before comparing, while the reason keeps the unaccented
        // capitals it was given.
        QTest::newRow("Czech without accents")
            << cs << true << true << none << QStringList{"KOPIROVAT"} << QVariantMap{{"copy", qint64(1)}}
            << "copy" << czechReason("KOPIROVAT");
        // The ž arrives as a plain z followed by the combining caron U+030C. It has to match all
        // the same, and the reason repeats the decomposed form unchanged.
        QTest::newRow("Czech decomposed")
            << cs << true << true << none << QStringList{QString::fromUtf8("Vloz\u030Cit")}
            << QVariantMap{{"paste", qint64(1)}} << "paste" << czechReason(QString::fromUtf8("Vloz\u030Cit"));
        // Titles are matched against the library in the current language only. “Undo” would be
        // found in English, but here it finds nothing, so nothing is counted.
        QTest::newRow("English title against the Czech library")
            << cs << true << true << none << QStringList{"Undo"} << none << ""
            << "";
        // Custom shortcuts take part in the matching too. The stored title is “Deploy site”, so
        // the capital S and the trailing ellipsis of the menu title must not prevent the match.
        QTest::newRow("a custom title as typed")
            << en << true << true << none << QStringList{"Deploy Site…"}
            << QVariantMap{{"my-deploy", qint64(1)}} << "my-deploy" << englishReason("Deploy Site…");
        QTest::newRow("no match") << en << true << true << none << QStringList{"Zzyzx"} << none << ""
                                  << "";
        // An empty string is contained in every title, so without a special case the containment
        // rule would match the first shortcut.
        QTest::newRow("an empty title") << en << true << true << none << QStringList{""} << none << ""
                                        << "";
        // The count saturates instead of wrapping to a negative number. The click still writes
        // once and still suggests.
        QTest::newRow("a count at the maximum stays there")
            << en << true << false << QVariantMap{{"copy", kMax}} << QStringList{"Copy"}
            << QVariantMap{{"copy", kMax}} << "copy" << englishReason("Copy");
    }

    void smartSuggestions()
    {
        QFETCH(AppLanguage, language);
        QFETCH(bool, smart);
        QFETCH(bool, learning);
        QFETCH(QVariantMap, storedCounts);
        QFETCH(QStringList, titles);
        QFETCH(QVariantMap, expectedCounts);
        QFETCH(QString, expectedSuggestion);
        QFETCH(QString, expectedReason);

        Localization::shared().setLanguage(language);
        ModelHarness h;
        h.store.seed(QStringLiteral("smartSuggestions"), smart);
        h.store.seed(QStringLiteral("learningMode"), learning);
        // Rows without stored counts leave the key out altogether, so they also cover a store that
        // has never held any.
        if (!storedCounts.isEmpty())
            h.store.seed(QStringLiteral("usageCounts"), storedCounts);
        AppModel &model = h.make();
        model.addCustom(
            customShortcut(QStringLiteral("my-deploy"), QStringLiteral("Deploy site"), {"⌃", "D"}));
        // Taken after addCustom, which writes to the store itself; only writes caused by the
        // clicks are measured below.
        const int writesBefore = h.store.writeCount();

        for (const QString &title : titles)
            h.menuAction(title);

        QCOMPARE(countsOf(model), expectedCounts.isEmpty() ? storedCounts : expectedCounts);
        // No suggestion becomes a null QString, which compares equal to the empty string in the
        // rows.
        QCOMPARE(model.latestSuggestion() ? model.latestSuggestion()->id() : QString(), expectedSuggestion);
        QCOMPARE(model.latestSuggestionReason(), expectedReason);
        const int writes = h.store.writeCount() - writesBefore;
        if (expectedCounts.isEmpty()) {
            QCOMPARE(writes, 0);
        } else {
            // Each counted click is saved at once. Two clicks on “Copy” make two writes, and the
            // store ends with the final count of 2.
            QCOMPARE(writes, int(titles.size()));
            QCOMPARE(h.store.dictionaryForKey(QStringLiteral("usageCounts")), std::optional(expectedCounts));
        }
    }

    void suggestionNotifications()
    {
        ModelHarness h;
        AppModel &model = h.make();
        QSignalSpy counts(&model, &AppModel::usageCountsChanged);
        QSignalSpy suggestion(&model, &AppModel::latestSuggestionChanged);
        QSignalSpy reason(&model, &AppModel::latestSuggestionReasonChanged);
        QSignalSpy results(&model, &AppModel::resultsChanged);

        h.menuAction(QStringLiteral("Copy"));
        QCOMPARE(counts.count(), 1);
        QCOMPARE(results.count(), 1);
        // One use is below the threshold of two, so the count is announced without a suggestion.
        // The next click reaches it.
        QCOMPARE(suggestion.count(), 0);
        h.menuAction(QStringLiteral("Copy"));
        QCOMPARE(suggestion.count(), 1);
        QCOMPARE(reason.count(), 1);
        // The same suggestion again is an equal value: silent. The counts changed in place.
        h.menuAction(QStringLiteral("Copy"));
        QCOMPARE(counts.count(), 3);
        QCOMPARE(suggestion.count(), 1);
        QCOMPARE(reason.count(), 1);
        // The suggestion keeps the language it was made in.
        Localization::shared().setLanguage(AppLanguage::cs);
        QCOMPARE(model.latestSuggestionReason(), englishReason("Copy"));
    }

    // A title may still arrive from a click made just before the observer stopped.
    void titleAfterSwitchingOff()
    {
        ModelHarness h;
        AppModel &model = h.make();
        // The setting is on by default, as suggestionNotifications relies on without seeding it,
        // so switching it off really has to stop the observer.
        model.setSmartSuggestions(false);
        QVERIFY(!h.clicks->watching);
        // The baseline comes after the switch, so anything saved for the setting itself is not
        // counted against the late title.
        const int writes = h.store.writeCount();
        h.menuAction(QStringLiteral("Copy"));
        QVERIFY(model.usageCounts().isEmpty());
        QCOMPARE(h.store.writeCount(), writes);
    }

    void titleAfterTheModelIsGone()
    {
        ModelHarness h;
        h.make();
        // Keeps a copy of the callback, so it can still be called once the model has been
        // destroyed, as a click already on its way would do.
        auto callback = h.clicks->onMenuAction;
        h.model.reset();
        QVERIFY(callback);
        // There is nothing left to compare: the test passes when the call returns without touching
        // the destroyed model.
        callback(QStringLiteral("Copy"));
    }

    void recordPracticeResult_data()
    {
        QTest::addColumn<bool>("hasStat");
        QTest::addColumn<qint64>("seen");
        QTest::addColumn<qint64>("wrong");
        QTest::addColumn<bool>("correct");
        QTest::addColumn<qint64>("expectedSeen");
        QTest::addColumn<qint64>("expectedWrong");

        QTest::newRow("first, right") << false << qint64(0) << qint64(0) << true << qint64(1) << qint64(0);
        QTest::newRow("first, wrong") << false << qint64(0) << qint64(0) << false << qint64(1) << qint64(1);
        QTest::newRow("again, right") << true << qint64(3) << qint64(1) << true << qint64(4) << qint64(1);
        QTest::newRow("again, wrong") << true << qint64(3) << qint64(1) << false << qint64(4) << qint64(2);
        QTest::newRow("at the maximum") << true << kMax << kMax << false << kMax << kMax;
        // The two counters saturate independently: seen stays at the maximum while wrong still
        // goes from 7 to 8.
        QTest::newRow("seen at the maximum") << true << kMax << qint64(7) << false << kMax << qint64(8);
    }

    void recordPracticeResult()
    {
        QFETCH(bool, hasStat);
        QFETCH(qint64, seen);
        QFETCH(qint64, wrong);
        QFETCH(bool, correct);
        QFETCH(qint64, expectedSeen);
        QFETCH(qint64, expectedWrong);

        ModelHarness h;
        if (hasStat) {
            h.store.seed(QStringLiteral("practiceStats"),
                         AppModel::PracticeStat::dictionaryToJson({{QStringLiteral("undo"), {seen, wrong}}}));
        }
        AppModel &model = h.make();
        QSignalSpy spy(&model, &AppModel::practiceStatsChanged);
        model.recordPracticeResult(QStringLiteral("undo"), correct);

        const AppModel::PracticeStat expected{expectedSeen, expectedWrong};
        QCOMPARE(spy.count(), 1);
        QCOMPARE(model.practiceStats().value(QStringLiteral("undo")), expected);
        // Exactly one key, written once: recording an answer must not save other data along with
        // it.
        QCOMPARE(h.store.writtenKeys(), QStringList{"practiceStats"});
        const QJsonObject stored =
            QJsonDocument::fromJson(*h.store.dataForKey(QStringLiteral("practiceStats"))).object();
        // The rows at the maximum also check that the numbers stay integers in JSON. A double
        // can't hold 2^63 − 1 exactly.
        QCOMPARE(stored,
                 (QJsonObject{{"undo", QJsonObject{{"seen", expectedSeen}, {"wrong", expectedWrong}}}}));
    }

    // practiceStats has no equality: every record notifies, and entries are never removed.
    void practiceStatsAccumulate()
    {
        ModelHarness h;
        // Unreadable statistics load as empty, and must not keep later answers from being recorded
        // and saved.
        h.store.seed(QStringLiteral("practiceStats"), QByteArray("not json"));
        AppModel &model = h.make();
        QVERIFY(model.practiceStats().isEmpty());
        QSignalSpy spy(&model, &AppModel::practiceStatsChanged);
        model.recordPracticeResult(QStringLiteral("copy"), true);
        // The id isn't checked against the existing shortcuts, so statistics for a removed one are
        // still kept.
        model.recordPracticeResult(QStringLiteral("no-longer-exists"), false);
        model.recordPracticeResult(QStringLiteral("copy"), true);
        QCOMPARE(spy.count(), 3);

        // A second harness seeded with the bytes the first one saved plays the part of a restart.
        ModelHarness restarted;
        restarted.store.seed(QStringLiteral("practiceStats"),
                             *h.store.dataForKey(QStringLiteral("practiceStats")));
        const auto stats = restarted.make().practiceStats();
        QCOMPARE(stats.size(), 2);
        QCOMPARE(stats.value(QStringLiteral("copy")), (AppModel::PracticeStat{2, 0}));
        QCOMPARE(stats.value(QStringLiteral("no-longer-exists")), (AppModel::PracticeStat{1, 1}));
    }

    // The weight of "copy" (the first candidate) is bracketed against "paste" (the second, never
    // practised, weight 3): with u fixed for copy, a u for paste just below or above the one that
    // gives equal keys decides the order. Every other candidate draws the smallest u.
    void practiceWeight_data()
    {
        QTest::addColumn<bool>("hasStat");
        QTest::addColumn<qint64>("seen");
        QTest::addColumn<qint64>("wrong");
        QTest::addColumn<double>("weight");

        QTest::newRow("never practised") << false << qint64(0) << qint64(0) << 3.0;
        QTest::newRow("seen 0") << true << qint64(0) << qint64(0) << 3.0;
        // With seen at 0 there is no error rate to divide out, so the stray wrong count is ignored
        // and the item weighs as much as an unpractised one.
        QTest::newRow("seen 0, wrong 4") << true << qint64(0) << qint64(4) << 3.0;
        QTest::newRow("one wrong answer") << true << qint64(1) << qint64(1) << 5.0;
        QTest::newRow("one right answer") << true << qint64(1) << qint64(0) << 1.0;
        // The rows with answers fit 1 + 4 × wrong / seen: here 1 + 4 × 1/4 = 2, and one wrong
        // answer out of one gives 5.
        QTest::newRow("one in four wrong") << true << qint64(4) << qint64(1) << 2.0;
        // The formula gives 1 − 4 = −3, which is raised to 0.05, so the exponent 1 / weight stays
        // positive and finite.
        QTest::newRow("never below 0.05") << true << qint64(1) << qint64(-1) << 0.05;
    }

    void practiceWeight()
    {
        QFETCH(bool, hasStat);
        QFETCH(qint64, seen);
        QFETCH(qint64, wrong);
        QFETCH(double, weight);

        ModelHarness h;
        if (hasStat) {
            h.store.seed(QStringLiteral("practiceStats"),
                         AppModel::PracticeStat::dictionaryToJson({{QStringLiteral("copy"), {seen, wrong}}}));
        }
        AppModel &model = h.make();
        const double uCopy = 0.9;
        // An item's key is u^(1 / weight) and the largest key wins. For weight 5 copy's key is
        // 0.9^0.2, about 0.979; paste with weight 3 reaches the same key with u = 0.979³, about
        // 0.939.
        const double equalKey = std::pow(uCopy, 1.0 / weight);
        for (const auto &[factor, winner] : {std::pair{1.0 - 1e-6, "copy"}, std::pair{1.0 + 1e-6, "paste"}}) {
            const double uPaste = std::pow(equalKey * factor, 3.0);
            // The lambda refers to this pass's uPaste, so it is set anew in each pass. The other
            // candidates' key is 0.0001^(1/3), about 0.046, below even copy's lowest key here,
            // 0.9^20 or about 0.12.
            h.random.setGenerator([&](qsizetype index, double, double) {
                return index == 0 ? uCopy : index == 1 ? uPaste : 0.0001;
            });
            // Clears the previous pass's draws, so that copy is index 0 again and paste index 1.
            h.random.clearDraws();
            const QStringList items = idsOf(model.weightedPracticeItems(1));
            QCOMPARE(items, QStringList{QString::fromLatin1(winner)});
        }
    }

    // One draw per candidate from the closed range 0.0001 to 1, in candidate order; the arrow and
    // system-action rows never take part, their left-arrow counterparts do.
    void practiceCandidates()
    {
        ModelHarness h;
        AppModel &model = h.make();
        // A shortcut made of several steps, with “→” between them, is left out of practice; the
        // single-step one added next takes part.
        model.addCustom(customShortcut(QStringLiteral("my-steps"), QStringLiteral("Save all"),
                                       {"⌘", "K", "→", "⌘", "S"}));
        model.addCustom(customShortcut(QStringLiteral("my-j"), QStringLiteral("Jump"), {"⌃", "J"}));
        // Increasing u by candidate: the keys increase too, so the last candidate comes first.
        h.random.setGenerator([](qsizetype index, double, double) { return 0.0001 + 0.001 * double(index); });
        // Asking for more than there are returns every candidate once, without padding or repeats.
        const QList<Shortcut> items = model.weightedPracticeItems(1000);

        const QStringList excluded = {"word-right",
                                      "line-end",
                                      "select-line-end",
                                      "select-word-right",
                                      "space-right",
                                      "emoji",
                                      "spotlight",
                                      "shot-full",
                                      "shot-area",
                                      "shot-tools",
                                      "shot-clipboard",
                                      "lock",
                                      "logout",
                                      "dock-toggle",
                                      "desktop",
                                      "mission-control",
                                      "app-windows",
                                      "space-left",
                                      "input-source",
                                      "quit",
                                      "close-window",
                                      "minimize",
                                      "hide",
                                      "my-steps"};
        QStringList expected;
        for (const Shortcut &shortcut : model.allShortcuts()) {
            if (!excluded.contains(shortcut.id()))
                expected.prepend(shortcut.id());
        }
        // 114 library shortcuts, less the 23 library ids listed above, plus “my-j”, make 92. A
        // misspelt id in the list would exclude nothing and show up here.
        QCOMPARE(expected.size(), 114 - 23 + 1);
        QCOMPARE(idsOf(items), expected);
        QVERIFY(expected.contains(QStringLiteral("word-left")));
        QVERIFY(expected.contains(QStringLiteral("select-line-start")));
        // Excluded shortcuts must not use up a draw, or the index the generator sees would no
        // longer match the candidate.
        QCOMPARE(h.random.draws().size(), expected.size());
        for (const FakeRandomSource::Draw &draw : h.random.draws()) {
            QCOMPARE(draw.low, 0.0001);
            QCOMPARE(draw.high, 1.0);
        }
    }

    void practiceCount_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("expected");
        // All keys equal: the stable sort keeps candidate order ("emoji" and "spotlight" are left out).
        QTest::newRow("the practice page's eight")
            << 8 << QStringList{"copy", "paste", "undo", "redo", "save", "select-all", "find", "switch-app"};
        QTest::newRow("one") << 1 << QStringList{"copy"};
        QTest::newRow("none") << 0 << QStringList{};
        QTest::newRow("a negative count") << -3 << QStringList{};
    }

    void practiceCount()
    {
        QFETCH(int, count);
        QFETCH(QStringList, expected);
        ModelHarness h;
        AppModel &model = h.make();
        // With no statistics every weight is 3, so a constant u of 0.5 gives each candidate the
        // same key.
        h.random.setValues({0.5});
        QCOMPARE(idsOf(model.weightedPracticeItems(count)), expected);
        // Choosing items only reads the statistics; they change when an answer is recorded.
        QCOMPARE(h.store.writeCount(), 0);
    }
};

// Runs on QCoreApplication, so no display is needed. The include after it is required because a
// Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestAppModelPractice)
#include "tst_appmodel_practice.moc"
