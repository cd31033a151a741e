// The visual keyboard: its 49 caps, which light up with a modifier filter, the selection of a key
// and the cards of the shortcuts that use it, the stars, the Czech space bar, and the caps as
// buttons for the keyboard and the accessibility bus.
#include "ui/library/LibraryFixture.h"

#include "ui/learning/KeyCapButton.h"
#include "ui/learning/VisualKeyboardView.h"
#include "ui/library/ModifierFilterBar.h"
#include "ui/library/ModifierPill.h"
#include "ui/library/ShortcutCard.h"

#include <QAccessible>
#include <QLabel>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

struct KeyboardFixture
{
    LibraryFixture library;
    VisualKeyboardView page;

    KeyboardFixture() : page(*library.model)
    {
        library.model->setSelection(SidebarSelection::keyboard());
        page.resize(1000, 900);
    }

    AppModel &model() { return *library.model; }

    QList<KeyCapButton *> caps(const QString &token) const
    {
        QList<KeyCapButton *> found;
        for (KeyCapButton *cap : page.caps()) {
            if (cap->token() == token)
                found.append(cap);
        }
        return found;
    }

    void click(const QString &token) { QTest::mouseClick(caps(token).first(), Qt::LeftButton); }

    QStringList cardIds() const
    {
        QStringList ids;
        for (const ShortcutCard *card : page.cards())
            ids.append(card->shortcut().id());
        return ids;
    }

    // The ids of the model's filtered shortcuts that hold the token, the first count of them.
    QStringList filteredIds(const QString &token = {}, int count = VisualKeyboardView::kMaxCards) const
    {
        QStringList ids;
        for (const Shortcut &shortcut : library.model->filtered()) {
            if (ids.size() < count && (token.isEmpty() || shortcut.keys().contains(token)))
                ids.append(shortcut.id());
        }
        return ids;
    }
};

QSet<ModifierFilter> filters(const QStringList &tokens)
{
    QSet<ModifierFilter> result;
    for (const QString &token : tokens)
        result.insert(*ModifierFilters::fromRawValue(token));
    return result;
}

}  // namespace

