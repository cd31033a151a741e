/*
 * Builds the settings page inside a scroll area and keeps its controls in step with the model. A
 * user's click goes to the model, and the model's change signals come back to refreshToggles() or
 * rebuildCustomRows(), so what is shown is read from the model and not from the click. The
 * constructor creates the widgets without texts and then calls refreshToggles(), retranslate() and
 * rebuildCustomRows(), the same methods that later changes use. A failed launch-at-login change
 * opens an alert, whose text is kept until the alert closes. Backup actions report through one
 * status line that is hidden while there is nothing to say.
 */
#include "ui/shell/sheets/SettingsView.h"

#include "BuildConfig.h"
#include "model/AppModel.h"
#include "model/BackupService.h"
#include "model/Localization.h"
#include "platform/Accessibility.h"
#include "platform/PlatformError.h"
#include "ui/common/KeyCaps.h"
#include "ui/common/PlainButton.h"
#include "ui/common/SymbolView.h"
#include "ui/common/Theme.h"
#include "ui/shell/sheets/GroupBox.h"
#include "ui/shell/sheets/LanguageControl.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

constexpr int kPadding = 22;
constexpr int kSpacing = 18;
// The group's own inset and the 6 points around its content.
constexpr int kGroupPadding = 10;
constexpr int kToggleSpacing = 12;
constexpr int kCaptionSpacing = 8;
constexpr int kRowSpacing = 4;
constexpr int kMarkSide = 10;
constexpr int kTrashSide = 14;
constexpr qreal kVersionSize = 10.5;

// Gives the group's panel its layout. Call it once for each group, since a widget takes only one
// layout; rebuildCustomRows() later relies on the panel's layout being this QVBoxLayout.
QVBoxLayout *groupColumn(GroupBox *group, int spacing)
{
    auto *column = new QVBoxLayout(group->panel());
    column->setContentsMargins(kGroupPadding, kGroupPadding, kGroupPadding, kGroupPadding);
    column->setSpacing(spacing);
    return column;
}

// A wrapping label in the secondary colour. It starts empty; retranslate() or setBackupMessage()
// fills it.
QLabel *caption(QWidget *parent)
{
    QLabel *label = Theme::plainLabel(Theme::caption(), parent, Theme::secondary(parent));
    label->setWordWrap(true);
    return label;
}

QPushButton *button(QWidget *parent)
{
    auto *result = new QPushButton(parent);
    // Return is the sheet's "Done", whichever button has or had the focus.
    result->setAutoDefault(false);
    return result;
}

}  // namespace

