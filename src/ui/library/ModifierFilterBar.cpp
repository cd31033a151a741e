/*
 * Shows the model's modifier filters as a row of pills and passes clicks back to the model. A
 * click does not select its pill directly: the model changes, modifierFiltersChanged arrives, and
 * refresh() sets the pills and the clear button from the model's set. The same path therefore
 * covers filters changed elsewhere.
 */
#include "ui/library/ModifierFilterBar.h"

#include "model/AppModel.h"
#include "model/Localization.h"
#include "ui/common/PlainButton.h"
#include "ui/common/Theme.h"
#include "ui/library/ModifierPill.h"

#include <QHBoxLayout>
#include <QLabel>

ModifierFilterBar::ModifierFilterBar(AppModel &model, QWidget *parent)
    : QWidget(parent), m_model(model), m_caption(new QLabel(this)), m_clear(new PlainButton(this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(22, 0, 22, 0);
    row->setSpacing(8);

    m_caption->setTextFormat(Qt::PlainText);
    m_caption->setFont(Theme::caption());
    QPalette captionPalette = m_caption->palette();
    captionPalette.setColor(QPalette::WindowText, Theme::secondary(this));
    m_caption->setPalette(captionPalette);
    row->addWidget(m_caption, 0, Qt::AlignVCenter);

    // The pills are appended in the order of allCases, and refresh() and pill() rely on that order
    // to match a pill with its filter by index.
    for (ModifierFilter filter : ModifierFilters::allCases) {
        auto *pill = new ModifierPill(ModifierFilters::rawValue(filter), this);
        connect(pill, &ModifierPill::clicked, this, [this, filter] { m_model.toggleModifier(filter); });
        row->addWidget(pill, 0, Qt::AlignVCenter);
        m_pills.append(pill);
    }

    m_clear->setFont(Theme::caption());
    m_clear->setColor(Theme::secondary(this));
    connect(m_clear, &PlainButton::clicked, this, [this] { m_model.setModifierFilters({}); });
    row->addWidget(m_clear, 0, Qt::AlignVCenter);
    row->addStretch(1);

    connect(&m_model, &AppModel::modifierFiltersChanged, this, &ModifierFilterBar::refresh);
    connect(&Localization::shared(), &Localization::languageChanged, this, &ModifierFilterBar::retranslate);
    retranslate();
    refresh();
}

ModifierPill *ModifierFilterBar::pill(ModifierFilter filter) const
{
    // The enum's numeric value serves as the index, so allCases must follow the enum's values,
    // starting from 0; an index outside the list gives a null pointer.
    return m_pills.value(static_cast<int>(filter));
}

void ModifierFilterBar::refresh()
{
    const QSet<ModifierFilter> &selected = m_model.modifierFilters();
    for (int i = 0; i < m_pills.size(); ++i)
        m_pills[i]->setSelected(selected.contains(ModifierFilters::allCases[i]));
    m_clear->setVisible(!selected.isEmpty());
}

void ModifierFilterBar::retranslate()
{
    m_caption->setText(tr2(QStringLiteral("Contains"), QStringLiteral("Obsahuje")));
    m_clear->setLabel(tr2(QStringLiteral("Clear Filters"), QStringLiteral("Zrušit filtry")));
}
