#pragma once

#include <QWidget>

#include <functional>

class PlainButton;
class ProminentButton;
class QLabel;
class UpdateChecker;

/// The announcement of a newer published version: its title, the release notes or a hint, "Skip"
/// and, when the manifest gave a usable address, "Download", on a blue-tinted rounded rectangle.
/// It shows itself only while the checker has an update available and follows the checker and
/// the UI language live. Placed in a layout; as a window of its own it never shows by itself.
class UpdateBanner : public QWidget
{
    Q_OBJECT

public:
    using Opener = std::function<void(const QUrl &)>;

    /// The checker must outlive the banner.
    explicit UpdateBanner(UpdateChecker &checker, QWidget *parent = nullptr);

    /// What Download does with the address; the desktop's default handler unless replaced.
    void setOpener(Opener opener);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    UpdateChecker &m_checker;
    QLabel *m_title;
    QLabel *m_detail;
    PlainButton *m_skipButton;
    ProminentButton *m_downloadButton;
    Opener m_opener;
};
