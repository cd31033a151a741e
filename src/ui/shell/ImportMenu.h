#pragma once

#include "model/AppModel.h"
#include "ui/common/GlassButton.h"

#include <optional>

class QAction;

/// The top bar's drop-down button that starts the two menu imports; its label follows their
/// progress, and it cannot be opened while one runs. The import's result is the library page's to
/// show.
class ImportMenu : public GlassButton
{
    Q_OBJECT

public:
    explicit ImportMenu(AppModel &model, QWidget *parent = nullptr);

    /// The button's text for the state, in the current UI language.
    static QString labelText(const std::optional<AppModel::ImportProgress> &progress, bool isImporting);
    /// The first item's title for the active application's name, in the current UI language.
    static QString frontmostItemTitle(const QString &activeApp);
    static QString allAppsItemTitle();

    QAction *frontmostAction() const { return m_frontmostAction; }
    QAction *allAppsAction() const { return m_allAppsAction; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void refresh();
    void refreshItems();
    void refreshIcon();

    AppModel &m_model;
    QAction *m_frontmostAction;
    QAction *m_allAppsAction;
};
