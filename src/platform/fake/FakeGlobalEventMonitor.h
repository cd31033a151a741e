/*
 * Keeps installed handlers in a shared State and calls them when a test sends an event. Adding a
 * monitor stores its handler under a new id and returns a token; destroying the token removes the
 * handler. The monitor alone owns the State and tokens refer to it weakly, so either may go first.
 * There is no locking, so handlers run on the thread that sends.
 */
#pragma once

#include "platform/GlobalEventMonitor.h"

#include <map>

/// Global monitors that tests drive: send events and watch what is installed.
class FakeGlobalEventMonitor : public GlobalEventMonitor
{
public:
    FakeGlobalEventMonitor() : m_state(std::make_shared<State>()) {}

    bool isAvailable() const override { return m_state->available; }
    ModifierFlags currentFlags() const override { return m_state->flags; }
    std::unique_ptr<Token> addFlagsChangedMonitor(std::function<void(ModifierFlags)> handler) override
    {
        // Only new monitors are refused; those installed before setAvailable(false) stay and still
        // get events.
        if (!m_state->available)
            return nullptr;
        ++m_state->installCount;
        const int id = m_state->nextId++;
        m_state->flagsHandlers.emplace(id, std::move(handler));
        return std::make_unique<FakeToken>(m_state, id);
    }
    std::unique_ptr<Token> addLeftMouseDownMonitor(std::function<void(QPoint)> handler) override
    {
        if (!m_state->available)
            return nullptr;
        ++m_state->installCount;
        const int id = m_state->nextId++;
        m_state->mouseHandlers.emplace(id, std::move(handler));
        return std::make_unique<FakeToken>(m_state, id);
    }

    void setAvailable(bool available) { m_state->available = available; }
    /// Sets the flags held right now, without an event.
    void setCurrentFlags(ModifierFlags flags) { m_state->flags = flags; }
    /// Holds the flags and tells every flags monitor, as a key going down or up in another
    /// application would.
    void sendFlagsChanged(ModifierFlags flags)
    {
        m_state->flags = flags;
        // Iterates over a copy, because a handler may add or drop monitors and so change the map.
        // A handler added during the event isn't in the copy and first hears the next one.
        const auto handlers = m_state->flagsHandlers;
        for (const auto &[id, handler] : handlers) {
            // Skips a monitor whose token an earlier handler destroyed. With ids 1 and 2, if
            // handler 1 drops token 2, handler 2 isn't called.
            if (m_state->flagsHandlers.count(id))
                handler(flags);
        }
    }
    void sendLeftMouseDown(QPoint position)
    {
        // The copy also keeps a handler alive while it runs, even when it destroys its own token.
        const auto handlers = m_state->mouseHandlers;
        for (const auto &[id, handler] : handlers) {
            if (m_state->mouseHandlers.count(id))
                handler(position);
        }
    }
    int flagsMonitorCount() const { return int(m_state->flagsHandlers.size()); }
    int mouseMonitorCount() const { return int(m_state->mouseHandlers.size()); }
    /// Every monitor ever installed, removed ones included.
    int installCount() const { return m_state->installCount; }

private:
    struct State
    {
        bool available = true;
        ModifierFlags flags;
        // Ordered by id, and ids only grow, so handlers are called in the order they were
        // installed.
        std::map<int, std::function<void(ModifierFlags)>> flagsHandlers;
        std::map<int, std::function<void(QPoint)>> mouseHandlers;
        // Shared by both maps, so an id appears in at most one of them.
        int nextId = 1;
        int installCount = 0;
    };

    class FakeToken : public Token
    {
    public:
        FakeToken(std::weak_ptr<State> state, int id) : m_state(std::move(state)), m_id(id) {}
        ~FakeToken() override
        {
            if (const auto state = m_state.lock()) {
                // The token doesn't know its kind. Erasing from both maps works because an id
                // missing from a map is ignored.
                state->flagsHandlers.erase(m_id);
                state->mouseHandlers.erase(m_id);
            }
        }

    private:
        std::weak_ptr<State> m_state;
        int m_id;
    };

    std::shared_ptr<State> m_state;
};
