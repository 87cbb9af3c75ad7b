#pragma once

#include "platform/Clock.h"
#include "platform/session/GlobalInputMonitoring.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>

struct xcb_connection_t;

namespace kavri {

// Mouse-button and key presses anywhere on the X display, read by asking the server for the
// pointer's buttons and the keyboard's keys at a short interval while a monitor is installed
// (X has no way to listen to other clients' input without taking it from them, short of
// extensions). A button press counts when the pointer is over none of this application's
// windows, a key press when none of them has the keyboard. Without an X display the monitor never fires.
class X11InputMonitor final : public GlobalInputMonitoring {
public:
    explicit X11InputMonitor(std::shared_ptr<Clock> clock,
                             std::chrono::milliseconds interval = std::chrono::milliseconds(20));
    ~X11InputMonitor() override;

    AnyCancellable addGlobalMonitor(std::function<void()> handler) override;

    bool isAvailable() const { return connection_ != nullptr; }

private:
    struct InputState {
        std::uint16_t buttons = 0;
        std::array<std::uint8_t, 32> keys{};
    };
    std::optional<InputState> readState() const;
    void poll();
    bool keyboardIsOurs() const;
    void removeMonitor(int id);

    std::shared_ptr<Clock> clock_;
    std::chrono::milliseconds interval_;
    xcb_connection_t* connection_ = nullptr;
    std::uint32_t root_ = 0;
    std::shared_ptr<std::map<int, std::function<void()>>> handlers_;
    int nextId_ = 0;
    InputState last_;
    AnyCancellable timer_;
};

} // namespace kavri
