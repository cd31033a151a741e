/*
 * Turns typed text into a custom shortcut and hands it to the model. Each edit of a text field
 * runs refresh(), which parses the keys, updates the preview, asks the model for a conflict and
 * enables "Add" by the rule in canAdd(). save() parses and checks the same fields again, builds
 * the record with a new id and closes the sheet only when the model has taken it. Labels and
 * prompts are set in retranslate(), which runs before refresh() at the start and after a language
 * change.
 */
#include "ui/shell/sheets/CustomShortcutEditor.h"

#include "model/AppModel.h"
#include "model/Localization.h"
#include "model/ShortcutLimits.h"
#include "ui/common/KeyCaps.h"
#include "ui/common/SymbolView.h"
#include "ui/common/Theme.h"
#include "ui/shell/sheets/GroupBox.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QUuid>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kPadding = 22;
constexpr int kSpacing = 18;
constexpr int kFormPadding = 10;
constexpr int kLabelWidth = 165;
constexpr int kWarningSymbolSide = 11;

const QChar kStepSeparator(0x2192);  // →

// Spaces and tabs, not line breaks.
bool isBlank(QChar c)
{
    // The category covers more than the plain space, the no-break space for example.
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

bool isBlankOnly(const QString &text)
{
    // Empty text counts as blank too, because all_of is true for an empty range.
    return std::all_of(text.cbegin(), text.cend(), isBlank);
}

// A stand-in of the length every saved id has, for the limits.
const QString &idOfSavedLength()
{
    // A UUID without braces has 36 characters whatever its value, so with the 7 of "custom-" this
    // is 43 long, like the ids made in save(). It is built once and shared by all checks.
    static const QString id = QStringLiteral("custom-") + QUuid().toString(QUuid::WithoutBraces);
    return id;
}

QStringList appsOf(const QString &app)
{
    // An empty field means no application, so it gives an empty list and not a list holding an
    // empty name.
    return app.isEmpty() ? QStringList() : QStringList{app};
}

}  // namespace

