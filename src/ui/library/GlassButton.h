#pragma once

#include <QPushButton>

/// The top bar's button: a caption-sized label, 11 points of padding at each side, 32 points
/// high, on the interactive glass surface; drawn at 70 % opacity while held down.
/// Can carry a menu (setMenu) like any push button.
class GlassButton : public QPushButton
{
    Q_OBJECT

public:
    explicit GlassButton(QWidget *parent = nullptr);

    static constexpr int kHeight = 32;
    static constexpr int kPadding = 11;

    /// The label, shown verbatim (an & stays an ampersand).
    void setLabel(const QString &label);
    QString label() const { return m_label; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QString m_label;
};
