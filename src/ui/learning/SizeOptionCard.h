#pragma once

#include "ui/learning/CheatSheetSize.h"

#include <QAbstractButton>

#include <functional>

/// One format on the export sheet: a paper-shaped preview with the format's symbol and its name,
/// highlighted in the accent colour while selected. The whole card is a plain button.
class SizeOptionCard : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr qreal kPreviewHeight = 56;

    SizeOptionCard(CheatSheetSize option, bool isSelected, std::function<void()> action,
                   QWidget *parent = nullptr);

    CheatSheetSize option() const { return m_option; }
    bool isSelected() const { return m_isSelected; }
    void setSelected(bool selected);

    /// The paper preview's rectangle in the card: the format's aspect ratio, 56 points high.
    QRectF previewRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QFont labelFont() const;

    CheatSheetSize m_option;
    bool m_isSelected;
};