CustomShortcutEditor::CustomShortcutEditor(AppModel &model, QWidget *parent)
    : Sheet(parent),
      m_model(model),
      m_heading(Theme::plainLabel(Theme::font(17, QFont::Bold), this)),
      m_scrollArea(new QScrollArea(this)),
      m_cancelButton(new QPushButton(this)),
      m_addButton(new QPushButton(this))
{
    setFixedSize(kWidth, kHeight);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(kSpacing);
    column->addWidget(m_heading);

    // The grouped form scrolls when the preview and the warning make it taller than the sheet.
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The form follows the viewport's width, so its labels and warning wrap inside it. That
    // matters because the horizontal scroll bar is off and wider content could not be reached.
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->viewport()->setAutoFillBackground(false);
    // Created without a parent; the scroll area takes ownership in setWidget() below.
    auto *formHost = new QWidget;
    formHost->setAutoFillBackground(false);
    auto *formColumn = new QVBoxLayout(formHost);
    formColumn->setContentsMargins(0, 0, 0, 0);
    auto *group = new GroupBox(formHost);
    formColumn->addWidget(group);
    // The stretch takes the spare height, so a short form stays at the top and isn't pulled apart.
    formColumn->addStretch(1);
    QWidget *panel = group->panel();
    m_form = new QFormLayout(panel);
    m_form->setContentsMargins(kFormPadding, kFormPadding, kFormPadding, kFormPadding);
    // A field that doesn't fit beside its label moves below it.
    m_form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    m_form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

    const auto label = [panel] {
        QLabel *result = Theme::plainLabel(Theme::body(), panel);
        // The long label of the keys wraps, so that its field has room for the whole prompt.
        result->setWordWrap(true);
        result->setFixedWidth(kLabelWidth);
        return result;
    };
    m_titleLabel = label();
    m_title = new QLineEdit(panel);
    m_form->addRow(m_titleLabel, m_title);
    m_keysLabel = label();
    m_keys = new QLineEdit(panel);
    m_form->addRow(m_keysLabel, m_keys);
    // The caps sit in a widget of their own that spans the whole row. refresh() uses this widget
    // to find the row and hide it together with its spacing.
    m_previewRow = new QWidget(panel);
    auto *previewLine = new QHBoxLayout(m_previewRow);
    previewLine->setContentsMargins(0, 0, 0, 0);
    m_preview = new KeyCaps({}, false, m_previewRow);
    // A long sequence is cut at the form's edge instead of widening the sheet.
    m_preview->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    previewLine->addWidget(m_preview, 1);
    m_form->addRow(m_previewRow);
    m_categoryLabel = label();
    m_category = new QComboBox(panel);
    // The category travels as item data, which retranslate() and save() read back. The visible
    // text stays empty until retranslate() fills it, so nothing depends on the language or the
    // position of an item.
    for (Shortcut::Category category : Shortcut::allCategories())
        m_category->addItem(QString(), int(category));
    m_form->addRow(m_categoryLabel, m_category);
    m_appLabel = label();
    m_app = new QLineEdit(panel);
    m_form->addRow(m_appLabel, m_app);
    m_detailLabel = label();
    m_detail = new QLineEdit(panel);
    m_form->addRow(m_detailLabel, m_detail);

    m_warning = new QWidget(panel);
    auto *warningLine = new QHBoxLayout(m_warning);
    warningLine->setContentsMargins(0, 0, 0, 0);
    warningLine->setSpacing(5);
    auto *warningSymbol =
        new SymbolView(Icons::Symbol::exclamationmarkTriangleFill, kWarningSymbolSide, m_warning);
    warningSymbol->setColor(Theme::orange());
    warningLine->addWidget(warningSymbol, 0, Qt::AlignTop);
    m_warningText = Theme::plainLabel(Theme::caption(), m_warning, Theme::orange());
    m_warningText->setWordWrap(true);
    warningLine->addWidget(m_warningText, 1);
    m_form->addRow(m_warning);
    m_scrollArea->setWidget(formHost);
    column->addWidget(m_scrollArea, 1);

    auto *buttons = new QHBoxLayout;
    // Created before the buttons' stretch, so the message stands at the leading side of the button
    // line and wraps there. It stays hidden until save() reports a refusal.
    m_saveFailure = Theme::plainLabel(Theme::caption(), this, Theme::red());
    m_saveFailure->setWordWrap(true);
    m_saveFailure->hide();
    buttons->addWidget(m_saveFailure, 1);
    buttons->addStretch(1);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_addButton);
    column->addLayout(buttons);
    // Return is "Add", whichever button has or had the focus.
    m_cancelButton->setAutoDefault(false);
    m_addButton->setAutoDefault(false);
    m_addButton->setDefault(true);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_addButton, &QPushButton::clicked, this, &CustomShortcutEditor::save);

    // The category picker isn't connected, because neither the conflict lookup nor canAdd() takes
    // the category into account.
    for (QLineEdit *field : {m_title, m_keys, m_app, m_detail})
        connect(field, &QLineEdit::textChanged, this, &CustomShortcutEditor::refresh);
    // A change to the stored shortcuts can create or remove a conflict while the sheet is open,
    // without any typing.
    connect(&m_model, &AppModel::customShortcutsChanged, this, &CustomShortcutEditor::refresh);
    connect(&Localization::shared(), &Localization::languageChanged, this, [this] {
        // The conflict warning contains translated text but is written by refresh(), so both calls
        // are needed.
        retranslate();
        refresh();
    });
    // Typing starts in the title, and Tab runs down the form to the buttons.
    m_scrollArea->setFocusPolicy(Qt::NoFocus);
    // Each call links one neighbouring pair, so these seven widgets need six calls, made from
    // first to last.
    QWidget *const chain[] = {m_title, m_keys, m_category, m_app, m_detail, m_cancelButton, m_addButton};
    for (size_t i = 1; i < std::size(chain); ++i)
        setTabOrder(chain[i - 1], chain[i]);
    m_title->setFocus();
    retranslate();
    refresh();
}

// Splits into steps first and into keys second. For "⌘ + K → → ⌘+C" the steps are "⌘ + K ", " "
// and " ⌘+C"; the middle one holds no key and is dropped, so the result is ⌘, K, →, ⌘, C.
QStringList CustomShortcutEditor::parsedKeys(const QString &keys)
{
    QStringList tokens;
    for (const QString &step : keys.split(kStepSeparator, Qt::SkipEmptyParts)) {
        QStringList stepTokens;
        for (const QString &piece : step.split(u'+', Qt::SkipEmptyParts)) {
            const QString token = piece.trimmed();
            if (!token.isEmpty())
                stepTokens.append(token);
        }
        // Empty steps are left out before a separator is written, so the result never starts or
        // ends with an arrow or has two in a row.
        if (stepTokens.isEmpty())
            continue;
        // The arrow is put in front of a step only when an earlier step has given tokens. A single
        // chord therefore has none.
        if (!tokens.isEmpty())
            tokens.append(QString(kStepSeparator));
        tokens.append(stepTokens);
    }
    return tokens;
}

// refresh() and save() share this rule, so the button's state and the actual saving agree. A
// conflict with another shortcut plays no part in it.
bool CustomShortcutEditor::canAdd(const QString &title, const QStringList &parsedKeys, const QString &app,
                                  const QString &detail)
{
    // A record over the limits would be refused when the store is read back.
    return !isBlankOnly(title) && !parsedKeys.isEmpty() &&
           ShortcutLimits::fits(idOfSavedLength(), title, parsedKeys, appsOf(app), detail);
}

