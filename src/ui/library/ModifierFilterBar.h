#pragma once

#include "model/ModifierFilter.h"

#include <QList>
#include <QWidget>

class AppModel;
class ModifierPill;
class PlainButton;
class QLabel;

/// "Contains" and one pill per modifier; a shortcut passes when it holds every selected one.
/// "Clear Filters" shows while any pill is selected.
class ModifierFilterBar : public QWidget
{
    Q_OBJECT

public:
    explicit ModifierFilterBar(AppModel &model, QWidget *parent = nullptr);

    /// In the order of ModifierFilters::allCases.
    const QList<ModifierPill *> &pills() const { return m_pills; }
    ModifierPill *pill(ModifierFilter filter) const;
    PlainButton *clearButton() const { return m_clear; }

private:
    void refresh();
    void retranslate();

    AppModel &m_model;
    QLabel *m_caption;
    QList<ModifierPill *> m_pills;
    PlainButton *m_clear;
};
