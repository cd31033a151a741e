#pragma once

#include "model/MenuClickObserver.h"

#include <memory>

/// Click observers that tests drive: the factory hands out observers that share one state, so a
/// test can see whether the observer watches and report a picked menu item.
class FakeMenuClickObserver : public MenuClickObserver
{
public:
    struct State
    {
        bool trusted = true;
        bool watching = false;
        int made = 0;
        int startCalls = 0;
        int stopCalls = 0;
        std::function<void(const QString &)> onMenuAction;
    };

    explicit FakeMenuClickObserver(std::shared_ptr<State> state) : m_state(std::move(state)) {}
    ~FakeMenuClickObserver() override
    {
        m_state->watching = false;
        m_state->onMenuAction = nullptr;
    }

    void start() override
    {
        ++m_state->startCalls;
        if (m_state->trusted)
            m_state->watching = true;
    }
    void stop() override
    {
        ++m_state->stopCalls;
        m_state->watching = false;
    }

    /// A factory for AppModel whose observers report into state.
    static MenuClickObserverFactory factory(std::shared_ptr<State> state)
    {
        return [state](std::function<void(const QString &)> onMenuAction) {
            ++state->made;
            state->onMenuAction = std::move(onMenuAction);
            return std::make_unique<FakeMenuClickObserver>(state);
        };
    }

    /// Reports a click on a menu item with this title, as the real observer does while watching.
    static bool click(State &state, const QString &title)
    {
        if (!state.watching || !state.onMenuAction)
            return false;
        state.onMenuAction(title);
        return true;
    }

private:
    std::shared_ptr<State> m_state;
};