QString CustomShortcutEditor::conflictText(const QString &otherTitle)
{
    return tr2(QStringLiteral("This combination is already used by “") + otherTitle + QStringLiteral("”."),
               QStringLiteral("Tuhle kombinaci už používá „") + otherTitle + QStringLiteral("“."));
}

void CustomShortcutEditor::refresh()
{
    const QStringList keys = parsedKeys(m_keys->text());
    m_preview->setKeys(keys);
    // Hiding the whole form row, not just the caps, leaves no gap when no keys are parsed.
    m_form->setRowVisible(m_previewRow, !keys.isEmpty());

    // Input past the limits can't be saved, and would only make the check slow.
    const QString app = m_app->text();
    // Stays empty when the lookup is skipped, which hides the warning just as a lookup without a
    // match does.
    std::optional<Shortcut> other;
    if (ShortcutLimits::fitsList(keys, ShortcutLimits::kKeyCount, ShortcutLimits::kKeyTokenLength) &&
        app.size() <= ShortcutLimits::kAppNameLength)
        other = m_model.conflict(keys, app);
    m_warningText->setText(other ? conflictText(other->title()) : QString());
    m_form->setRowVisible(m_warning, other.has_value());

    // While the button is disabled, Return does nothing either, as it only triggers the default
    // button.
    m_addButton->setEnabled(canAdd(m_title->text(), keys, app, m_detail->text()));
}

void CustomShortcutEditor::retranslate()
{
    const QString heading =
        tr2(QStringLiteral("Add Custom Shortcut"), QStringLiteral("Přidat vlastní zkratku"));
    setWindowTitle(heading);
    m_heading->setText(heading);
    m_titleLabel->setText(tr2(QStringLiteral("Title"), QStringLiteral("Název")));
    m_keysLabel->setText(tr2(QStringLiteral("Keys (separate with + and → for steps)"),
                             QStringLiteral("Klávesy (oddělte + a → pro krok)")));
    m_keys->setPlaceholderText(
        tr2(QStringLiteral("e.g. ⌥ + ⌘ + K or ⌘+K → ⌘+C"), QStringLiteral("např. ⌥ + ⌘ + K nebo ⌘+K → ⌘+C")));
    m_categoryLabel->setText(tr2(QStringLiteral("Category"), QStringLiteral("Kategorie")));
    // The items are renamed in place. Clearing and refilling the picker would lose the user's
    // current choice.
    for (int i = 0; i < m_category->count(); ++i)
        m_category->setItemText(i,
                                Shortcut::displayName(Shortcut::Category(m_category->itemData(i).toInt())));
    m_appLabel->setText(tr2(QStringLiteral("App (optional)"), QStringLiteral("Aplikace (volitelné)")));
    m_app->setPlaceholderText(tr2(QStringLiteral("e.g. Finder"), QStringLiteral("např. Finder")));
    m_detailLabel->setText(tr2(QStringLiteral("Description"), QStringLiteral("Popis")));
    m_cancelButton->setText(tr2(QStringLiteral("Cancel"), QStringLiteral("Zrušit")));
    m_addButton->setText(tr2(QStringLiteral("Add"), QStringLiteral("Přidat")));
}

void CustomShortcutEditor::save()
{
    const QString title = m_title->text();
    const QStringList keys = parsedKeys(m_keys->text());
    const QString app = m_app->text();
    // Checks the fields as they are now and doesn't rely on the button having been disabled in
    // time.
    if (!canAdd(title, keys, app, m_detail->text()))
        return;
    // The default text keeps the language of this moment.
    const QString detail = m_detail->text().isEmpty() ? tr2(QStringLiteral("Custom keyboard shortcut."),
                                                            QStringLiteral("Vlastní klávesová zkratka."))
                                                      : m_detail->text();
    // The random UUID gives each record an id of its own. Only the UUID part is put in upper case,
    // which leaves the length at the 43 characters that canAdd() measured with.
    const QString id =
        QStringLiteral("custom-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const auto category = Shortcut::Category(m_category->currentData().toInt());
    // A shortcut the store refused is not in the list either: the sheet stays, with what was typed.
    if (!m_model.addCustom(Shortcut(id, title, keys, category, appsOf(app), detail))) {
        m_saveFailure->setText(tr2(QStringLiteral("The shortcut couldn't be saved."),
                                   QStringLiteral("Zkratku se nepodařilo uložit.")));
        m_saveFailure->show();
        return;
    }
    // Reached only after the model has accepted the shortcut, so an accepted sheet means a stored
    // one.
    accept();
}
