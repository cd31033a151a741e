/*
 * Walks another application's menu tree depth first and appends a Shortcut for each element that
 * has both a title and a command character. importFromApplication() checks trust, process id and
 * menu bar, then starts one Walk whose visited set, counters and deadline all recursive collect()
 * calls share. Children are collected before their parent's own record is made. An unreadable
 * attribute costs at most its own element or branch, while a spent budget throws and drops
 * everything gathered so far.
 */
#include "app/MenuShortcutImporter.h"

#include "model/Localization.h"
#include "model/ShortcutLimits.h"

#include <QCoreApplication>

namespace {

QString attributeName(const char *name)
{
    return QString::fromLatin1(name);
}

// Without `error` a failed read is not reported, and the caller only sees whether the value holds
// the type it wants.
Accessibility::Value read(Accessibility &accessibility, const Accessibility::ElementRef &element,
                          const char *attribute, Accessibility::Error *error = nullptr)
{
    Accessibility::Value value;
    const Accessibility::Error result =
        accessibility.copyAttributeValue(element, attributeName(attribute), &value);
    if (error)
        *error = result;
    return value;
}

// The pointer leads into `value`, so it is valid only as long as that lives.
const QString *nonEmptyString(const Accessibility::Value &value)
{
    const QString *text = std::get_if<QString>(&value);
    return text && !text->isEmpty() ? text : nullptr;
}

// Counts UTF-16 units at two bytes each: "Save" costs 8, a value that is no string costs 0.
qint64 textBytes(const Accessibility::Value &value)
{
    const QString *text = std::get_if<QString>(&value);
    return text ? qint64(text->size()) * qint64(sizeof(QChar)) : 0;
}

// Each character to its upper case where that is one character ("ß" has none and stays), so that
// one command character stays one key.
QString upperCased(const QString &character)
{
    QString result;
    // Goes by code point, so a character stored as a surrogate pair is not split.
    for (const char32_t c : character.toUcs4()) {
        const char32_t upper = QChar::toUpper(c);
        result.append(QString::fromUcs4(&upper, 1));
    }
    return result;
}

}  // namespace

void MenuShortcutImporter::Walk::check() const
{
    // Landing exactly on a limit still passes: with the default budget 100000 fetches are fine and
    // 100001 throw.
    if (fetches > budget.fetches || textBytes > budget.textBytes ||
        std::chrono::steady_clock::now() > deadline)
        throw MenuImportError(MenuImportError::menu);
}

QList<Shortcut> MenuShortcutImporter::importFromApplication(Accessibility &accessibility, qint32 pid,
                                                            const QString &appName)
{
    return importFromApplication(accessibility, pid, appName, MenuReadBudget());
}

QList<Shortcut> MenuShortcutImporter::importFromApplication(Accessibility &accessibility, qint32 pid,
                                                            const QString &appName,
                                                            const MenuReadBudget &budget)
{
    if (!accessibility.isProcessTrusted()) {
        accessibility.isProcessTrustedWithOptions(
            {{attributeName(Accessibility::kTrustedCheckOptionPrompt), true}});
        throw MenuImportError(MenuImportError::permission);
    }
    if (pid == qint32(QCoreApplication::applicationPid()))
        throw MenuImportError(MenuImportError::application);

    const Accessibility::ElementRef application = accessibility.createApplication(pid);
    Accessibility::Error error = Accessibility::Error::failure;
    const Accessibility::Value menuBar =
        read(accessibility, application, Accessibility::kMenuBarAttribute, &error);
    const Accessibility::ElementRef *menuBarElement = std::get_if<Accessibility::ElementRef>(&menuBar);
    // A successful answer that carries a null element counts as no menu bar too.
    if (error != Accessibility::Error::success || !menuBarElement || !*menuBarElement)
        throw MenuImportError(MenuImportError::menu);

    QList<Shortcut> result;
    // No record could carry a longer name.
    if (!ShortcutLimits::fitsText(appName, ShortcutLimits::kAppNameLength))
        return result;
    Walk walk;
    walk.budget = budget;
    // The clock starts here, so the trust check and the menu bar read above do not count against
    // it.
    walk.deadline = std::chrono::steady_clock::now() + budget.deadline;
    collect(accessibility, *menuBarElement, appName, result, walk, 0);
    return result;
}

