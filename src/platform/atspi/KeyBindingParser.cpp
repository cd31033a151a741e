#include "platform/atspi/KeyBindingParser.h"

#include <QList>

#include <xkbcommon/xkbcommon.h>

namespace {

constexpr int kSuper = 1 << 16;  // internal only: removed again when the number is built

struct NamedModifier
{
    const char *name;
    int modifier;
};

// Toolkit names of the modifiers, including the localized labels that GTK and Qt write.
constexpr NamedModifier kModifierNames[] = {
    {"ctrl", KeyBindingParser::kControl},
    {"control", KeyBindingParser::kControl},
    {"ctl", KeyBindingParser::kControl},
    {"primary", KeyBindingParser::kControl},
    {"strg", KeyBindingParser::kControl},
    {"shift", KeyBindingParser::kShift},
    {"shft", KeyBindingParser::kShift},
    {"umschalt", KeyBindingParser::kShift},
    {"maj", KeyBindingParser::kShift},
    {"alt", KeyBindingParser::kAlt},
    {"mod1", KeyBindingParser::kAlt},
    {"meta", kSuper},
    {"super", kSuper},
    {"mod4", kSuper},
    {"win", kSuper},
};

bool isSingleCharacter(QStringView key)
{
    if (key.size() == 1)
        return !key.front().isSurrogate();
    return key.size() == 2 && key[0].isHighSurrogate() && key[1].isLowSurrogate();
}

// Control characters, white space and no character at all give no command character.
std::optional<QString> usableCharacter(char32_t code)
{
    if (code == 0 || !QChar::isPrint(code) || QChar::isSpace(code))
        return std::nullopt;
    return QString::fromUcs4(&code, 1);
}

int finishedModifiers(int modifiers)
{
    if (modifiers & kSuper)
        return modifiers & ~kSuper;
    return modifiers | KeyBindingParser::kNoCommand;
}

}  // namespace

std::optional<KeyBindingParser::CommandKey> KeyBindingParser::parse(const QString &binding,
                                                                    const QString &title)
{
    if (binding.isEmpty())
        return std::nullopt;

    // GTK: "mnemonic;path;accelerator". Qt never writes a mnemonic field, and the first field of a
    // Qt binding that holds two semicolons ("Ctrl+;, Ctrl+;") carries a "+".
    const QList<QStringView> fields = QStringView(binding).split(u';');
    if (fields.size() >= 3 && !fields[0].contains(u'+')) {
        const qsizetype acceleratorStart = fields[0].size() + fields[1].size() + 2;
        return parseGtkAccelerator(binding.mid(acceleratorStart));
    }

    // Qt separates chords with ", "; a chord that is a comma key has no space after it.
    if (binding.contains(QLatin1String(", ")))
        return std::nullopt;
    std::optional<CommandKey> key = parseLabel(binding);
    // Qt gives an item without a shortcut its mnemonic, Alt plus a character of its title.
    if (key && key->modifiers == (kAlt | kNoCommand) && title.contains(key->character, Qt::CaseInsensitive))
        return std::nullopt;
    return key;
}

std::optional<KeyBindingParser::CommandKey> KeyBindingParser::parseGtkAccelerator(const QString &accelerator)
{
    if (accelerator.isEmpty())
        return std::nullopt;
    if (!accelerator.startsWith(u'<'))
        return parseLabel(accelerator);

    int modifiers = 0;
    QStringView rest(accelerator);
    while (rest.startsWith(u'<')) {
        const qsizetype end = rest.indexOf(u'>');
        if (end < 0)
            return std::nullopt;
        const QStringView name = rest.mid(1, end - 1);
        rest = rest.mid(end + 1);
        if (name.compare(QLatin1String("release"), Qt::CaseInsensitive) == 0)
            continue;
        const std::optional<int> modifier = modifierFromName(name);
        if (!modifier)
            return std::nullopt;
        modifiers |= *modifier;
    }
    const std::optional<QString> character = characterFromKeyName(rest);
    if (!character)
        return std::nullopt;
    return CommandKey{*character, finishedModifiers(modifiers)};
}

std::optional<KeyBindingParser::CommandKey> KeyBindingParser::parseLabel(const QString &label)
{
    QStringView modifierPart;
    QStringView key;
    if (label == u"+") {
        key = QStringView(label);
    } else if (label.endsWith(QLatin1String("++"))) {
        key = QStringView(label).right(1);
        modifierPart = QStringView(label).chopped(2);
    } else {
        const qsizetype separator = label.lastIndexOf(u'+');
        key = QStringView(label).mid(separator + 1);
        if (separator >= 0)
            modifierPart = QStringView(label).left(separator);
    }
    if (key.isEmpty())
        return std::nullopt;

    int modifiers = 0;
    if (!modifierPart.isEmpty()) {
        for (const QStringView name : modifierPart.split(u'+')) {
            const std::optional<int> modifier = modifierFromName(name.trimmed());
            if (!modifier)
                return std::nullopt;
            modifiers |= *modifier;
        }
    }
    const std::optional<QString> character = characterFromKeyName(key);
    if (!character)
        return std::nullopt;
    return CommandKey{*character, finishedModifiers(modifiers)};
}

std::optional<int> KeyBindingParser::modifierFromName(QStringView name)
{
    for (const NamedModifier &entry : kModifierNames) {
        if (name.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
            return entry.modifier;
    }
    return std::nullopt;
}

std::optional<QString> KeyBindingParser::characterFromKeyName(QStringView name)
{
    if (isSingleCharacter(name))
        return usableCharacter(name.size() == 2 ? QChar::surrogateToUcs4(name[0], name[1])
                                                : name[0].unicode());
    // GTK writes keys by their names ("plus", "KP_Add", "udiaeresis"): read them as the keyboard
    // would type them.
    if (name.contains(QChar(0)))
        return std::nullopt;
    const QByteArray keyName = name.toUtf8();
    xkb_keysym_t symbol = xkb_keysym_from_name(keyName.constData(), XKB_KEYSYM_NO_FLAGS);
    if (symbol == XKB_KEY_NoSymbol)
        symbol = xkb_keysym_from_name(keyName.constData(), XKB_KEYSYM_CASE_INSENSITIVE);
    if (symbol == XKB_KEY_NoSymbol)
        return std::nullopt;
    return usableCharacter(xkb_keysym_to_utf32(symbol));
}