SettingsView::SettingsView(AppModel &model, FileDialogs &fileDialogs, Accessibility &accessibility,
                           QWidget *parent)
    : Sheet(parent),
      m_model(model),
      m_fileDialogs(fileDialogs),
      m_accessibility(accessibility),
      m_scrollArea(new QScrollArea(this))
{
    // The sheet never grows with its content: a long list of custom shortcuts scrolls instead.
    setFixedSize(kWidth, kHeight);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_scrollArea);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content takes the viewport's width, so the captions wrap there and nothing is lost by
    // having no horizontal scroll bar.
    m_scrollArea->setWidgetResizable(true);
    // The page follows the focus; the area itself needs none.
    m_scrollArea->setFocusPolicy(Qt::NoFocus);
    // Made without a parent; the scroll area takes ownership in setWidget() below, after the page
    // has been filled.
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    m_scrollArea->viewport()->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(kSpacing);

    auto *header = new QHBoxLayout;
    m_heading = Theme::plainLabel(Theme::font(17, QFont::Bold), content);
    m_doneButton = button(content);
    connect(m_doneButton, &QPushButton::clicked, this, &QDialog::accept);
    header->addWidget(m_heading);
    header->addStretch(1);
    header->addWidget(m_doneButton);
    column->addLayout(header);

    m_languageGroup = new GroupBox(content);
    // The control works on the shared localization directly. The sheet learns of a choice through
    // languageChanged, like any other listener.
    m_languageControl = new LanguageControl(Localization::shared(), m_languageGroup->panel());
    groupColumn(m_languageGroup, 0)->addWidget(m_languageControl);
    column->addWidget(m_languageGroup);

    m_behaviorGroup = new GroupBox(content);
    QVBoxLayout *behavior = groupColumn(m_behaviorGroup, kToggleSpacing);
    m_launchAtLogin = new QCheckBox(m_behaviorGroup->panel());
    m_smartSuggestions = new QCheckBox(m_behaviorGroup->panel());
    m_learningMode = new QCheckBox(m_behaviorGroup->panel());
    for (QCheckBox *toggle : {m_launchAtLogin, m_smartSuggestions, m_learningMode})
        behavior->addWidget(toggle);
    // clicked, not toggled: only the user's change is an order, the model's own value is shown.
    connect(m_launchAtLogin, &QCheckBox::clicked, this, &SettingsView::changeLaunchAtLogin);
    // The model is read back after the change, so the box shows what the model holds even if the
    // model took another value or sent no signal.
    connect(m_smartSuggestions, &QCheckBox::clicked, this, [this](bool enabled) {
        m_model.setSmartSuggestions(enabled);
        refreshToggles();
    });
    connect(m_learningMode, &QCheckBox::clicked, this, [this](bool enabled) {
        m_model.setLearningMode(enabled);
        refreshToggles();
    });
    column->addWidget(m_behaviorGroup);

    m_privacyGroup = new GroupBox(content);
    QVBoxLayout *privacy = groupColumn(m_privacyGroup, kCaptionSpacing);
    m_privacyCaption = caption(m_privacyGroup->panel());
    m_accessibilityButton = button(m_privacyGroup->panel());
    privacy->addWidget(m_privacyCaption);
    privacy->addWidget(m_accessibilityButton, 0, Qt::AlignLeft);
    // The prompt is the accessibility layer's to show; what it answers is ignored here.
    connect(m_accessibilityButton, &QPushButton::clicked, this, [this] {
        m_accessibility.isProcessTrustedWithOptions(
            {{QString::fromLatin1(Accessibility::kTrustedCheckOptionPrompt), true}});
    });
    column->addWidget(m_privacyGroup);

    m_backupGroup = new GroupBox(content);
    QVBoxLayout *backup = groupColumn(m_backupGroup, kCaptionSpacing);
    m_backupCaption = caption(m_backupGroup->panel());
    backup->addWidget(m_backupCaption);
    auto *backupRow = new QHBoxLayout;
    m_exportButton = button(m_backupGroup->panel());
    m_importButton = button(m_backupGroup->panel());
    m_backupStatus = caption(m_backupGroup->panel());
    // Hidden until a backup action has something to report, see setBackupMessage().
    m_backupStatus->hide();
    backupRow->addWidget(m_exportButton);
    backupRow->addWidget(m_importButton);
    // The stretch leaves the rest of the row to the status, which wraps there instead of pushing
    // the buttons aside.
    backupRow->addWidget(m_backupStatus, 1);
    backup->addLayout(backupRow);
    connect(m_exportButton, &QPushButton::clicked, this, &SettingsView::exportBackup);
    connect(m_importButton, &QPushButton::clicked, this, &SettingsView::importBackup);
    column->addWidget(m_backupGroup);

    m_customGroup = new GroupBox(content);
    // Called only to install the layout; rebuildCustomRows() fetches it from the panel each time
    // it fills it.
    groupColumn(m_customGroup, kRowSpacing);
    column->addWidget(m_customGroup);

    m_versionLine = Theme::plainLabel(Theme::font(kVersionSize), content, Theme::tertiary(this));
    m_versionLine->setAlignment(Qt::AlignHCenter);
    m_versionLine->setText(versionLabel());
    column->addWidget(m_versionLine);
    // Takes up the height left over when the content is shorter than the sheet, so the groups stay
    // together at the top.
    column->addStretch(1);
    m_scrollArea->setWidget(content);
    // Only once the button is inside the dialog does the dialog take it as its default.
    m_doneButton->setDefault(true);

    // The model can also change while the sheet is open without one of these boxes being clicked.
    // These connections show such changes too.
    connect(&m_model, &AppModel::launchAtLoginChanged, this, &SettingsView::refreshToggles);
    connect(&m_model, &AppModel::smartSuggestionsEnabledChanged, this, &SettingsView::refreshToggles);
    connect(&m_model, &AppModel::learningModeEnabledChanged, this, &SettingsView::refreshToggles);
    connect(&m_model, &AppModel::customShortcutsChanged, this, &SettingsView::rebuildCustomRows);
    // retranslate() sets only the fixed texts. The rows hold translated texts of their own, the
    // conflict help and the delete button's accessible name, so they are made again. The backup
    // status is left in its old language.
    connect(&Localization::shared(), &Localization::languageChanged, this, [this] {
        retranslate();
        // A conflict with a built-in shortcut names it in the new language.
        rebuildCustomRows();
    });
    // The first fill. All widgets must exist by now, as these methods use them without checking
    // for null.
    refreshToggles();
    retranslate();
    rebuildCustomRows();
}