class TestVisualKeyboard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { LibraryFixture::installLanguageStore(); }
    void init() { LibraryFixture::setLanguage(AppLanguage::en); }

    void keys()
    {
        KeyboardFixture f;
        const QList<QStringList> &rows = VisualKeyboardView::rows();
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[0].size(), 13);
        QCOMPARE(rows[1].size(), 13);
        QCOMPARE(rows[2].size(), 12);
        QCOMPARE(rows[3].size(), 11);
        QCOMPARE(rows[0].first(), u"Esc"_s);
        QCOMPARE(rows[0][11], QString(QChar(0x2212)));
        QCOMPARE(rows[3], (QStringList{u"Fn"_s, u"⌃"_s, u"⌥"_s, u"⌘"_s, u"Space"_s, u"⌘"_s, u"⌥"_s, u"←"_s,
                                       u"↑"_s, u"↓"_s, u"→"_s}));
        QStringList tokens;
        for (const KeyCapButton *cap : f.page.caps())
            tokens.append(cap->token());
        QCOMPARE(tokens, rows[0] + rows[1] + rows[2] + rows[3]);
        f.page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.page));
        // Rows one above the other, caps left to right, at least 43 × 39.
        for (const KeyCapButton *cap : f.page.caps()) {
            QVERIFY(cap->width() >= KeyCapButton::kMinWidth);
            QVERIFY(cap->height() >= KeyCapButton::kMinHeight);
        }
        QVERIFY(f.caps(u"Space"_s).first()->width() >= KeyCapButton::kSpaceMinWidth);
        QVERIFY(f.caps(u"Tab"_s).first()->y() > f.caps(u"Esc"_s).first()->y());
        QVERIFY(f.caps(u"="_s).first()->x() > f.caps(u"Esc"_s).first()->x());
    }

    // At the page's narrowest (the window's smallest width less the sidebar) every cap keeps its
    // size and stays in sight, the Czech space bar too.
    void narrowestPage()
    {
        KeyboardFixture f;
        f.page.resize(749, 584);
        f.page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.page));
        for (const AppLanguage language : {AppLanguage::en, AppLanguage::cs}) {
            LibraryFixture::setLanguage(language);
            QTRY_COMPARE(f.caps(u"Space"_s).first()->text(),
                         language == AppLanguage::cs ? u"Mezerník"_s : u"Space"_s);
            QCoreApplication::processEvents();
            for (const KeyCapButton *cap : f.page.caps()) {
                QCOMPARE(cap->size(), cap->sizeHint());
                const QRect onPage(cap->mapTo(&f.page, QPoint(0, 0)), cap->size());
                QVERIFY2(f.page.rect().contains(onPage), qPrintable(cap->token()));
            }
            QVERIFY(f.caps(u"Space"_s).first()->width() >= KeyCapButton::kSpaceMinWidth);
        }
    }

    // Cards that come with a selection made on the shown page are laid out and in sight.
    void cardsInSight()
    {
        KeyboardFixture f;
        f.model().setModifierFilters(filters({u"⌘"_s}));
        f.page.resize(749, 584);
        f.page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.page));
        f.click(u"4"_s);
        QVERIFY(!f.page.cards().isEmpty());
        QTRY_VERIFY(f.page.grid()->height() >= f.page.grid()->heightForWidth(f.page.grid()->width()));
        for (const ShortcutCard *card : f.page.cards()) {
            QVERIFY(card->isVisible());
            QVERIFY(f.page.grid()->rect().contains(
                card->geometry().marginsRemoved(ShortcutCard::outerMargins())));
            QVERIFY(card->width() >
                    ShortcutCard::outerMargins().left() + VisualKeyboardView::kMinColumnWidth / 2);
        }
    }

    void availability_data()
    {
        QTest::addColumn<QStringList>("filters");
        QTest::addColumn<QString>("search");
        QTest::newRow("no filter") << QStringList{} << QString();
        QTest::newRow("⌘") << QStringList{u"⌘"_s} << QString();
        QTest::newRow("⌘ and ⇧") << QStringList{u"⌘"_s, u"⇧"_s} << QString();
        QTest::newRow("Fn") << QStringList{u"Fn"_s} << QString();
        QTest::newRow("⌃ with a search") << QStringList{u"⌃"_s} << u"space"_s;
        QTest::newRow("a search alone") << QStringList{} << u"copy"_s;
    }

    // Only with a modifier filter: a key is available when a shortcut that passes the filters and
    // the search uses it. Both caps of a token look alike.
    void availability()
    {
        QFETCH(QStringList, filters);
        QFETCH(QString, search);
        KeyboardFixture f;
        f.model().setModifierFilters(::filters(filters));
        f.model().setSearch(search);
        QSet<QString> used;
        for (const Shortcut &shortcut : f.model().filtered())
            used.unite(QSet<QString>(shortcut.keys().begin(), shortcut.keys().end()));
        int available = 0;
        for (const KeyCapButton *cap : f.page.caps()) {
            const bool expected = !filters.isEmpty() && used.contains(cap->token());
            QCOMPARE(cap->isAvailable(), expected);
            QCOMPARE(f.page.isAvailable(cap->token()), expected);
            QVERIFY(!cap->isSelected());
            available += expected;
        }
        QCOMPARE(available > 0, !filters.isEmpty());
        for (const QString &token : filters)
            QCOMPARE(f.caps(token).first()->isAvailable(), true);
        for (const QString &twice : {u"⌘"_s, u"⌥"_s}) {
            const QList<KeyCapButton *> both = f.caps(twice);
            QCOMPARE(both.size(), 2);
            QCOMPARE(both[0]->isAvailable(), both[1]->isAvailable());
        }
        QCOMPARE(f.cardIds(), f.filteredIds());
    }

    // Toggling a pill in the bar on this page repaints the keyboard and the cards at once.
    void followsTheFilterBar()
    {
        KeyboardFixture f;
        QVERIFY(!f.caps(u"S"_s).first()->isAvailable());
        QTest::mouseClick(f.page.filterBar()->pill(ModifierFilter::command), Qt::LeftButton);
        QCOMPARE(f.model().modifierFilters(), filters({u"⌘"_s}));
        QVERIFY(f.caps(u"S"_s).first()->isAvailable());
        QVERIFY(f.caps(u"⌘"_s).last()->isAvailable());
        QCOMPARE(f.cardIds(), f.filteredIds());
        f.model().setSearch(u"zoom"_s);
        QVERIFY(!f.caps(u"S"_s).first()->isAvailable());
        QVERIFY(f.caps(u"−"_s).first()->isAvailable());
        QCOMPARE(f.cardIds(), f.filteredIds());
    }

    // A click selects the key and lists the filtered shortcuts that use it; a click on the
    // selected key clears it. Both caps of ⌘ share the selection.
    void selection()
    {
        KeyboardFixture f;
        f.page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.page));
        QCOMPARE(f.cardIds().size(), 12);
        QCOMPARE(f.cardIds(), f.filteredIds());

        f.click(u"⌘"_s);
        QCOMPARE(f.page.selectedKey(), std::optional<QString>(u"⌘"_s));
        for (const KeyCapButton *cap : f.caps(u"⌘"_s))
            QVERIFY(cap->isSelected());
        QCOMPARE(f.cardIds(), f.filteredIds(u"⌘"_s));
        QVERIFY(!f.caps(u"⌥"_s).first()->isSelected());

        // The right one clears what the left one selected.
        QTest::mouseClick(f.caps(u"⌘"_s).last(), Qt::LeftButton);
        QVERIFY(!f.page.selectedKey());
        QCOMPARE(f.cardIds(), f.filteredIds());

        // A key no filtered shortcut uses empties the grid.
        f.model().setSearch(u"copy"_s);
        f.click(u"Q"_s);
        QVERIFY(f.cardIds().isEmpty());
        QVERIFY(f.page.matches().isEmpty());
        f.click(u"Q"_s);
        QCOMPARE(f.cardIds(), f.filteredIds());
        QVERIFY(!f.cardIds().isEmpty());
    }

    void exactTokens_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QStringList>("some");
        QTest::newRow("minus sign") << u"−"_s << QStringList{u"zoom-out"_s};
        QTest::newRow("Esc") << u"Esc"_s << QStringList{u"force-quit"_s};
        QTest::newRow("Space") << u"Space"_s << QStringList{u"spotlight"_s};
    }

    // "−" and "Esc" select the shortcuts whose keys hold exactly those tokens.
    void exactTokens()
    {
        QFETCH(QString, token);
        QFETCH(QStringList, some);
        KeyboardFixture f;
        f.click(token);
        QStringList expected;
        for (const Shortcut &shortcut : f.model().filtered()) {
            if (shortcut.keys().contains(token))
                expected.append(shortcut.id());
        }
        QStringList matched;
        for (const Shortcut &shortcut : f.page.matches())
            matched.append(shortcut.id());
        QCOMPARE(matched, expected);
        for (const QString &id : some)
            QVERIFY(matched.contains(id));
        QCOMPARE(f.cardIds(), expected.mid(0, 12));
        // Nothing holds the look-alikes.
        for (const Shortcut &shortcut : f.page.matches()) {
            QVERIFY(!shortcut.keys().contains(u"-"_s));
            QVERIFY(!shortcut.keys().contains(u"\x1b"_s));
        }
    }

    // The star of a card toggles that card's favourite, and the stars follow the model.
    void stars()
    {
        KeyboardFixture f;
        f.page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.page));
        f.click(u"F"_s);
        ShortcutCard *card = f.page.cards().first();
        const Shortcut shortcut = card->shortcut();
        QCOMPARE(shortcut.id(), f.filteredIds(u"F"_s).first());
        QVERIFY(!card->isFavorite());
        QTest::mouseClick(card, Qt::LeftButton, {}, card->starRect().center().toPoint());
        QVERIFY(f.model().favorites().contains(shortcut.id()));
        QVERIFY(f.page.cards().first()->isFavorite());
        f.model().toggleFavorite(shortcut);
        QVERIFY(!f.page.cards().first()->isFavorite());
        // A card whose place now shows another shortcut acts on that one ("copy" is a favourite
        // at first).
        f.click(u"F"_s);
        QCOMPARE(f.page.cards().first()->shortcut().id(), u"copy"_s);
        card = f.page.cards().first();
        QVERIFY(card->isFavorite());
        QTest::mouseClick(card, Qt::LeftButton, {}, card->starRect().center().toPoint());
        QVERIFY(!f.model().favorites().contains(u"copy"_s));
        QVERIFY(!f.model().favorites().contains(shortcut.id()));
    }

    // Czech: the space bar reads "Mezerník", at least 210 wide; the selection keeps the token.
    void czech()
    {
        KeyboardFixture f;
        f.page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.page));
        LibraryFixture::setLanguage(AppLanguage::cs);
        KeyCapButton *space = f.caps(u"Space"_s).first();
        QCOMPARE(space->text(), u"Mezerník"_s);
        QCOMPARE(KeyCapButton::keyLabel(u"Space"_s), u"Mezerník"_s);
        QTRY_VERIFY(space->width() >= KeyCapButton::kSpaceMinWidth);
        QVERIFY(space->width() >= QFontMetrics(space->font()).horizontalAdvance(u"Mezerník"_s));
        QCOMPARE(f.page.intro()->text(), u"Klikni na klávesu a objev všechny zkratky, které ji používají."_s);
        QCOMPARE(VisualKeyboardView::pageTitle(), u"Vizuální klávesnice"_s);
        QTest::mouseClick(space, Qt::LeftButton);
        QCOMPARE(f.page.selectedKey(), std::optional<QString>(u"Space"_s));
        QCOMPARE(f.cardIds(), f.filteredIds(u"Space"_s));
        QCOMPARE(f.page.cards().first()->shortcut().title(),
                 f.model().filtered().at(0).keys().contains(u"Space"_s) ? f.model().filtered().at(0).title()
                                                                        : f.page.matches().first().title());
        LibraryFixture::setLanguage(AppLanguage::en);
        QCOMPARE(space->text(), u"Space"_s);
        QCOMPARE(f.page.intro()->text(), u"Click a key to discover every shortcut that uses it."_s);
    }

    // The caps are buttons: reached with Tab, pressed with Space or Return, and named on the
    // accessibility bus by their label.
    void keyboardAndAccessibility()
    {
        KeyboardFixture f;
        f.page.show();
        QVERIFY(QTest::qWaitForWindowActive(&f.page));
        KeyCapButton *esc = f.caps(u"Esc"_s).first();
        KeyCapButton *one = f.caps(u"1"_s).first();
        QVERIFY(esc->focusPolicy() & Qt::TabFocus);
        esc->setFocus(Qt::TabFocusReason);
        QTest::keyClick(esc, Qt::Key_Space);
        QCOMPARE(f.page.selectedKey(), std::optional<QString>(u"Esc"_s));
        QTest::keyClick(esc, Qt::Key_Tab);
        QTRY_VERIFY(one->hasFocus());
        QTest::keyClick(one, Qt::Key_Return);
        QCOMPARE(f.page.selectedKey(), std::optional<QString>(u"1"_s));
        QTest::keyClick(one, Qt::Key_Enter);
        QVERIFY(!f.page.selectedKey());

        QAccessibleInterface *cap = QAccessible::queryAccessibleInterface(f.caps(u"Space"_s).first());
        QVERIFY(cap);
        QCOMPARE(cap->role(), QAccessible::Button);
        QCOMPARE(cap->text(QAccessible::Name), u"Space"_s);
        LibraryFixture::setLanguage(AppLanguage::cs);
        QCOMPARE(cap->text(QAccessible::Name), u"Mezerník"_s);
        QCOMPARE(QAccessible::queryAccessibleInterface(f.caps(u"−"_s).first())->text(QAccessible::Name),
                 u"−"_s);
    }

    // The look: the accent colour for the selected key, before green for the available ones.
    void capColours()
    {
        KeyboardFixture f;
        f.model().setModifierFilters(filters({u"⌘"_s}));
        f.page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.page));
        f.click(u"S"_s);
        const auto centreLeft = [](KeyCapButton *cap) {
            const QImage image = cap->grab().toImage();
            return image.pixelColor(6, image.height() / 2);
        };
        const QColor selected = centreLeft(f.caps(u"S"_s).first());
        const QColor accent = f.page.palette().color(QPalette::Highlight);
        QVERIFY2(qAbs(selected.hue() - accent.hue()) < 10, qPrintable(selected.name()));
        const QColor available = centreLeft(f.caps(u"A"_s).first());
        QVERIFY2(available.green() > available.red() && available.green() > available.blue(),
                 qPrintable(available.name()));
        QVERIFY(f.caps(u"S"_s).first()->isAvailable());
        const QColor plain = centreLeft(f.caps(u"Fn"_s).first());
        QVERIFY2(!f.caps(u"Fn"_s).first()->isAvailable() && plain.green() <= plain.red() + 8,
                 qPrintable(plain.name()));
    }
};

QTEST_MAIN(TestVisualKeyboard)
#include "tst_visualkeyboard.moc"
