#pragma once

#include "app/MenuImportError.h"
#include "model/Shortcut.h"
#include "platform/Accessibility.h"

#include <QList>
#include <QSet>
#include <QString>

/// Reads the menu bar of another running application and turns each menu item that has a
/// keyboard shortcut into a Shortcut record. Synchronous and safe on any thread; it blocks while
/// the application answers, so run it off the main thread (best as a job of the accessibility
/// layer, whose reads then cost no hand-over).
class MenuShortcutImporter
{
public:
    /// Another process's tree may be cyclic or endless: deeper elements are not walked.
    static constexpr int kMaxDepth = 64;
    /// And no more than this many elements are walked in one read.
    static constexpr int kMaxElements = 50000;

    /// The records in walk order; an empty list is no error.
    /// Throws MenuImportError: `permission` when accessibility is not trusted (and asks for the
    /// prompt), `application` for our own process, `menu` when there is no menu bar to read.
    static QList<Shortcut> importFromApplication(Accessibility &accessibility, qint32 pid,
                                                 const QString &appName);

private:
    struct Walk
    {
        QSet<QByteArray> visited;
        int elements = 0;
    };

    static void collect(Accessibility &accessibility, const Accessibility::ElementRef &element,
                        const QString &appName, QList<Shortcut> &into, Walk &walk, int depth);
};