// For example, version "1.2" with an empty build gives "Kavrino 1.2 (?)".
QString SettingsView::versionLabel(const QString &version, const QString &build)
{
    const auto orUnknown = [](const QString &value) { return value.isEmpty() ? QStringLiteral("?") : value; };
    return QStringLiteral("Kavrino ") + orUnknown(version) + QStringLiteral(" (") + orUnknown(build) + u')';
}

QString SettingsView::versionLabel()
{
    // Both macros must be string literals, as QStringLiteral accepts nothing else.
    return versionLabel(QStringLiteral(KAVRINO_VERSION), QStringLiteral(KAVRINO_BUILD_NUMBER));
}

// The title goes in unescaped: "Copy" gives: Conflicts with “Copy”. A caller that shows the result
// as rich text has to convert it first, as rebuildCustomRows() does.
QString SettingsView::conflictHelp(const QString &otherTitle)
{
    return tr2(QStringLiteral("Conflicts with “") + otherTitle + QStringLiteral("”."),
               QStringLiteral("Koliduje s „") + otherTitle + QStringLiteral("“."));
}

// The model reports a refusal by the system as a PlatformError. It is caught here because this
// runs as a slot, and Qt doesn't support exceptions passing through its signal delivery.
void SettingsView::changeLaunchAtLogin(bool enabled)
{
    try {
        m_model.setLaunchAtLogin(enabled);
    } catch (const PlatformError &error) {
        // Stored before showAlert(), which takes its text from this field.
        m_errorMessage = error.text();
        showAlert();
    }
    // A failed change leaves the model's value as it was, and the box must show it again.
    refreshToggles();
}

// Opens the alert for m_errorMessage without waiting for the answer. At most one alert is current:
// a second failure replaces the first, and the finished handler clears the state only for the
// alert that is still current.
void SettingsView::showAlert()
{
    // An earlier alert may still be on the stack of the event being handled, so it is deleted
    // later. Its handler no longer matches m_alert and leaves the new alert's state alone.
    if (m_alert)
        m_alert->deleteLater();
    m_alert = new QMessageBox(this);
    m_alert->setWindowModality(Qt::WindowModal);
    m_alert->setIcon(QMessageBox::Warning);
    const QString title =
        tr2(QStringLiteral("Couldn't change the setting"), QStringLiteral("Nastavení se nepodařilo změnit"));
    m_alert->setWindowTitle(title);
    m_alert->setText(title);
    // A missing text and an empty one are treated alike, so the alert always has an explanation
    // under its title.
    const QString message = m_errorMessage && !m_errorMessage->isEmpty()
                                ? *m_errorMessage
                                : tr2(QStringLiteral("Unknown error"), QStringLiteral("Neznámá chyba"));
    m_alert->setInformativeText(message);
    // The system's text is shown as it is, also the informative label's, which takes no format.
    for (QLabel *label : m_alert->findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);
    m_alert->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    // The handler keeps its own pointer, because m_alert may point to a newer alert by the time
    // this one finishes.
    QMessageBox *alert = m_alert;
    connect(alert, &QDialog::finished, this, [this, alert] {
        if (m_alert != alert)
            return;
        // The message and the pointer are cleared together, which keeps errorMessage() and alert()
        // in agreement: both are set while the alert is open and absent afterwards.
        m_errorMessage.reset();
        m_alert = nullptr;
        alert->deleteLater();
    });
    // open() returns at once, so changeLaunchAtLogin() goes on to reset the box while the alert is
    // still showing.
    m_alert->open();
}

