#pragma once

#include "model/Shortcut.h"
#include "ui/shell/sheets/Sheet.h"

#include <QList>

#include <optional>

class Accessibility;
class AppModel;
class FileDialogs;
class GroupBox;
class KeyCaps;
class LanguageControl;
class PlainButton;
class QCheckBox;
class QLabel;
class QMessageBox;
class QPushButton;
class QScrollArea;
class SymbolView;

/// The settings sheet: the UI language, the three behaviour settings, the request for
/// accessibility access, the backup, the user's custom shortcuts with their conflicts, and the
/// version. Every control reads and writes the model or the language; the sheet keeps only the
/// text of a failed launch-at-login change and the backup's status line. Made for each
/// presentation, so that both start absent.
class SettingsView : public Sheet
{
    Q_OBJECT

public:
    static constexpr int kWidth = 540;
    static constexpr int kHeight = 480;

    /// The model, the dialogs and the accessibility layer must outlive the sheet.
    SettingsView(AppModel &model, FileDialogs &fileDialogs, Accessibility &accessibility,
                 QWidget *parent = nullptr);

    /// "Kavrino " + version + " (" + build + ")", "?" standing for either when it is empty.
    static QString versionLabel(const QString &version, const QString &build);
    /// The line for this build.
    static QString versionLabel();

    /// The system's text of the last failed launch-at-login change, while its alert is open.
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    /// The status line of the last backup action, in the language it was made in.
    const std::optional<QString> &backupMessage() const { return m_backupMessage; }

    struct CustomRow
    {
        Shortcut shortcut;
        /// Null when the shortcut conflicts with none.
        SymbolView *conflictMark;
        QLabel *title;
        KeyCaps *keys;
        PlainButton *deleteButton;
    };
    /// The rows of the custom shortcuts, in stored order.
    const QList<CustomRow> &customRows() const { return m_customRows; }
    /// The help text of a row's conflict mark, as plain text.
    static QString conflictHelp(const QString &otherTitle);

    QScrollArea *scrollArea() const { return m_scrollArea; }
    QPushButton *doneButton() const { return m_doneButton; }
    LanguageControl *languageControl() const { return m_languageControl; }
    QCheckBox *launchAtLoginToggle() const { return m_launchAtLogin; }
    QCheckBox *smartSuggestionsToggle() const { return m_smartSuggestions; }
    QCheckBox *learningModeToggle() const { return m_learningMode; }
    QPushButton *accessibilityButton() const { return m_accessibilityButton; }
    QPushButton *exportButton() const { return m_exportButton; }
    QPushButton *importButton() const { return m_importButton; }
    QLabel *backupStatus() const { return m_backupStatus; }
    GroupBox *customShortcutsGroup() const { return m_customGroup; }
    QLabel *versionLine() const { return m_versionLine; }
    /// The alert of a failed launch-at-login change while it is open; null otherwise.
    QMessageBox *alert() const { return m_alert; }

private:
    void changeLaunchAtLogin(bool enabled);
    void showAlert();
    void exportBackup();
    void importBackup();
    void setBackupMessage(const std::optional<QString> &message);
    void rebuildCustomRows();
    void refreshToggles();
    void retranslate();

    AppModel &m_model;
    FileDialogs &m_fileDialogs;
    Accessibility &m_accessibility;
    std::optional<QString> m_errorMessage;
    std::optional<QString> m_backupMessage;

    QScrollArea *m_scrollArea;
    QLabel *m_heading;
    QPushButton *m_doneButton;
    GroupBox *m_languageGroup;
    LanguageControl *m_languageControl;
    GroupBox *m_behaviorGroup;
    QCheckBox *m_launchAtLogin;
    QCheckBox *m_smartSuggestions;
    QCheckBox *m_learningMode;
    GroupBox *m_privacyGroup;
    QLabel *m_privacyCaption;
    QPushButton *m_accessibilityButton;
    GroupBox *m_backupGroup;
    QLabel *m_backupCaption;
    QPushButton *m_exportButton;
    QPushButton *m_importButton;
    QLabel *m_backupStatus;
    GroupBox *m_customGroup;
    QList<CustomRow> m_customRows;
    QLabel *m_versionLine;
    QMessageBox *m_alert = nullptr;
};
