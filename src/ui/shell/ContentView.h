#pragma once

#include "model/SidebarSelection.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <optional>

class Accessibility;
class AppBackdrop;
class AppModel;
class Clock;
class FileDialogs;
class KeyboardLayout;
class Preferences;
class GlassButton;
class ImportMenu;
class LibraryView;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class SearchField;
class SidebarRow;
class SymbolButton;
class UpdateChecker;

/// The library window's content: the sidebar that picks the page, a divider, and the main column
/// of top bar, update banner and page. It owns the window's one sheet slot and opens onboarding
/// by itself the first time it is ever shown. Follows the model and the UI language live.
class ContentView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMinimumWidth = 980;
    static constexpr int kMinimumHeight = 650;
    static constexpr int kSidebarWidth = 230;
    static constexpr int kTopBarHeight = 66;
    static constexpr const char *kHasSeenOnboardingKey = "hasSeenOnboarding";

    /// What the sheet slot presents.
    enum class AppSheet { settings, add, onboarding };
    static QString rawValue(AppSheet sheet);
    static std::optional<AppSheet> sheetFromRawValue(const QString &raw);

    /// Both must outlive the view.
    /// What the pages and sheets need of the platform; each must outlive the view.
    struct Services
    {
        FileDialogs &fileDialogs;
        Accessibility &accessibility;
        Preferences &preferences;
        Clock &clock;
        KeyboardLayout &keyboardLayout;
    };

    ContentView(AppModel &model, UpdateChecker &updateChecker, Services services, QWidget *parent = nullptr);
    ~ContentView() override;

    /// The title of the page for a selection, in the current UI language.
    static QString pageTitle(SidebarSelection selection);

    std::optional<AppSheet> sheet() const { return m_sheet; }
    /// Presents the sheet on the window, modal to it alone; none dismisses the one shown.
    void setSheet(std::optional<AppSheet> sheet);
    /// The sheet's window while one is shown.
    QDialog *sheetWindow() const { return m_sheetWindow; }

    const QList<SidebarRow *> &rows() const { return m_rows; }
    SidebarRow *row(SidebarSelection selection) const;
    SymbolButton *addCustomButton() const { return m_addButton; }
    SymbolButton *settingsButton() const { return m_settingsButton; }
    QLabel *pageTitleLabel() const { return m_pageTitle; }
    QList<QLabel *> sectionHeadings() const { return m_sections; }
    QLabel *tagline() const { return m_tagline; }
    GlassButton *activeAppButton() const { return m_activeAppButton; }
    ImportMenu *importMenu() const { return m_importMenu; }
    SearchField *searchField() const { return m_searchField; }
    /// Holds the update banner; shown only while an update is available.
    QWidget *bannerSlot() const { return m_bannerSlot; }
    /// The page shown now.
    QWidget *page() const { return m_page; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *makeSidebar();
    QWidget *makeTopBar();
    QLabel *addSection(QVBoxLayout *column, QWidget *parent, bool spaced);
    void retranslate();
    void refreshSelection();
    void refreshActiveApp();
    void showPageForSelection();
    QDialog *makeSheet(AppSheet sheet);
    QWidget *makePage(SidebarSelection selection);

    AppModel &m_model;
    UpdateChecker &m_updateChecker;
    Services m_services;
    AppBackdrop *m_backdrop = nullptr;
    QScrollArea *m_sidebarScroller = nullptr;
    QList<SidebarRow *> m_rows;
    QList<QLabel *> m_sections;
    QLabel *m_productName = nullptr;
    QLabel *m_tagline = nullptr;
    SymbolButton *m_addButton = nullptr;
    SymbolButton *m_settingsButton = nullptr;
    QLabel *m_pageTitle = nullptr;
    GlassButton *m_activeAppButton = nullptr;
    ImportMenu *m_importMenu = nullptr;
    SearchField *m_searchField = nullptr;
    QWidget *m_bannerSlot = nullptr;
    QVBoxLayout *m_pageArea = nullptr;
    LibraryView *m_libraryView = nullptr;
    QWidget *m_page = nullptr;
    std::optional<SidebarSelection::Kind> m_pageKind;
    std::optional<AppSheet> m_sheet;
    QPointer<QDialog> m_sheetWindow;
};
