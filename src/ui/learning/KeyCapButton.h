#pragma once

#include <QAbstractButton>

/// One key of the visual keyboard: a plain button whose label is the key's text on a rounded
/// cap, at least 43 × 39 points (the space bar at least 210 wide). The accent colour marks the
/// selected key, green the keys the filtered shortcuts use. Space and Return press it.
class KeyCapButton : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int kMinWidth = 43;
    static constexpr int kMinHeight = 39;
    static constexpr int kSpaceMinWidth = 210;

    /// token is the key token the cap stands for; its label follows the UI language.
    explicit KeyCapButton(const QString &token, QWidget *parent = nullptr);

    const QString &token() const { return m_token; }
    /// The text on the cap: "Mezerník" for "Space" in Czech, otherwise the token.
    static QString keyLabel(const QString &token);

    bool isSelected() const { return m_selected; }
    bool isAvailable() const { return m_available; }
    void setState(bool selected, bool available);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void retranslate();

    QString m_token;
    bool m_selected = false;
    bool m_available = false;
};
