#pragma once

#include "ui/common/GlassSurface.h"

#include <QList>
#include <QPointer>

class AppModel;
class KeyCaps;
class PlainButton;
class QLabel;
class ProminentButton;
class QVBoxLayout;
class Shortcut;

/// What the floating overlay shows: the active application's name and its best shortcuts right
/// now, at most four, with a close button and a button that opens the library window. Follows the
/// model and the UI language live.
class ContextOverlayView : public GlassSurface
{
    Q_OBJECT

public:
    static constexpr int kWidth = 380;

    explicit ContextOverlayView(AppModel &model, QWidget *parent = nullptr);
    ~ContextOverlayView() override;

private:
    struct Row
    {
        QWidget *widget = nullptr;
        QLabel *title = nullptr;
        KeyCaps *keys = nullptr;
    };

    void refresh();
    void setRows(const QList<Shortcut> &shortcuts);

    QPointer<AppModel> m_model;
    QVBoxLayout *m_stack = nullptr;
    QLabel *m_appName = nullptr;
    QLabel *m_caption = nullptr;
    PlainButton *m_closeButton = nullptr;
    QWidget *m_divider = nullptr;
    ProminentButton *m_openLibraryButton = nullptr;
    QList<Row> m_rows;
};