// When no file was written, the line is cleared, so a message from an earlier action doesn't seem
// to belong to this one.
void SettingsView::exportBackup()
{
    const bool written = BackupService::exportBackup(m_model, m_fileDialogs);
    setBackupMessage(written ? std::optional<QString>(
                                   tr2(QStringLiteral("Backup saved."), QStringLiteral("Záloha uložena.")))
                             : std::nullopt);
}

// Sets only the status line. What the import changes in the toggles and rows reaches the sheet
// through the model's signals. Cancelling clears an earlier message, while a failure replaces it.
void SettingsView::importBackup()
{
    switch (BackupService::importFile(m_model, m_fileDialogs)) {
        case BackupImportOutcome::merged:
            setBackupMessage(tr2(QStringLiteral("Backup imported."), QStringLiteral("Záloha načtena.")));
            break;
        case BackupImportOutcome::cancelled:
            setBackupMessage(std::nullopt);
            break;
        case BackupImportOutcome::failed:
            setBackupMessage(tr2(QStringLiteral("Couldn't read the file."),
                                 QStringLiteral("Soubor se nepodařilo načíst.")));
            break;
    }
}

// The one place that changes the status, so that the stored message, the label's text and its
// visibility agree. No message hides the label; an empty but present message would leave it
// visible.
void SettingsView::setBackupMessage(const std::optional<QString> &message)
{
    m_backupMessage = message;
    m_backupStatus->setText(message.value_or(QString()));
    m_backupStatus->setVisible(message.has_value());
}

// Throws all rows away and makes them anew from the model, rather than finding what changed. It
// runs at construction, when the custom shortcuts change and when the language does. Widget
// pointers taken from customRows() before the call must not be used after it.
void SettingsView::rebuildCustomRows()
{
    QWidget *panel = m_customGroup->panel();
    // The cast holds because groupColumn() gave this panel a QVBoxLayout in the constructor.
    auto *rows = static_cast<QVBoxLayout *>(panel->layout());
    // The delete button that asked for this may be among the old rows: they go later.
    while (QLayoutItem *item = rows->takeAt(0)) {
        // takeAt() hands over the layout item but not the widget in it, so the two are disposed of
        // separately. Hiding the row at once keeps it from showing among the new ones until it is
        // deleted.
        if (QWidget *row = item->widget()) {
            row->hide();
            row->deleteLater();
        }
        delete item;
    }
    m_customRows.clear();

    const QList<Shortcut> &shortcuts = m_model.customShortcuts();
    for (const Shortcut &shortcut : shortcuts) {
        auto *row = new QWidget(panel);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        // The entry has its own copy of the shortcut; the four pointers are filled in below, and
        // the mark stays null without a conflict.
        CustomRow entry{shortcut, nullptr, nullptr, nullptr, nullptr};
        // value(0) gives a default value when the shortcut lists no app, where at(0) would be out
        // of range. If it lists several, only the first is passed.
        const std::optional<Shortcut> other =
            m_model.conflict(shortcut.keys(), shortcut.apps().value(0), shortcut.id());
        if (other) {
            entry.conflictMark = new SymbolView(Icons::Symbol::exclamationmarkTriangleFill, kMarkSide, row);
            entry.conflictMark->setColor(Theme::orange());
            // Tool tips take rich text; the title is made safe to show as it is.
            entry.conflictMark->setToolTip(
                Qt::convertFromPlainText(conflictHelp(other->title()), Qt::WhiteSpaceNormal));
            line->addWidget(entry.conflictMark);
        }
        entry.title = Theme::plainLabel(Theme::body(), row);
        entry.title->setText(shortcut.title());
        // A long title is cut at the row's end instead of widening the sheet.
        entry.title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // The title ignores its own width and has the only stretch, so it gets whatever the mark,
        // the keys and the delete button leave.
        line->addWidget(entry.title, 1);
        entry.keys = new KeyCaps(shortcut.keys(), true, row);
        line->addWidget(entry.keys);
        entry.deleteButton = new PlainButton(row);
        entry.deleteButton->setSymbol(Icons::Symbol::trash, kTrashSide);
        entry.deleteButton->setColor(Theme::red());
        entry.deleteButton->setAccessibleName(tr2(QStringLiteral("Delete"), QStringLiteral("Smazat")));
        // The shortcut is captured by value: the click comes long after this loop, and deleting
        // changes the list that the loop's reference points into.
        connect(entry.deleteButton, &PlainButton::clicked, this,
                [this, shortcut] { m_model.deleteCustom(shortcut); });
        line->addWidget(entry.deleteButton);
        rows->addWidget(row);
        m_customRows.append(entry);
    }
    // Without custom shortcuts the whole group goes, its title included, and not just the rows.
    m_customGroup->setVisible(!shortcuts.isEmpty());
}

