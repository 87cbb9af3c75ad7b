/*
 * Turns snapshots of the X server's input state into press notifications. The first handler added
 * takes a baseline and starts a repeating timer; each tick compares a new snapshot with last_ and
 * runs the handlers if something went down outside the application. Removing the last handler
 * cancels the timer.
 */
#include "platform/session/X11InputMonitor.h"

#include "platform/x11/X11Display.h"

#include <QCursor>
#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>

namespace kavri {

namespace {

constexpr std::uint16_t watchedButtons = XCB_KEY_BUT_MASK_BUTTON_1 | XCB_KEY_BUT_MASK_BUTTON_3;

// Each bit is one key, and now & ~before keeps those that went down: 0001 to 0011 leaves 0010, a
// press, while 0011 to 0001 leaves nothing, so releases don't count.
bool newlyPressed(const std::array<std::uint8_t, 32>& before, const std::array<std::uint8_t, 32>& now) {
    for (std::size_t i = 0; i < now.size(); ++i)
        if (now[i] & ~before[i])
            return true;
    return false;
}

} // namespace

X11InputMonitor::X11InputMonitor(std::shared_ptr<Clock> clock, std::chrono::milliseconds interval)
    : clock_(std::move(clock))
    , interval_(interval)
    , handlers_(std::make_shared<std::map<int, std::function<void()>>>()) {
    if (const auto x11 = x11Root()) {
        connection_ = x11->connection;
        root_ = x11->root;
    }
}

X11InputMonitor::~X11InputMonitor() = default;

std::optional<X11InputMonitor::InputState> X11InputMonitor::readState() const {
    if (!connection_ || xcb_connection_has_error(connection_))
        return std::nullopt;
    // Both requests go out before either reply is awaited, so a poll waits for about one round
    // trip instead of two.
    const auto pointerCookie = xcb_query_pointer(connection_, root_);
    const auto keymapCookie = xcb_query_keymap(connection_);
    auto* pointer = xcb_query_pointer_reply(connection_, pointerCookie, nullptr);
    auto* keymap = xcb_query_keymap_reply(connection_, keymapCookie, nullptr);
    std::optional<InputState> state;
    if (pointer && keymap) {
        state.emplace();
        state->buttons = pointer->mask & watchedButtons;
        std::copy(std::begin(keymap->keys), std::end(keymap->keys), state->keys.begin());
    }
    std::free(pointer);
    std::free(keymap);
    return state;
}

AnyCancellable X11InputMonitor::addGlobalMonitor(std::function<void()> handler) {
    if (!connection_)
        return AnyCancellable();
    const int id = nextId_++;
    (*handlers_)[id] = std::move(handler);
    if (!timer_.isActive()) {
        // Only presses that start after the monitor was installed count.
        last_ = readState().value_or(InputState{});
        timer_ = clock_->every(interval_, [this] { poll(); });
    }
    // The cancellable may outlive the monitor. An expired map means the monitor is gone and `this`
    // must not be touched.
    std::weak_ptr<std::map<int, std::function<void()>>> handlers = handlers_;
    return AnyCancellable([this, handlers, id] {
        if (handlers.lock())
            removeMonitor(id);
    });
}

void X11InputMonitor::removeMonitor(int id) {
    handlers_->erase(id);
    if (handlers_->empty())
        timer_.cancel();
}

// Asks the server rather than Qt, which learns of a focus change only when its event arrives.
bool X11InputMonitor::keyboardIsOurs() const {
    auto* reply = xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr);
    if (!reply)
        return false;
    const xcb_window_t focus = reply->focus;
    std::free(reply);
    const auto windows = QGuiApplication::allWindows();
    return std::any_of(windows.begin(), windows.end(), [focus](const QWindow* window) {
        // winId() would create a native window for a QWindow that has none, so handle() is checked
        // first.
        return window->isVisible() && window->handle() && window->winId() == focus;
    });
}

void X11InputMonitor::poll() {
    const auto state = readState();
    if (!state)
        return;
    const bool buttonPressed = (state->buttons & ~last_.buttons) != 0;
    const bool keyPressed = newlyPressed(last_.keys, state->keys);
    // Stored before the outside test, so a press on an own window is used up here and isn't
    // reported later if the pointer leaves with the button still held.
    last_ = *state;
    // Presses on this application's own windows are its own business.
    const bool outside =
        (buttonPressed && !QGuiApplication::topLevelAt(QCursor::pos())) || (keyPressed && !keyboardIsOurs());
    if (!outside)
        return;
    // Handlers may add or remove monitors while they run. The loop walks a copy, and the count
    // check skips one that an earlier handler removed.
    const auto handlers = *handlers_;
    for (const auto& [id, handler] : handlers)
        if (handlers_->count(id))
            handler();
}

} // namespace kavri
