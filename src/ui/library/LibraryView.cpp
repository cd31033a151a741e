/*
 * Builds the library page as one column and keeps it in step with the model. Each model signal
 * leads to one refresh method that reads the current state again, so no copy of the results is
 * kept here. The grid and the empty state share the remaining space, and refreshResults() shows
 * exactly one of them. Clicks on favourites go to the model, and the grid learns the outcome from
 * favoritesChanged.
 */
#include "ui/library/LibraryView.h"

#include "model/AppModel.h"
#include "model/Localization.h"
#include "ui/common/SymbolView.h"
#include "ui/common/Theme.h"
#include "ui/library/ModifierFilterBar.h"
#include "ui/library/ShortcutGrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

// Members are initialised in the order the header declares them: the import row and the empty
// state must come before the labels that take them as parents.
LibraryView::LibraryView(AppModel &model, QWidget *parent)
    : QWidget(parent),
      m_model(model),
      m_filterBar(new ModifierFilterBar(model, this)),
      m_importRow(new QWidget(this)),
      m_importLabel(Theme::plainLabel(Theme::caption(), m_importRow, Theme::secondary(this))),
      m_emptyState(new QWidget(this)),
      m_emptyTitle(Theme::plainLabel(Theme::font(17, QFont::Bold), m_emptyState, Theme::primary(this))),
      m_emptyDescription(Theme::plainLabel(Theme::body(), m_emptyState, Theme::secondary(this))),
      m_grid(new ShortcutGrid(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(m_filterBar);

    auto *importRow = new QHBoxLayout(m_importRow);
    importRow->setContentsMargins(22, 0, 22, 0);
    importRow->setSpacing(5);
    importRow->addWidget(new SymbolView(Icons::Symbol::checkmarkCircleFill, 11, m_importRow), 0,
                         Qt::AlignTop);
    // A long message wraps, and the top alignment keeps the check mark beside its first line.
    m_importLabel->setWordWrap(true);
    importRow->addWidget(m_importLabel, 1);
    column->addWidget(m_importRow);

    auto *empty = new QVBoxLayout(m_emptyState);
    empty->setSpacing(8);
    empty->addStretch(1);
    auto *emptySymbol = new SymbolView(Icons::Symbol::keyboardBadgeEllipsis, 44, m_emptyState);
    empty->addWidget(emptySymbol, 0, Qt::AlignHCenter);
    empty->addSpacing(6);
    m_emptyTitle->setAlignment(Qt::AlignHCenter);
    m_emptyDescription->setAlignment(Qt::AlignHCenter);
    m_emptyDescription->setWordWrap(true);
    empty->addWidget(m_emptyTitle);
    empty->addWidget(m_emptyDescription);
    empty->addStretch(1);
    column->addWidget(m_emptyState, 1);

    column->addWidget(m_grid, 1);

    // The grid does not change its own favourites here; it is handed the model's set now and again
    // after each favoritesChanged.
    m_grid->setToggleFavorite([this](const Shortcut &shortcut) { m_model.toggleFavorite(shortcut); });
    m_grid->setFavorites(m_model.favorites());
    connect(&m_model, &AppModel::resultsChanged, this, &LibraryView::refreshResults);
    connect(&m_model, &AppModel::favoritesChanged, this,
            [this] { m_grid->setFavorites(m_model.favorites()); });
    connect(&m_model, &AppModel::importMessageChanged, this, &LibraryView::refreshImportMessage);
    connect(&Localization::shared(), &Localization::languageChanged, this, &LibraryView::retranslate);
    // The signals report only later changes, so the texts, the message row and the results are
    // filled once by hand.
    retranslate();
    refreshImportMessage();
    refreshResults();
}

void LibraryView::refreshResults()
{
    // The list is fetched once, so the grid and the two visibility switches act on the same
    // results.
    const QList<Shortcut> shortcuts = m_model.filtered();
    m_grid->setShortcuts(shortcuts);
    m_emptyState->setVisible(shortcuts.isEmpty());
    m_grid->setVisible(!shortcuts.isEmpty());
}

void LibraryView::refreshImportMessage()
{
    const std::optional<QString> &message = m_model.importMessage();
    // The same check mark stands before every message, a failure's too.
    m_importRow->setVisible(message.has_value());
    // Without a message the row is hidden and its label emptied; a message that is an empty string
    // would still show the row.
    m_importLabel->setText(message.value_or(QString()));
}

void LibraryView::retranslate()
{
    m_emptyTitle->setText(
        tr2(QStringLiteral("No matching shortcut"), QStringLiteral("Žádná odpovídající zkratka")));
    m_emptyDescription->setText(tr2(QStringLiteral("Clear a filter or change your search."),
                                    QStringLiteral("Zrušte některý filtr nebo změňte hledání.")));
}
