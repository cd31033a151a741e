#pragma once

#include "app/MenuImportError.h"
#include "model/Shortcut.h"
#include "platform/Accessibility.h"

#include <QList>
#include <QSet>
#include <QString>

#include <chrono>

/// What one application's read may cost: fetches of elements (every child an answer hands out is
/// one, whether the walk visits it or not), text read, and time. Past any of them the read ends
/// with MenuImportError::menu. Far beyond any real menu.
struct MenuReadBudget
{
    qint64 fetches = 100000;
    qint64 textBytes = 8 * 1024 * 1024;
    /// The walk looks at the clock between reads; one read of the accessibility layer has its
    /// own bound, so the whole read ends within about this plus that.
    std::chrono::milliseconds deadline{5000};
};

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

    /// The records in walk order; an empty list is no error. An item whose record would be beyond
    /// ShortcutLimits is left out.
    /// Throws MenuImportError: `permission` when accessibility is not trusted (and asks for the
    /// prompt), `application` for our own process, `menu` when there is no menu bar to read or
    /// the read went past its budget.
    static QList<Shortcut> importFromApplication(Accessibility &accessibility, qint32 pid,
                                                 const QString &appName);
    static QList<Shortcut> importFromApplication(Accessibility &accessibility, qint32 pid,
                                                 const QString &appName, const MenuReadBudget &budget);

private:
    struct Walk
    {
        MenuReadBudget budget;
        std::chrono::steady_clock::time_point deadline;
        QSet<QByteArray> visited;
        int elements = 0;
        qint64 fetches = 0;
        qint64 textBytes = 0;

        /// Throws `menu` once the read is past its budget.
        void check() const;
    };

    static void collect(Accessibility &accessibility, const Accessibility::ElementRef &element,
                        const QString &appName, QList<Shortcut> &into, Walk &walk, int depth);
};
