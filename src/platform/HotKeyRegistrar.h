#pragma once

#include "platform/ModifierFlags.h"

#include <Qt>

#include <functional>

/// System-wide hot keys: a key combination that reaches this application whichever application
/// is active, without accessibility trust.
class HotKeyRegistrar
{
public:
    enum class Result {
        registered,
        /// Another client already owns the combination; nothing was registered.
        refused,
        /// There is no display to register with.
        unavailable,
    };

    virtual ~HotKeyRegistrar() = default;

    /// False when there is no display; registrations are then refused as unavailable.
    virtual bool isAvailable() const = 0;
    /// Registers `key` held with exactly `modifiers` (Caps Lock and NumLock don't matter).
    /// `onPressed` is called on the main thread once per press, never for key repeats. The
    /// registration lasts as long as the registrar.
    virtual Result registerHotKey(Qt::Key key, ModifierFlags modifiers, std::function<void()> onPressed) = 0;
};