void MenuShortcutImporter::collect(Accessibility &accessibility, const Accessibility::ElementRef &element,
                                   const QString &appName, QList<Shortcut> &into, Walk &walk, int depth)
{
    // A well-formed tree never repeats an element, so skipping repeats changes nothing there.
    if (!element || depth > kMaxDepth || walk.elements >= kMaxElements)
        return;
    const QByteArray identity = element->identity();
    if (walk.visited.contains(identity))
        return;
    // Marked before the children are walked, so a child that leads back here ends the cycle.
    walk.visited.insert(identity);
    ++walk.elements;
    walk.check();

    Accessibility::Error error = Accessibility::Error::failure;
    const Accessibility::Value children =
        read(accessibility, element, Accessibility::kChildrenAttribute, &error);
    // When the children cannot be read, the element is treated as a leaf and its own title and
    // shortcut are still tried.
    if (error == Accessibility::Error::success) {
        if (const auto *elements = std::get_if<QList<Accessibility::ElementRef>>(&children)) {
            // Each child handed out costs a fetch, also one that is walked already.
            walk.fetches += elements->size();
            walk.check();
            for (const Accessibility::ElementRef &child : *elements)
                collect(accessibility, child, appName, into, walk, depth + 1);
        }
    }

    const Accessibility::Value title = read(accessibility, element, Accessibility::kTitleAttribute);
    const Accessibility::Value cmdChar =
        read(accessibility, element, Accessibility::kMenuItemCmdCharAttribute);
    const Accessibility::Value modifiers =
        read(accessibility, element, Accessibility::kMenuItemCmdModifiersAttribute);
    // Charged after the reads, so one long text can pass the limit before the check notices.
    walk.textBytes += textBytes(title) + textBytes(cmdChar);
    walk.check();

    const QString *titleText = nonEmptyString(title);
    const QString *character = nonEmptyString(cmdChar);
    if (!titleText || !character)
        return;
    // A record the store would not keep is not made; its fields are not even put together.
    if (!ShortcutLimits::fitsText(*titleText, ShortcutLimits::kTitleLength) ||
        !ShortcutLimits::fitsText(*character, ShortcutLimits::kKeyTokenLength))
        return;

    QStringList keys;
    // The command key is implied unless its "no command" bit is set, and a missing mask means
    // command alone. With only the shift bit set, the character "s" gives the keys ⇧, ⌘, S. Keep
    // the order fixed, as the joined keys become part of the record's id.
    if (const qint64 *mask = std::get_if<qint64>(&modifiers)) {
        if (*mask & Accessibility::menuItemModifierControl)
            keys.append(QStringLiteral("⌃"));
        if (*mask & Accessibility::menuItemModifierOption)
            keys.append(QStringLiteral("⌥"));
        if (*mask & Accessibility::menuItemModifierShift)
            keys.append(QStringLiteral("⇧"));
        if (!(*mask & Accessibility::menuItemModifierNoCommand))
            keys.append(QStringLiteral("⌘"));
    } else {
        keys.append(QStringLiteral("⌘"));
    }
    keys.append(upperCased(*character));

    // The detail keeps the language current when this item is read.
    const QString detail = Localization::shared().isEnglish()
                               ? QStringLiteral("Imported from ") + appName + QStringLiteral("'s menu.")
                               : QStringLiteral("Importováno z menu aplikace ") + appName + u'.';
    // The id joins name, title and keys, as in "menu-Editor-Save-⇧⌘S", so items with equal title
    // and keys get equal ids. When bounded() returns no record, the item is left out and the walk
    // goes on.
    if (std::optional<Shortcut> record = Shortcut::bounded(
            QStringLiteral("menu-") + appName + u'-' + *titleText + u'-' + keys.join(QString()), *titleText,
            keys, Shortcut::Category::zaklady, {appName}, detail))
        into.append(std::move(*record));
}
