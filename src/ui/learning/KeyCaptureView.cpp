#include "ui/learning/KeyCaptureView.h"

#include "platform/KeyboardLayout.h"

#include <QKeyEvent>
#include <QTimer>

namespace {

// Keys that only modify others: pressing one alone reports nothing.
bool isModifierKey(int key)
{
    switch (key) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Meta:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Super_L:
        case Qt::Key_Super_R:
        case Qt::Key_Hyper_L:
        case Qt::Key_Hyper_R:
        case Qt::Key_CapsLock:
        case Qt::Key_NumLock:
        case Qt::Key_ScrollLock:
        case Qt::Key_Mode_switch:
            return true;
        default:
            return false;
    }
}

// The keys named by a word or an arrow rather than by their text.
std::optional<QString> keyName(int key)
{
    switch (key) {
        case Qt::Key_Backspace:
            return QStringLiteral("Delete");
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return QStringLiteral("Tab");
        case Qt::Key_Left:
            return QStringLiteral("←");
        case Qt::Key_Right:
            return QStringLiteral("→");
        case Qt::Key_Up:
            return QStringLiteral("↑");
        case Qt::Key_Down:
            return QStringLiteral("↓");
        case Qt::Key_Escape:
            return QStringLiteral("Esc");
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return QStringLiteral("Return");
        default:
            break;
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return QStringLiteral("F%1").arg(key - Qt::Key_F1 + 1);
    return std::nullopt;
}

// The key's text as a token: upper case, the hyphen-minus as the library's minus sign, a space as
// "Space". Control characters (Delete, a keypad key without NumLock) give no key.
QString keyFromText(const QString &text)
{
    for (QChar c : text) {
        if (c.category() == QChar::Other_Control)
            return QString();
    }
    if (text == u" ")
        return QStringLiteral("Space");
    if (text == u"-")
        return QStringLiteral("−");
    return text.toUpper();
}

}  // namespace

KeyCaptureView::KeyCaptureView(KeyboardLayout &layout, Callback onKeys, QWidget *parent)
    : QWidget(parent), m_layout(layout), m_onKeys(std::move(onKeys))
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

void KeyCaptureView::setOnKeys(Callback onKeys)
{
    m_onKeys = std::move(onKeys);
}

std::optional<QStringList> KeyCaptureView::tokens(const QKeyEvent &event, KeyboardLayout &layout)
{
    const int key = event.key();
    if (isModifierKey(key))
        return std::nullopt;
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    QStringList keys;
    if (modifiers & Qt::ControlModifier)
        keys.append(QStringLiteral("⌃"));
    if (modifiers & Qt::AltModifier)
        keys.append(QStringLiteral("⌥"));
    if (modifiers & Qt::ShiftModifier)
        keys.append(QStringLiteral("⇧"));
    if (modifiers & Qt::MetaModifier)
        keys.append(QStringLiteral("⌘"));

    QString name = keyName(key).value_or(QString());
    if (name.isEmpty()) {
        // Not QKeyEvent::text(): it carries Control's control characters and the third level.
        name = keyFromText(layout.charactersIgnoringModifiers(event.nativeScanCode(), event.nativeModifiers(),
                                                              modifiers & Qt::ShiftModifier));
    }
    if (!name.isEmpty())
        keys.append(name);
    return keys;
}

bool KeyCaptureView::event(QEvent *event)
{
    switch (event->type()) {
        case QEvent::ShortcutOverride:
            // Accepted, the press comes to us instead of triggering the window's shortcut.
            event->accept();
            return true;
        case QEvent::KeyPress: {
            // Handled here, before QWidget::event would move the focus on Tab.
            event->accept();
            const auto keys = tokens(*static_cast<QKeyEvent *>(event), m_layout);
            if (keys && m_onKeys)
                m_onKeys(*keys);
            return true;
        }
        case QEvent::KeyRelease:
            event->accept();
            return true;
        default:
            return QWidget::event(event);
    }
}

void KeyCaptureView::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    event->accept();
}

void KeyCaptureView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // On the next turn: the field is not yet in its place while the page is being shown.
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            setFocus(Qt::OtherFocusReason);
    });
}
