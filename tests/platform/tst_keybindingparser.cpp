/*
 * Feeds key binding strings in the Qt and GTK 3 forms, each with the title of its item, to
 * KeyBindingParser::parse and checks the character and modifiers that come back, or that nothing
 * does. One data function builds the whole table through two small lambdas, and one test function
 * runs once per row. The rows share no state, so their order doesn't matter. Many come in near
 * pairs, where one accepted and one rejected string mark a boundary between them.
 */
#include "platform/atspi/KeyBindingParser.h"

#include <QTest>

class TestKeyBindingParser : public QObject
{
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("binding");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("hasKey");
        QTest::addColumn<QString>("character");
        QTest::addColumn<int>("modifiers");

        const int ctrl = KeyBindingParser::kControl;
        const int shift = KeyBindingParser::kShift;
        const int alt = KeyBindingParser::kAlt;
        // Set whenever the command modifier is absent: Ctrl+N gives kControl | kNoCommand, while
        // Meta+Alt+X gives kAlt alone.
        const int noCommand = KeyBindingParser::kNoCommand;
        // Adds a row that must yield a key. Names are decoded as UTF-8 because some bindings and
        // titles go beyond ASCII.
        auto key = [](const char *name, const char *binding, const char *title, const QString &character,
                      int modifiers) {
            QTest::newRow(name) << QString::fromUtf8(binding) << QString::fromUtf8(title) << true << character
                                << modifiers;
        };
        // Adds a row that must yield no key. The last two values only fill their columns and are
        // never compared.
        auto none = [](const char *name, const char *binding, const char *title) {
            QTest::newRow(name) << QString::fromUtf8(binding) << QString::fromUtf8(title) << false
                                << QString() << 0;
        };

        // Qt
        key("qt ctrl", "Ctrl+N", "New", "N", ctrl | noCommand);
        key("qt ctrl shift", "Ctrl+Shift+S", "Save As…", "S", ctrl | shift | noCommand);
        key("qt ctrl alt", "Ctrl+Alt+R", "Clear Recent", "R", ctrl | alt | noCommand);
        // Plus is both separator and key: the first one ends "Ctrl", the second is the key itself.
        // "Ctrl+" further down has no second plus and so no key.
        key("qt plus key", "Ctrl++", "Zoom In", "+", ctrl | noCommand);
        key("qt minus key", "Ctrl+-", "Zoom Out", "-", ctrl | noCommand);
        key("qt comma key", "Ctrl+,", "Settings", ",", ctrl | noCommand);
        key("qt shifted plus", "Ctrl+Shift++", "Bigger", "+", ctrl | shift | noCommand);
        key("qt meta is command", "Meta+Alt+X", "Exchange", "X", alt);
        key("qt bare key", "Q", "Quit", "Q", noCommand);
        key("qt plus alone", "+", "Add", "+", noCommand);
        // Modifier names are also understood in translation, here German.
        key("qt localized", "Strg+Umschalt+S", "Speichern unter", "S", ctrl | shift | noCommand);
        // Alt with a character counts as a shortcut only if the title lacks that character. "Close
        // Window" has no X, so this is a key; "File" contains the F of Alt+F, so that row gives
        // none.
        key("qt alt not in title", "Alt+X", "Close Window", "X", alt | noCommand);
        key("qt non-latin key", "Ctrl+Č", "Čeština", "Č", ctrl | noCommand);
        none("qt empty", "", "Print Preview");
        // A sequence of two chords can't be expressed as one character with modifiers, so it is
        // refused whole instead of cut to its first chord.
        none("qt two chords", "Ctrl+K, Ctrl+C", "Comment Block");
        none("qt function key", "F11", "Full Screen");
        none("qt named key", "Ctrl+Del", "Delete Line");
        none("qt space", "Ctrl+Space", "Complete");
        none("qt mnemonic stand-in", "Alt+F", "File");
        // The title is searched without regard to case: "Open Recent" has only a capital R.
        none("qt mnemonic stand-in lower case", "Alt+r", "Open Recent");
        none("qt mnemonic stand-in digit", "Alt+2", "Window 2");
        // An unknown modifier rejects the binding; ignoring it would report a plain K.
        none("qt unknown modifier", "Hyper+K", "Kill");
        none("qt modifiers only", "Ctrl+", "Nothing");

