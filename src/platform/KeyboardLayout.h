#pragma once

#include <QString>

/// What the keys of the keyboard give under the layout in use.
class KeyboardLayout
{
public:
    virtual ~KeyboardLayout() = default;

    /// The text that the key with this native keycode gives when no modifier is held but Shift
    /// (when shift is true): Control's control characters and the third level stay out, Shift+3
    /// gives "#" on a US layout. The layout group is the one that the key event's native modifier
    /// state names; NumLock keeps its effect. Empty when the key gives no text (a modifier, a dead
    /// key, an unknown keycode) or no keyboard can be read. Main thread only.
    virtual QString charactersIgnoringModifiers(quint32 nativeKeycode, quint32 nativeModifiers,
                                                bool shift) = 0;
};
