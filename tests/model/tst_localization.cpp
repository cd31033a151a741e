/*
 * Checks how the language is chosen at start, stored, announced and read from another thread. Each
 * test that needs a Localization builds its own from a fake preferences store and a list of
 * preferred system languages, so the shared instance stays out of play. Construction only reads
 * the store; setLanguage() writes it and then signals a change if there was one.
 */
#include "model/Localization.h"
#include "platform/fake/FakePreferences.h"

#include <QSignalSpy>
#include <QTest>

#include <thread>

Q_DECLARE_METATYPE(std::optional<QString>)

class TestLocalization : public QObject
{
    Q_OBJECT

private slots:
    // The stored value wins when it is exactly "cs" or "en"; otherwise the system decides, and
    // nothing is written at start.
    void startingLanguage_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QStringList>("preferred");
        QTest::addColumn<AppLanguage>("expected");
        // An invalid QVariant stands for "nothing stored"; the test then leaves the store
        // unseeded.
        const QVariant none;
        const QString en = QStringLiteral("en"), cs = QStringLiteral("cs");
        QTest::newRow("absent, cs-CZ") << none << QStringList{"cs-CZ", "en-US"} << AppLanguage::cs;
        QTest::newRow("absent, cs") << none << QStringList{"cs"} << AppLanguage::cs;
        // The first preferred language alone decides, so Czech in second place doesn't help.
        QTest::newRow("absent, sk-SK") << none << QStringList{"sk-SK", "cs-CZ"} << AppLanguage::en;
        QTest::newRow("absent, de-DE") << none << QStringList{"de-DE"} << AppLanguage::en;
        QTest::newRow("absent, empty list") << none << QStringList{} << AppLanguage::en;
        // The language code is compared as a whole: "csb" begins with "cs" and still isn't Czech.
        // The next row shows that an underscore and an encoding suffix may follow the code.
        QTest::newRow("absent, csb (Kashubian)") << none << QStringList{"csb-PL"} << AppLanguage::en;
        QTest::newRow("absent, cs_CZ.UTF-8") << none << QStringList{"cs_CZ.UTF-8"} << AppLanguage::cs;
        QTest::newRow("en over Czech system") << QVariant(en) << QStringList{"cs-CZ"} << AppLanguage::en;
        QTest::newRow("cs over English system") << QVariant(cs) << QStringList{"en-US"} << AppLanguage::cs;
        // The system is Czech here, so falling back to it gives cs, while a match that ignored
        // case would give en.
        QTest::newRow("EN is not a language")
            << QVariant(QStringLiteral("EN")) << QStringList{"cs-CZ"} << AppLanguage::cs;
        QTest::newRow("de is not a language")
            << QVariant(QStringLiteral("de")) << QStringList{"en-GB"} << AppLanguage::en;
        QTest::newRow("a Boolean is not a language")
            << QVariant(true) << QStringList{"cs-CZ"} << AppLanguage::cs;
    }

    void startingLanguage()
    {
        QFETCH(QVariant, stored);
        QFETCH(QStringList, preferred);
        QFETCH(AppLanguage, expected);
        FakePreferences store;
        if (stored.isValid())
            store.seed(QStringLiteral("appLanguage"), stored);
        Localization localization(store, preferred);
        QCOMPARE(localization.language(), expected);
        QCOMPARE(store.writeCount(), 0);
        // In the absent rows both sides are invalid variants, so the key hasn't been created
        // either. A value that was ignored is left as it was.
        QCOMPARE(store.object(QStringLiteral("appLanguage")), stored);
    }

    void settingTheSameLanguageWritesButDoesNotNotify()
    {
        FakePreferences store;
        Localization localization(store, {QStringLiteral("cs-CZ")});
        QSignalSpy spy(&localization, &Localization::languageChanged);
        // Czech came from the system so far. Setting it explicitly stores it, so the next start no
        // longer depends on the system's list.
        localization.setLanguage(AppLanguage::cs);
        QCOMPARE(spy.count(), 0);
        QCOMPARE(store.stringForKey(QStringLiteral("appLanguage")), QStringLiteral("cs"));
        QCOMPARE(store.writeCount(), 1);

        localization.setLanguage(AppLanguage::en);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).value<AppLanguage>(), AppLanguage::en);
        QCOMPARE(store.stringForKey(QStringLiteral("appLanguage")), QStringLiteral("en"));
        QCOMPARE(store.writeCount(), 2);
        QVERIFY(localization.isEnglish());
        QCOMPARE(localization.pick(QStringLiteral("Copy"), QStringLiteral("Kopírovat")),
                 QStringLiteral("Copy"));
    }

    void rawValues()
    {
        QCOMPARE(AppLanguages::rawValue(AppLanguage::cs), QStringLiteral("cs"));
        QCOMPARE(AppLanguages::rawValue(AppLanguage::en), QStringLiteral("en"));
        QCOMPARE(AppLanguages::fromRawValue(QStringLiteral("en")), AppLanguage::en);
        // Only the exact stored strings convert. Region suffixes are accepted in the system's
        // list, not here.
        QVERIFY(!AppLanguages::fromRawValue(QStringLiteral("cs-CZ")));
        QVERIFY(!AppLanguages::fromRawValue(QString()));
    }

    // Another thread reads whole values while the main thread switches back and forth.
    void readOffTheMainThreadSeesWholeValues()
    {
        FakePreferences store;
        Localization localization(store, {});
        std::atomic<bool> done = false;
        // The reader just counts; the comparison is left to the main thread once the reader has
        // ended.
        std::atomic<int> bad = 0;
        std::thread reader([&] {
            while (!done) {
                const AppLanguage language = localization.language();
                if (language != AppLanguage::cs && language != AppLanguage::en)
                    ++bad;
            }
        });
        // With an empty list the language starts as en and i = 0 sets cs, so each of the 2000
        // calls changes the value.
        for (int i = 0; i < 2000; ++i)
            localization.setLanguage(i % 2 ? AppLanguage::en : AppLanguage::cs);
        // Has to come before join(): the reader loops until it sees this, and join() would wait
        // for ever.
        done = true;
        reader.join();
        QCOMPARE(bad.load(), 0);
    }
};

QTEST_GUILESS_MAIN(TestLocalization)
#include "tst_localization.moc"
