#pragma once

#include "ui/shell/sheets/Sheet.h"

#include <QList>

class ProminentButton;
class QLabel;

/// The welcome sheet: a header, five things worth knowing, and one button that closes it. It
/// changes nothing; whether it was seen is its presenter's to remember.
class OnboardingView : public Sheet
{
    Q_OBJECT

public:
    static constexpr int kWidth = 460;

    explicit OnboardingView(QWidget *parent = nullptr);

    QLabel *titleLabel() const { return m_title; }
    QLabel *subtitleLabel() const { return m_subtitle; }
    /// The five rows' titles and details, top to bottom.
    const QList<QLabel *> &rowTitles() const { return m_rowTitles; }
    const QList<QLabel *> &rowDetails() const { return m_rowDetails; }
    ProminentButton *getStartedButton() const { return m_getStarted; }

private:
    void retranslate();

    QLabel *m_title;
    QLabel *m_subtitle;
    QList<QLabel *> m_rowTitles;
    QList<QLabel *> m_rowDetails;
    ProminentButton *m_getStarted;
};
