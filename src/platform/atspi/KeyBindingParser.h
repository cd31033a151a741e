#pragma once

#include <QString>

#include <optional>

/// Reads the key binding that a toolkit publishes for a menu item over the accessibility bus and
/// turns it into a menu item's command character and modifier number.
///
/// Qt writes `Ctrl+Shift+S`, `Ctrl++`, `Ctrl+,`, `F11` or two chords (`Ctrl+K, Ctrl+C`), and for an
/// item without a shortcut its mnemonic (`Alt+F`). GTK 3 writes `mnemonic;path;accelerator`, the
/// accelerator as `<Primary><Shift>s` or as a localized label (`Strg+N`).
class KeyBindingParser
{
public:
    /// Modifier bits, as a menu item's command modifiers read them.
    static constexpr int kShift = 1;
    static constexpr int kAlt = 2;
    static constexpr int kControl = 4;
    /// Set when Super (the Command key) is not part of the shortcut.
    static constexpr int kNoCommand = 8;

    struct CommandKey
    {
        /// One character, as the toolkit wrote it (not upper-cased).
        QString character;
        int modifiers = kNoCommand;

        friend bool operator==(const CommandKey &, const CommandKey &) = default;
    };

    /// The command key of a menu item whose binding is `binding` and whose title is `title`. A key
    /// written by its name (`plus`, `KP_Add`, `udiaeresis`) is the character it types. None for an
    /// empty binding, a key that types no character or a control character or white space (F11,
    /// Delete, space), two chords, an unknown modifier, or Qt's mnemonic stand-in (Alt plus a
    /// character of the title).
    static std::optional<CommandKey> parse(const QString &binding, const QString &title);

private:
    static std::optional<CommandKey> parseGtkAccelerator(const QString &accelerator);
    static std::optional<CommandKey> parseLabel(const QString &label);
    static std::optional<int> modifierFromName(QStringView name);
    static std::optional<QString> characterFromKeyName(QStringView name);
};
