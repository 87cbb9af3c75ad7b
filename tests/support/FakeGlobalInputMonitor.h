/*
 * Keeps handlers by id until their cancellables remove them, and calls the registered ones
 * whenever a test calls input().
 */
#pragma once

#include "platform/session/GlobalInputMonitoring.h"

#include <map>

namespace kavri::test {

// Input in other applications on demand.
class FakeGlobalInputMonitor final : public GlobalInputMonitoring {
public:
    AnyCancellable addGlobalMonitor(std::function<void()> handler) override {
        const int id = next_++;
        handlers_[id] = std::move(handler);
        return AnyCancellable([this, id] { handlers_.erase(id); });
    }
    // A click or key press elsewhere.
    void input() {
        // Looping over a copy lets a handler add or cancel monitors: one added waits for the next
        // input, one cancelled before its turn is skipped.
        auto handlers = handlers_;
        for (auto& [id, handler] : handlers)
            if (handlers_.count(id))
                handler();
    }
    std::size_t monitorCount() const { return handlers_.size(); }

private:
    std::map<int, std::function<void()>> handlers_;
    int next_ = 0;
};

} // namespace kavri::test
