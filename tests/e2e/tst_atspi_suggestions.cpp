// Smart suggestions as the application wires them: the model made by AppServices, with the click
// observer that AppServices hands it, over the real left-mouse-down monitor and accessibility
// bus. Menus of a Qt fixture and of a GTK application (l3afpad) are opened and clicked with
// xdotool, from their menu bars and as context menus.
#include "AtspiTestSupport.h"
#include "entry/AppServices.h"
#include "model/AppModel.h"
#include "model/Localization.h"
#include "platform/Preferences.h"

#include <QHash>
#include <QRect>
#include <QTest>

#include <cstdio>

using namespace AtspiTestSupport;

namespace {

constexpr int kTimeoutMs = 15000;
// Far beyond the few milliseconds a hit test takes, even on a busy machine; a title that still
// came later would show in the check that follows it.
constexpr int kQuietMs = 3000;
// Tries at a click whose menu closed again at once, before the test gives up.
constexpr int kAttempts = 3;

enum class Menu { qtMenuBar, qtContextMenu, gtkMenuBar, gtkContextMenu };

bool isGtk(Menu menu)
{
    return menu == Menu::gtkMenuBar || menu == Menu::gtkContextMenu;
}

bool isContextMenu(Menu menu)
{
    return menu == Menu::qtContextMenu || menu == Menu::gtkContextMenu;
}

// A menu, the item clicked in it and the shortcut that the item's title matches.
struct MenuRow
{
    const char *name;
    Menu menu;
    const char *item;
    const char *id;
};
constexpr MenuRow kMenuRows[] = {
    {"Qt menu bar", Menu::qtMenuBar, "Copy", "copy"},
    {"Qt context menu", Menu::qtContextMenu, "Paste", "paste"},
    {"GTK menu bar", Menu::gtkMenuBar, "Select All", "select-all"},
    {"GTK context menu", Menu::gtkContextMenu, "Select All", "select-all"},
};

QString suggestionReason(const QString &title)
{
    return QStringLiteral("You used “") + title +
           QStringLiteral("” with the mouse. Try the faster keyboard shortcut next time.");
}

}  // namespace

Q_DECLARE_METATYPE(Menu)

namespace {

void addMenuColumns()
{
    QTest::addColumn<Menu>("menu");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("id");
}

}  // namespace

class TestAtspiSuggestions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!onTestDesktop())
            QSKIP("needs scripts/test-desktop");
        m_services = std::make_unique<AppServices>();
        Accessibility &accessibility = m_services->accessibility();
        QVERIFY(accessibility.isProcessTrusted());

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("C"));
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        m_gtk = startReadable(accessibility, QStringLiteral("l3afpad"), {}, environment);
        QVERIFY(m_gtk);
        // Text, so that "Select All" has something to select.
        QVERIFY(activate(Menu::gtkMenuBar));
        QVERIFY(xdotool({QStringLiteral("type"), QStringLiteral("Kavrino")}));
    }

    void cleanupTestCase()
    {
        for (QProcess *process : {m_qt.get(), m_gtk.get()}) {
            if (process)
                stop(*process);
        }
        m_qt.reset();
        m_gtk.reset();
        m_services.reset();
    }

    void init()
    {
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Escape"), QStringLiteral("Escape")}));
    }

    void menuClicksSuggestTheShortcut_data()
    {
        addMenuColumns();
        QTest::addColumn<bool>("learning");
        for (const MenuRow &row : kMenuRows) {
            for (const bool learning : {false, true}) {
                QTest::addRow("%s%s", row.name, learning ? ", learning mode" : "")
                    << row.menu << QString::fromUtf8(row.item) << QString::fromUtf8(row.id) << learning;
            }
        }
    }

    // The first click counts; the second suggests, or already the first in learning mode.
    void menuClicksSuggestTheShortcut()
    {
        QFETCH(Menu, menu);
        QFETCH(QString, item);
        QFETCH(QString, id);
        QFETCH(bool, learning);
        renewServices(menu, learning);
        if (QTest::currentTestFailed())
            return;
        AppModel &model = m_services->model();
        QVERIFY(!model.latestSuggestion());

        clickCounted(model, menu, item, id, 1);
        if (!learning) {
            QVERIFY(!model.latestSuggestion());
            clickCounted(model, menu, item, id, 2);
        }
        QVERIFY(model.latestSuggestion());
        QCOMPARE(model.latestSuggestion()->id(), id);
        QCOMPARE(model.latestSuggestionReason(), suggestionReason(item));
        QCOMPARE(model.usageCounts().size(), 1);
    }

    void switchedOffNothingIsCounted_data()
    {
        addMenuColumns();
        for (const MenuRow &row : kMenuRows)
            QTest::newRow(row.name) << row.menu << QString::fromUtf8(row.item) << QString::fromUtf8(row.id);
    }

    void switchedOffNothingIsCounted()
    {
        QFETCH(Menu, menu);
        QFETCH(QString, item);
        QFETCH(QString, id);
        renewServices(menu, true);
        if (QTest::currentTestFailed())
            return;
        AppModel &model = m_services->model();
        model.setSmartSuggestions(false);

        for (int attempt = 1;; ++attempt) {
            if (press(menu, item)) {
                QTest::qWait(kQuietMs);
                const bool open = stillOpen(menu, item);
                QVERIFY(release());
                if (open)
                    break;
            }
            QVERIFY2(attempt < kAttempts, "the menu never stayed open for the click");
            qWarning("attempt %d: the menu closed before the click; clicking again", attempt);
        }
        QVERIFY(model.usageCounts().isEmpty());
        QVERIFY(!model.latestSuggestion());

        // Switched on again, the next click counts, and only that one.
        model.setSmartSuggestions(true);
        clickCounted(model, menu, item, id, 1);
        QCOMPARE(model.usageCounts().size(), 1);
        QCOMPARE(model.latestSuggestion()->id(), id);
    }

