#pragma once

#include <QAbstractButton>

/// One pill of the modifier filter bar: its label 15 points semibold in a fixed 42 × 30 frame,
/// white on the accent-coloured capsule while selected, primary text on clear otherwise, on the
/// interactive glass surface; 70 % opacity while held down.
class ModifierPill : public QAbstractButton
{
    Q_OBJECT

public:
    explicit ModifierPill(const QString &label, QWidget *parent = nullptr);

    static constexpr int kWidth = 42;
    static constexpr int kHeight = 30;

    QString label() const { return m_label; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    QSize sizeHint() const override { return QSize(kWidth, kHeight); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_label;
    bool m_selected = false;
};
