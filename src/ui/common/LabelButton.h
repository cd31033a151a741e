#pragma once

#include <QPushButton>

/// A push button that paints its own label: the label is kept as given and shown verbatim (an &
/// in it stays an ampersand, also in the accessible name), and the size follows the font.
class LabelButton : public QPushButton
{
    Q_OBJECT

public:
    explicit LabelButton(QWidget *parent = nullptr);

    void setLabel(const QString &label);
    QString label() const { return m_label; }

    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void changeEvent(QEvent *event) override;
    /// Called when the label changes, before the geometry is updated.
    virtual void labelChanged() {}

private:
    QString m_label;
};