        // GTK 3
        key("gtk primary", "n;<Alt>f:n;<Primary>n", "New", "n", ctrl | noCommand);
        // The GTK form has three fields separated by semicolons, and the shortcut is the last.
        // From "s;<Alt>f:s;<Control>s" only "<Control>s" counts.
        key("gtk control", "s;<Alt>f:s;<Control>s", "Save", "s", ctrl | noCommand);
        key("gtk primary shift", "a;<Alt>f:a;<Primary><Shift>s", "Save As...", "s", ctrl | shift | noCommand);
        key("gtk key name", "i;<Alt>v:i;<Primary>plus", "Zoom In", "+", ctrl | noCommand);
        key("gtk minus name", "o;<Alt>v:o;<Primary>minus", "Zoom Out", "-", ctrl | noCommand);
        key("gtk period name", ";;<Control>period", "Next", ".", ctrl | noCommand);
        key("gtk comma name", ";;<Primary>comma", "Preferences", ",", ctrl | noCommand);
        // Super is the command modifier here, so no flag remains and the value is 0.
        key("gtk super", ";;<Super>e", "Explore", "e", 0);
        // Unlike Qt's Alt+F, this is a key although "Exit" contains an x: the mnemonic has its own
        // field, so Alt in the last field is a real shortcut.
        key("gtk alt", "x;<Alt>f:x;<Alt>x", "Exit", "x", alt | noCommand);
        // The last field may also be a label in the plus-separated form, with translated
        // modifiers.
        key("gtk label", "n;<Alt>f:n;Strg+N", "Neu", "N", ctrl | noCommand);
        key("gtk label shift first", ";;Shift+Ctrl+S", "Save As", "S", ctrl | shift | noCommand);
        key("gtk keypad name", ";;<Primary>KP_Add", "Zoom In", "+", ctrl | noCommand);
        key("gtk keypad digit", ";;<Alt>KP_1", "Tab 1", "1", alt | noCommand);
        key("gtk equal name", ";;<Primary>equal", "Reset Zoom", "=", ctrl | noCommand);
        key("gtk letter beyond ascii", ";;<Primary>udiaeresis", "Übersicht", "ü", ctrl | noCommand);
        // Case matters where two names differ only by it: Udiaeresis must give Ü, not ü. PLUS
        // below is still found as plus, so an exact match has to go before one that ignores case.
        key("gtk capital beyond ascii", ";;<Primary><Shift>Udiaeresis", "Übersicht", "Ü",
            ctrl | shift | noCommand);
        key("gtk czech letter", ";;<Primary>ecaron", "Úpravy", "ě", ctrl | noCommand);
        key("gtk cyrillic letter", ";;<Primary>Cyrillic_ef", "Файл", "ф", ctrl | noCommand);
        // U followed by hexadecimal digits names a code point directly: 20AC is the euro sign.
        key("gtk unicode key name", ";;<Primary>U20AC", "Currency", "€", ctrl | noCommand);
        key("gtk name in other case", ";;<Primary>PLUS", "Zoom In", "+", ctrl | noCommand);
        key("gtk single non-latin character", ";;<Primary>ж", "Жирный", "ж", ctrl | noCommand);
        // This character takes two UTF-16 units in a QString, so a test for length 1 would wrongly
        // refuse it.
        key("gtk character beyond the basic plane", ";;<Primary>𝄞", "Music", "𝄞", ctrl | noCommand);
        none("gtk space name", ";;<Primary>space", "Complete");
        none("gtk keypad space", ";;<Primary>KP_Space", "Complete");
        none("gtk tab name", ";;<Primary>Tab", "Next Tab");
        none("gtk return name", ";;<Primary>Return", "Send");
        none("gtk backspace name", ";;<Alt>BackSpace", "Undo");
        none("gtk escape name", ";;<Primary>Escape", "Cancel");
        none("gtk keypad enter", ";;<Primary>KP_Enter", "Send");
        none("gtk unknown key name", ";;<Primary>NoSuchKey", "Nothing");
        none("gtk control character", ";;<Primary>\t", "Tabulator");
        // The last field is empty, so the Alt+F in the first two opens a menu and is no shortcut.
        none("gtk top-level menu", "<Alt>f;<Alt>f;", "File");
        none("gtk mnemonic only", "t;<Alt>f:t;", "Statistics...");
        none("gtk function key", ";;F11", "Full Screen");
        none("gtk named key", "d;<Alt>e:d;<Primary>Delete", "Delete");
        none("gtk unknown modifier", ";;<Hyper>k", "Kill");
        none("gtk unclosed modifier", ";;<Primary", "Broken");
        // Built by hand because the lambdas take C strings, which would end at the zero character.
        // A parser that stopped there too would read "plus" and report a key.
        QTest::newRow("gtk name with a zero character")
            << QStringLiteral(";;<Primary>plus") + QChar(0) + QStringLiteral("x") << QStringLiteral("Broken")
            << false << QString() << 0;
    }

    void parse()
    {
        QFETCH(QString, binding);
        QFETCH(QString, title);
        QFETCH(bool, hasKey);
        QFETCH(QString, character);
        QFETCH(int, modifiers);

        const std::optional<KeyBindingParser::CommandKey> key = KeyBindingParser::parse(binding, title);
        QCOMPARE(key.has_value(), hasKey);
        // Rows without a key stop at the check above, so the empty optional is never dereferenced.
        if (hasKey) {
            QCOMPARE(key->character, character);
            QCOMPARE(key->modifiers, modifiers);
        }
    }
};

// Parsing needs no application object, so none is created.
QTEST_APPLESS_MAIN(TestKeyBindingParser)
#include "tst_keybindingparser.moc"
