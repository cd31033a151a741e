/*
 * Starts the two imports from a drop-down menu and mirrors the model's state on the button. A
 * chosen item queues a call to the model, and the model's signals lead back to refresh() for the
 * label and enabled state, or to refreshItems() for the item titles. The constructor runs both
 * once, because signals report only later changes.
 */
#include "ui/shell/ImportMenu.h"

#include "model/Localization.h"
#include "ui/common/ButtonText.h"
#include "ui/common/SymbolIcon.h"

#include <QEvent>
#include <QMenu>

ImportMenu::ImportMenu(AppModel &model, QWidget *parent)
    : GlassButton(parent), m_model(model), m_frontmostAction(nullptr), m_allAppsAction(nullptr)
{
    // The items start without text; refreshItems() names them. The menu must be set before
    // refresh() runs, which reaches it through menu().
    auto *menu = new QMenu(this);
    m_frontmostAction = menu->addAction(QString());
    m_allAppsAction = menu->addAction(QString());
    setMenu(menu);
    refreshIcon();

    // Queued, so that choosing an item returns at once and the import starts in a later turn.
    connect(m_frontmostAction, &QAction::triggered, this, [this] {
        // The model is the receiver, so the queued call is dropped if the model is destroyed
        // first.
        QMetaObject::invokeMethod(
            &m_model, [model = &m_model] { model->importFrontmostMenu(); }, Qt::QueuedConnection);
    });
    connect(m_allAppsAction, &QAction::triggered, this, [this] {
        QMetaObject::invokeMethod(
            &m_model, [model = &m_model] { model->importAllRunningApps(); }, Qt::QueuedConnection);
    });
    // The first item names the application that is active when the menu opens.
    connect(menu, &QMenu::aboutToShow, this, &ImportMenu::refreshItems);
    connect(&m_model, &AppModel::isImportingChanged, this, &ImportMenu::refresh);
    connect(&m_model, &AppModel::importProgressChanged, this, &ImportMenu::refresh);
    connect(&m_model, &AppModel::activeAppChanged, this, &ImportMenu::refreshItems);
    connect(&Localization::shared(), &Localization::languageChanged, this, [this] {
        refresh();
        refreshItems();
    });
    refresh();
    refreshItems();
}

// Progress takes precedence over the plain flag: 3 of 12 gives "Importing… (3/12)", and an import
// without progress yet gives "Importing…".
QString ImportMenu::labelText(const std::optional<AppModel::ImportProgress> &progress, bool isImporting)
{
    if (progress) {
        const QString counts =
            QString::number(progress->current) + u'/' + QString::number(progress->total) + u')';
        return tr2(QStringLiteral("Importing… (") + counts, QStringLiteral("Importuji… (") + counts);
    }
    if (isImporting)
        return tr2(QStringLiteral("Importing…"), QStringLiteral("Importuji…"));
    return tr2(QStringLiteral("Import from Menu"), QStringLiteral("Import z menu"));
}

QString ImportMenu::frontmostItemTitle(const QString &activeApp)
{
    return tr2(QStringLiteral("Import from Active App “") + activeApp + u'”',
               QStringLiteral("Import z aktivní aplikace „") + activeApp + u'“');
}

QString ImportMenu::allAppsItemTitle()
{
    return tr2(QStringLiteral("Import from All Running Apps"),
               QStringLiteral("Import ze všech spuštěných aplikací"));
}

void ImportMenu::changeEvent(QEvent *event)
{
    // The icon is made in the palette's text colour, so a new palette needs a new icon.
    if (event->type() == QEvent::PaletteChange)
        refreshIcon();
    GlassButton::changeEvent(event);
}

void ImportMenu::refresh()
{
    setLabel(labelText(m_model.importProgress(), m_model.isImporting()));
    const bool enabled = !m_model.isImporting();
    // Disabling the button does not close a menu that is already open, so an import starting from
    // elsewhere would leave its items within reach.
    if (!enabled)
        menu()->hide();
    setEnabled(enabled);
}

void ImportMenu::refreshItems()
{
    // Menu text treats "&" as a mnemonic mark, and an application's name may contain one, hence
    // ButtonText::literal().
    m_frontmostAction->setText(ButtonText::literal(frontmostItemTitle(m_model.activeApp())));
    m_allAppsAction->setText(ButtonText::literal(allAppsItemTitle()));
}

void ImportMenu::refreshIcon()
{
    setIcon(SymbolIcon::icon(Icons::Symbol::squareAndArrowDown, palette().color(QPalette::ButtonText)));
}
