#pragma once

#include <QWidget>

/// A faint rounded rectangle behind a group of the learning pages (a first-aid tile, the capture
/// field): white at 6 % opacity.
class FaintPanel : public QWidget
{
    Q_OBJECT

public:
    FaintPanel(qreal cornerRadius, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_radius;
};