private:
    /// The application's services and model made anew, from stored state that holds no counts.
    void renewServices(Menu menu, bool learning)
    {
        m_services.reset();
        m_services = std::make_unique<AppServices>();
        Localization::shared().setLanguage(AppLanguage::en);
        Preferences &preferences = m_services->preferences();
        preferences.setObject(QString::fromLatin1(AppModel::kUsageCountsKey), QVariantMap());
        preferences.setBool(QString::fromLatin1(AppModel::kSmartSuggestionsKey), true);
        preferences.setBool(QString::fromLatin1(AppModel::kLearningModeKey), learning);
        AppModel &model = m_services->model();
        QCOMPARE(model.learningModeEnabled(), learning);
        QVERIFY(model.smartSuggestionsEnabled());
        QVERIFY(model.usageCounts().isEmpty());
        // A Qt application learns that its popups are followed only a while after the observer
        // asks, unless it starts after that: it then asks itself.
        if (!isGtk(menu))
            restartQtFixture();
    }

    void restartQtFixture()
    {
        if (m_qt)
            stop(*m_qt);
        m_label = QRect();
        m_qt = startReadable(m_services->accessibility(), QStringLiteral(ATSPI_FIXTURE_PATH),
                             {QStringLiteral("--name"), QStringLiteral("suggestion_fixture"),
                              QStringLiteral("--menus"), QStringLiteral("1"), QStringLiteral("--edit")});
        QVERIFY(m_qt);
        m_qt->setReadChannel(QProcess::StandardOutput);
        connect(m_qt.get(), &QProcess::readyReadStandardOutput, this, &TestAtspiSuggestions::readGeometry);
    }

    QProcess &process(Menu menu) { return isGtk(menu) ? *m_gtk : *m_qt; }

    bool activate(Menu menu)
    {
        QProcess search;
        QStringList arguments{QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                              QStringLiteral("--pid"), QString::number(process(menu).processId())};
        if (!isGtk(menu))
            arguments << QStringLiteral("--name") << QStringLiteral("Accessibility Fixture");
        search.start(QStringLiteral("xdotool"), arguments);
        if (!search.waitForFinished(10000))
            return false;
        const QByteArray window = search.readAllStandardOutput().trimmed().split('\n').last();
        if (window.isEmpty() || !xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                                          QString::fromLatin1(window)}))
            return false;
        m_window = QString::fromLatin1(window);
        return true;
    }

    /// Clicks the item, holding the button until the click counts. A menu may close as soon as it
    /// opened when the machine is busy (the toolkit takes a late release for a pick): a click on
    /// it is rightly not counted, and is made again. A click on a menu that stayed open must count.
    void clickCounted(AppModel &model, Menu menu, const QString &item, const QString &id, qint64 count)
    {
        for (int attempt = 1;; ++attempt) {
            bool counted = false;
            if (press(menu, item)) {
                counted = QTest::qWaitFor([&] { return model.usageCounts().value(id) >= count; }, kTimeoutMs);
                const bool open = stillOpen(menu, item);
                QVERIFY(release());
                QVERIFY2(counted || !open, "a click on an open menu was not counted");
            }
            if (counted)
                break;
            QVERIFY2(attempt < kAttempts, "the menu never stayed open for the click");
            qWarning("attempt %d: the menu closed before the click; clicking again", attempt);
        }
        QCOMPARE(model.usageCounts().value(id), count);
    }

    /// Whether the menu that press() opened still shows.
    bool stillOpen(Menu menu, const QString &item)
    {
        if (isGtk(menu))
            return !locate(item).isEmpty();
        return !m_hidden.contains(qtMenuTitle(menu));
    }

    static QString qtMenuTitle(Menu menu)
    {
        return isContextMenu(menu) ? QStringLiteral("Context") : QStringLiteral("Edit");
    }

    /// Opens the menu and presses the left button on the item. Until release(), as when a user
    /// holds the button, the menu stays open for the hit test.
    bool press(Menu menu, const QString &item)
    {
        if (!activate(menu) || !xdotool({QStringLiteral("key"), QStringLiteral("Escape")}))
            return false;
        m_items.clear();
        m_shown.clear();
        if (isContextMenu(menu)) {
            const QPoint inside = contentCenter(menu);
            if (inside.isNull() ||
                !xdotool({QStringLiteral("mousemove"), QString::number(inside.x()),
                          QString::number(inside.y())}) ||
                !xdotool({QStringLiteral("click"), QStringLiteral("3")}))
                return false;
        } else if (!xdotool({QStringLiteral("key"), QStringLiteral("alt+e")})) {
            return false;
        }
        const QRect target = itemRect(menu, item);
        if (target.isEmpty())
            return false;
        return xdotool({QStringLiteral("mousemove"), QString::number(target.center().x()),
                        QString::number(target.center().y())}) &&
               xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    }

    bool release() { return xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}); }

    /// Where to right-click: the fixture's label, the editor's text.
    QPoint contentCenter(Menu menu)
    {
        if (!isGtk(menu)) {
            if (m_label.isEmpty()) {
                // The fixture tells where its label is whenever a menu shows.
                if (!xdotool({QStringLiteral("key"), QStringLiteral("alt+e")}) ||
                    !QTest::qWaitFor([this] { return !m_label.isEmpty(); }, kTimeoutMs) ||
                    !xdotool({QStringLiteral("key"), QStringLiteral("Escape")}))
                    return {};
                m_shown.clear();
            }
            return m_label.center();
        }
        QProcess geometry;
        geometry.start(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), m_window});
        if (!geometry.waitForFinished(10000))
            return {};
        // "Position: 341,230 (screen: 0)" and "Geometry: 600x400".
        int x = 0, y = 0, width = 0, height = 0;
        const QByteArray text = geometry.readAllStandardOutput();
        if (std::sscanf(text.constData() + text.indexOf("Position:"), "Position: %d,%d", &x, &y) != 2 ||
            std::sscanf(text.constData() + text.indexOf("Geometry:"), "Geometry: %dx%d", &width, &height) !=
                2)
            return {};
        return QPoint(x + width / 2, y + height / 2);
    }

    /// Where the open menu shows the item: the Qt fixture tells, the GTK application is asked over
    /// the bus by a helper.
    QRect itemRect(Menu menu, const QString &item)
    {
        if (!isGtk(menu)) {
            if (!QTest::qWaitFor([&] { return m_shown.contains(qtMenuTitle(menu)); }, kTimeoutMs))
                return {};
            return m_items.value(item);
        }
        QRect found;
        const bool located = QTest::qWaitFor(
            [&] {
                found = locate(item);
                return !found.isEmpty();
            },
            kTimeoutMs);
        return located ? found : QRect();
    }

    /// Where the GTK application shows the item now; empty when it shows none.
    QRect locate(const QString &item)
    {
        QProcess locate;
        locate.start(QStringLiteral(ATSPI_LOCATE_PATH), {QString::number(m_gtk->processId()), item});
        if (!locate.waitForFinished(10000) || locate.exitStatus() != QProcess::NormalExit ||
            locate.exitCode() != 0)
            return {};
        const QList<QByteArray> numbers = locate.readAllStandardOutput().trimmed().split(' ');
        if (numbers.size() != 4)
            return {};
        return QRect(numbers[0].toInt(), numbers[1].toInt(), numbers[2].toInt(), numbers[3].toInt());
    }

    void readGeometry()
    {
        while (m_qt->canReadLine()) {
            const QList<QByteArray> fields = m_qt->readLine().trimmed().split('\t');
            if (fields.size() == 2 && fields[0] == "shown") {
                // Closed before, open now.
                m_hidden.removeAll(QString::fromUtf8(fields[1]));
                m_shown.append(QString::fromUtf8(fields[1]));
                continue;
            }
            if (fields.size() == 2 && fields[0] == "hidden") {
                m_hidden.append(QString::fromUtf8(fields[1]));
                continue;
            }
            const QList<QByteArray> numbers = fields.size() == 3 ? fields[2].split(' ') : QList<QByteArray>();
            if (numbers.size() != 4)
                continue;
            const QRect rect(numbers[0].toInt(), numbers[1].toInt(), numbers[2].toInt(), numbers[3].toInt());
            if (fields[0] == "item")
                m_items.insert(QString::fromUtf8(fields[1]), rect);
            else if (fields[0] == "widget")
                m_label = rect;
        }
    }

    std::unique_ptr<AppServices> m_services;
    std::unique_ptr<QProcess> m_qt;
    std::unique_ptr<QProcess> m_gtk;
    QString m_window;
    QHash<QString, QRect> m_items;
    QStringList m_shown;
    QStringList m_hidden;
    QRect m_label;
};

QTEST_MAIN(TestAtspiSuggestions)
#include "tst_atspi_suggestions.moc"
