/*
 * Combines an icon, a line edit and a clear button into one search box and reports user edits
 * through textEdited. Typing and clearing emit the signal, while setText() does not, which lets
 * bindTo() connect field and model in both directions without a loop. Each way of changing the
 * text ends in updateClearButton().
 */
#include "ui/library/SearchField.h"

#include "model/AppModel.h"
#include "model/Localization.h"
#include "ui/common/GlassSurface.h"
#include "ui/common/PlainButton.h"
#include "ui/common/SymbolView.h"
#include "ui/common/Theme.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>

SearchField::SearchField(QWidget *parent)
    : QWidget(parent),
      m_glass(new SymbolView(Icons::Symbol::magnifyingglass, 13, this)),
      m_edit(new QLineEdit(this)),
      m_clear(new PlainButton(this))
{
    setFixedSize(kWidth, kHeight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(8);
    row->addWidget(m_glass, 0, Qt::AlignVCenter);
    row->addWidget(m_edit, 1, Qt::AlignVCenter);
    row->addWidget(m_clear, 0, Qt::AlignVCenter);

    // A plain field: no frame and no fill of its own, the glass shows through.
    m_edit->setFrame(false);
    m_edit->setFont(Theme::body());
    QPalette palette = m_edit->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    m_edit->setPalette(palette);
    m_edit->setAutoFillBackground(false);
    m_edit->setTextMargins(0, 0, 0, 0);

    m_clear->setSymbol(Icons::Symbol::xmarkCircleFill, 14);
    m_clear->setColor(Theme::secondary(this));
    // A click on the clear button leaves the keyboard focus in the field, so typing can go on.
    m_clear->setFocusPolicy(Qt::NoFocus);

    // QLineEdit emits textEdited for the user's changes only, not for setText() or clear().
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString &text) {
        updateClearButton();
        emit textEdited(text);
    });
    connect(m_clear, &PlainButton::clicked, this, [this] {
        m_edit->clear();
        updateClearButton();
        // Because clear() counts as a change by the program, the edit is reported by hand.
        emit textEdited(QString());
    });
    connect(&Localization::shared(), &Localization::languageChanged, this, &SearchField::retranslate);
    retranslate();
    updateClearButton();
}

QString SearchField::text() const
{
    return m_edit->text();
}

void SearchField::setText(const QString &text)
{
    // Setting a text moves the caret to the end, so an equal text is skipped. This matters while
    // typing, when the model's searchChanged brings the user's own text back.
    if (text != m_edit->text())
        m_edit->setText(text);
    updateClearButton();
}

void SearchField::bindTo(AppModel &model)
{
    // The field takes over the model's text before it is connected, so binding does not alter the
    // search.
    setText(model.search());
    connect(this, &SearchField::textEdited, &model, &AppModel::setSearch);
    connect(&model, &AppModel::searchChanged, this, [this, &model] { setText(model.search()); });
}

void SearchField::retranslate()
{
    m_edit->setPlaceholderText(tr2(QStringLiteral("Search…"), QStringLiteral("Hledat…")));
}

void SearchField::updateClearButton()
{
    m_clear->setVisible(!m_edit->text().isEmpty());
}

void SearchField::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    GlassSurface::paintBackground(painter, rect(), false);
    GlassSurface::paintOverlay(painter, rect(), false);
}
