#pragma once

#include "model/AppLanguage.h"

#include <QWidget>

class Localization;
class QAbstractButton;

/// The segmented control that picks the UI language: one segment per language, flag and name,
/// the same in both languages. Choosing one sets the language at once.
class LanguageControl : public QWidget
{
    Q_OBJECT

public:
    explicit LanguageControl(Localization &localization, QWidget *parent = nullptr);

    static QString segmentText(AppLanguage language);
    QAbstractButton *segment(AppLanguage language) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    Localization &m_localization;
    QList<QAbstractButton *> m_segments;
};
