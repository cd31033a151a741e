#pragma once

// Key presses for the capture field, made from the tokens they are to give: modifier tokens, then
// one key (a character, an arrow, "Tab", "Esc", "Return", "Delete", or nothing). The character's
// text goes into the fake layout under a keycode of its own.

#include "platform/fake/FakeKeyboardLayout.h"

#include <QKeyEvent>
#include <QStringList>

#include <memory>

namespace KeyPresses {

inline std::unique_ptr<QKeyEvent> press(const QStringList &tokens, FakeKeyboardLayout &layout,
                                        bool autoRepeat = false)
{
    constexpr quint32 kFirstKeycode = 150;
    Qt::KeyboardModifiers modifiers;
    int key = 0;
    quint32 keycode = 0;
    for (const QString &token : tokens) {
        if (token == u"⌃")
            modifiers |= Qt::ControlModifier;
        else if (token == u"⌥")
            modifiers |= Qt::AltModifier;
        else if (token == u"⇧")
            modifiers |= Qt::ShiftModifier;
        else if (token == u"⌘")
            modifiers |= Qt::MetaModifier;
        else if (token == u"←")
            key = Qt::Key_Left;
        else if (token == u"→")
            key = Qt::Key_Right;
        else if (token == u"↑")
            key = Qt::Key_Up;
        else if (token == u"↓")
            key = Qt::Key_Down;
        else if (token == u"Tab")
            key = Qt::Key_Tab;
        else if (token == u"Esc")
            key = Qt::Key_Escape;
        else if (token == u"Return")
            key = Qt::Key_Return;
        else if (token == u"Delete")
            key = Qt::Key_Backspace;
        else {
            const QString text = token == u"Space" ? QStringLiteral(" ") : token;
            key = text == u" " ? int(Qt::Key_Space) : int(text.front().toUpper().unicode());
            keycode = kFirstKeycode + text.front().unicode() % 100;
            layout.setKey(keycode, text.toLower(), text);
        }
    }
    if (key == 0)
        key = Qt::Key_Home;  // a key that gives no text: the modifiers alone
    return std::make_unique<QKeyEvent>(QEvent::KeyPress, key, modifiers, keycode, 0, 0, QString(),
                                       autoRepeat);
}

}  // namespace KeyPresses
