#pragma once

#include "platform/ModifierFlags.h"

#include <QPoint>

#include <functional>
#include <memory>

/// Global input monitors: what the user does in other applications. Handlers are called on the
/// main thread, and only for events that go to other applications (not while one of our own
/// windows is active or under the pointer).
class GlobalEventMonitor
{
public:
    /// Removes its monitor when destroyed.
    class Token
    {
    public:
        virtual ~Token() = default;
    };

    virtual ~GlobalEventMonitor() = default;

    /// False when there is no display to watch; monitors can then not be installed.
    virtual bool isAvailable() const = 0;
    /// The modifier flags held right now.
    virtual ModifierFlags currentFlags() const = 0;
    /// Null when unavailable.
    virtual std::unique_ptr<Token> addFlagsChangedMonitor(std::function<void(ModifierFlags)> handler) = 0;
    /// The position is global, in logical pixels, origin at the top left of the primary screen.
    /// Null when unavailable.
    virtual std::unique_ptr<Token> addLeftMouseDownMonitor(std::function<void(QPoint)> handler) = 0;
};