// setChecked() emits toggled but not clicked, and the handlers listen to clicked. Showing the
// model's values here therefore never writes them back, and calling this from the model's own
// signals can't start a loop.
void SettingsView::refreshToggles()
{
    m_launchAtLogin->setChecked(m_model.launchAtLogin());
    m_smartSuggestions->setChecked(m_model.smartSuggestionsEnabled());
    m_learningMode->setChecked(m_model.learningModeEnabled());
}

// Sets every fixed text of the page, and is the only place that does: a new control with a label
// needs its line here or it stays blank. Texts that depend on data are set elsewhere, the rows in
// rebuildCustomRows() and the status in setBackupMessage().
void SettingsView::retranslate()
{
    const QString heading = tr2(QStringLiteral("Settings"), QStringLiteral("Nastavení"));
    setWindowTitle(heading);
    m_heading->setText(heading);
    m_doneButton->setText(tr2(QStringLiteral("Done"), QStringLiteral("Hotovo")));
    m_languageGroup->setTitle(tr2(QStringLiteral("Language"), QStringLiteral("Jazyk")));
    m_behaviorGroup->setTitle(tr2(QStringLiteral("Behavior"), QStringLiteral("Chování")));
    m_launchAtLogin->setText(
        tr2(QStringLiteral("Launch Kavrino at login"), QStringLiteral("Spouštět Kavrino po přihlášení")));
    m_smartSuggestions->setText(tr2(QStringLiteral("Smart suggestions from menu items you use"),
                                    QStringLiteral("Chytré návrhy podle použitých položek menu")));
    m_learningMode->setText(tr2(QStringLiteral("Learning mode – show a tip on first mouse use"),
                                QStringLiteral("Učební režim – zobrazovat tip už při prvním použití myší")));
    m_privacyGroup->setTitle(
        tr2(QStringLiteral("Privacy & Permissions"), QStringLiteral("Soukromí a oprávnění")));
    m_privacyCaption->setText(
        tr2(QStringLiteral("Smart suggestions and holding ⌃⌥ for a quick shortcut peek need Accessibility "
                           "permission. Document content is never read and no data leaves your Mac. Restart "
                           "the app after allowing it for the change to take effect."),
            QStringLiteral("Chytré návrhy a podržení ⌃⌥ pro rychlý přehled zkratek potřebují oprávnění "
                           "Zpřístupnění. Obsah dokumentů se nečte a žádná data neopouštějí Mac. Po povolení "
                           "appku restartuj, ať se projeví.")));
    m_accessibilityButton->setText(
        tr2(QStringLiteral("Allow in Accessibility…"), QStringLiteral("Povolit ve Zpřístupnění…")));
    m_backupGroup->setTitle(tr2(QStringLiteral("Backup & Transfer"), QStringLiteral("Záloha a přenos")));
    m_backupCaption->setText(
        tr2(QStringLiteral("Automatic sync between Macs isn't available yet. You can move your custom "
                           "shortcuts and favorites manually via a file."),
            QStringLiteral("Automatická synchronizace mezi Macy zatím není k dispozici. Vlastní zkratky a "
                           "oblíbené si můžeš přenést ručně přes soubor.")));
    m_exportButton->setText(tr2(QStringLiteral("Export Backup…"), QStringLiteral("Exportovat zálohu…")));
    m_importButton->setText(tr2(QStringLiteral("Import Backup…"), QStringLiteral("Importovat zálohu…")));
    m_customGroup->setTitle(tr2(QStringLiteral("Custom Shortcuts"), QStringLiteral("Vlastní zkratky")));
}
