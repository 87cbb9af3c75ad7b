/*
 * Grabs key combinations on the X root window and publishes a combination when its key is
 * released. grab turns a combination into keycodes and a modifier mask, and asks the server for
 * every lock variant of each; the native event filter then matches incoming presses against
 * grabs_, remembers the match in pressed_ and sends it at the release. The connection is borrowed
 * from the application, so releaseAll gives everything back and clears connection_, after which
 * grab refuses. Where there is no X display, a grabber that refuses every combination stands in.
 */
#include "platform/hotkeys/X11KeyGrabber.h"

#include "platform/hotkeys/KeyCodes.h"
#include "platform/x11/X11Display.h"

#include <QCoreApplication>

#include <X11/keysym.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <algorithm>
#include <cstdlib>

namespace kavri {

namespace {

// The X protocol's error code for a grab that another client already holds.
constexpr std::uint8_t badAccess = 10;
// The modifiers that tell combinations apart. CapsLock and NumLock are left out, so their state
// can't keep a press from matching.
constexpr std::uint16_t significantModifiers =
    XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

// Shift with command, for example, gives 1 | 64 = 65.
std::uint16_t xModifiersFor(int carbonModifiers) {
    std::uint16_t mask = 0;
    if (carbonModifiers & CarbonModifiers::shift)
        mask |= XCB_MOD_MASK_SHIFT;
    if (carbonModifiers & CarbonModifiers::control)
        mask |= XCB_MOD_MASK_CONTROL;
    if (carbonModifiers & CarbonModifiers::option)
        mask |= XCB_MOD_MASK_1;
    if (carbonModifiers & CarbonModifiers::command)
        mask |= XCB_MOD_MASK_4;
    return mask;
}

// One keysym can sit on several keys, so all its keycodes are returned; the result is empty if the
// keyboard map lacks it. The library's array ends with XCB_NO_SYMBOL and is the caller's to free.
std::vector<std::uint8_t> keycodesFor(xcb_key_symbols_t* symbols, unsigned int keysym) {
    std::vector<std::uint8_t> result;
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysym);
    if (!codes)
        return result;
    for (xcb_keycode_t* code = codes; *code != XCB_NO_SYMBOL; ++code)
        result.push_back(*code);
    std::free(codes);
    return result;
}

// The modifier bit NumLock is mapped to; Mod2 on nearly every keyboard map.
std::uint16_t findNumLockMask(xcb_connection_t* connection, xcb_key_symbols_t* symbols) {
    const auto numLockCodes = keycodesFor(symbols, XK_Num_Lock);
    std::uint16_t mask = XCB_MOD_MASK_2;
    auto* reply = xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr);
    if (!reply)
        return mask;
    const xcb_keycode_t* map = xcb_get_modifier_mapping_keycodes(reply);
    const int perModifier = reply->keycodes_per_modifier;
    // The map holds eight rows of perModifier keycodes, with 0 for unused places. With 4 per row,
    // a NumLock code at index 17 is in row 4, which gives 1 << 4 = 16, the Mod2 bit.
    for (int modifier = 0; modifier < 8; ++modifier)
        for (int i = 0; i < perModifier; ++i) {
            const auto code = map[modifier * perModifier + i];
            if (code != 0 && std::ranges::find(numLockCodes, code) != numLockCodes.end())
                mask = static_cast<std::uint16_t>(1u << modifier);
        }
    std::free(reply);
    return mask;
}

// Lets callers work without null checks: its stream can be subscribed to but never sends.
class UnavailableKeyGrabber final : public KeyGrabber {
public:
    GrabResult grab(const KeyCombination&) override { return GrabResult::unavailable; }
    void ungrab(const KeyCombination&) override {}
    Publisher<KeyCombination> keyReleases() const override { return releases_.publisher(); }
    bool available() const override { return false; }

private:
    PassthroughSubject<KeyCombination> releases_;
};

} // namespace

std::unique_ptr<KeyGrabber> makeSystemKeyGrabber() {
    if (auto x11 = X11KeyGrabber::create())
        return x11;
    return makeUnavailableKeyGrabber();
}

std::unique_ptr<KeyGrabber> makeUnavailableKeyGrabber() {
    return std::make_unique<UnavailableKeyGrabber>();
}

std::unique_ptr<X11KeyGrabber> X11KeyGrabber::create() {
    const auto x11 = x11Root();
    if (!x11)
        return nullptr;
    return std::unique_ptr<X11KeyGrabber>(new X11KeyGrabber(x11->connection, x11->root));
}

// numLockMask_ is computed from symbols_, so symbols_ has to stay declared before it in the class.
X11KeyGrabber::X11KeyGrabber(xcb_connection_t* connection, std::uint32_t root)
    : connection_(connection)
    , root_(root)
    , symbols_(xcb_key_symbols_alloc(connection))
    , numLockMask_(findNumLockMask(connection, symbols_)) {
    auto* app = QCoreApplication::instance();
    app->installNativeEventFilter(this);
    // The connection is the application's and closes with it, before the services that own
    // grabbers are let go: the grabs go while it is open.
    quitting_ = QObject::connect(app, &QCoreApplication::aboutToQuit, app, [this] { releaseAll(); });
    applicationGone_ = QObject::connect(app, &QObject::destroyed, [this] { releaseAll(); });
}

X11KeyGrabber::~X11KeyGrabber() {
    // Both connections hold lambdas that capture this, so they are cut before the object goes.
    QObject::disconnect(quitting_);
    QObject::disconnect(applicationGone_);
    // The grabber may outlive the application object, and then there is no filter left to remove.
    if (auto* app = QCoreApplication::instance())
        app->removeNativeEventFilter(this);
    releaseAll();
}

// Runs at quit, at the application's end and in the destructor; a null connection_ marks the work
// as done, so later calls return at once. ungrab stays harmless afterwards because grabs_ is
// empty.
void X11KeyGrabber::releaseAll() {
    if (!connection_)
        return;
    for (const auto& grab : grabs_)
        ungrabKeys(grab);
    grabs_.clear();
    pressed_.reset();
    // Ungrab requests only sit in xcb's buffer until flushed.
    xcb_flush(connection_);
    xcb_key_symbols_free(symbols_);
    symbols_ = nullptr;
    connection_ = nullptr;
}

std::vector<std::uint16_t> X11KeyGrabber::lockVariants(std::uint16_t modifiers) const {
    // X matches a grab's modifiers exactly, so each lock state needs its own grab. Control (4)
    // with NumLock on Mod2 (16) gives 4, 6, 20 and 22.
    return {modifiers, static_cast<std::uint16_t>(modifiers | XCB_MOD_MASK_LOCK),
            static_cast<std::uint16_t>(modifiers | numLockMask_),
            static_cast<std::uint16_t>(modifiers | XCB_MOD_MASK_LOCK | numLockMask_)};
}

GrabResult X11KeyGrabber::grab(const KeyCombination& combination) {
    if (!connection_)
        return GrabResult::unavailable;
    // Grabbing the same combination again succeeds without a second entry, so a single ungrab
    // releases it.
    if (std::ranges::any_of(grabs_, [&](const Grab& g) { return g.combination == combination; }))
        return GrabResult::grabbed;
    const auto keysym = KeyCodes::keysymFor(combination.carbonKeyCode);
    if (!keysym)
        return GrabResult::unavailable;
    Grab grab{combination, keycodesFor(symbols_, *keysym), xModifiersFor(combination.carbonModifiers)};
    if (grab.keycodes.empty())
        return GrabResult::unavailable;

    // All requests are sent before the first is checked, so the grabs don't each wait for a round
    // trip. A key with two keycodes makes eight requests.
    std::vector<xcb_void_cookie_t> cookies;
    for (const auto keycode : grab.keycodes)
        for (const auto modifiers : lockVariants(grab.modifiers))
            cookies.push_back(xcb_grab_key_checked(connection_, 0, root_, modifiers, keycode,
                                                   XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    bool taken = false;
    bool failed = false;
    for (const auto& cookie : cookies) {
        if (xcb_generic_error_t* error = xcb_request_check(connection_, cookie)) {
            (error->error_code == badAccess ? taken : failed) = true;
            std::free(error);
        }
    }
    // A combination is held in all its variants or not at all; one refusal gives back the rest. A
    // conflict with another client is reported ahead of any other error.
    if (taken || failed) {
        // Only our own variants are released; another client's grab is untouched.
        ungrabKeys(grab);
        xcb_flush(connection_);
        return taken ? GrabResult::taken : GrabResult::unavailable;
    }
    grabs_.push_back(std::move(grab));
    return GrabResult::grabbed;
}

void X11KeyGrabber::ungrab(const KeyCombination& combination) {
    const auto it = std::ranges::find_if(grabs_, [&](const Grab& g) { return g.combination == combination; });
    if (it == grabs_.end())
        return;
    ungrabKeys(*it);
    xcb_flush(connection_);
    // If the key is still down, its release must no longer be reported.
    if (pressed_ && pressed_->combination == combination)
        pressed_.reset();
    grabs_.erase(it);
}

// Only queues the requests; each caller flushes after it.
void X11KeyGrabber::ungrabKeys(const Grab& grab) {
    for (const auto keycode : grab.keycodes)
        for (const auto modifiers : lockVariants(grab.modifiers))
            xcb_ungrab_key(connection_, keycode, root_, modifiers);
}

const X11KeyGrabber::Grab* X11KeyGrabber::grabFor(std::uint8_t keycode, std::uint16_t state) const {
    // With control and NumLock down the state is 4 | 16 = 20; masking leaves 4, which equals the
    // mask of a grab for control alone.
    const auto modifiers = static_cast<std::uint16_t>(state & significantModifiers);
    for (const auto& grab : grabs_)
        if (grab.modifiers == modifiers && std::ranges::find(grab.keycodes, keycode) != grab.keycodes.end())
            return &grab;
    return nullptr;
}

bool X11KeyGrabber::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t")
        return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    // The top bit marks events sent by another client through SendEvent; without it the plain
    // event type remains.
    switch (event->response_type & ~0x80) {
    case XCB_KEY_PRESS: {
        const auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
        if (const Grab* grab = grabFor(key->detail, key->state)) {
            // A copy, not a pointer, because grabs_ may change while the key is down.
            pressed_ = *grab;
            return true;
        }
        return false;
    }
    case XCB_KEY_RELEASE: {
        const auto* key = reinterpret_cast<xcb_key_release_event_t*>(event);
        // Only the keycode is compared, since the user may let go of the modifiers before the key.
        if (!pressed_ || std::ranges::find(pressed_->keycodes, key->detail) == pressed_->keycodes.end())
            return false;
        const KeyCombination released = pressed_->combination;
        // Cleared before sending, so a subscriber that grabs or ungrabs in response finds no press
        // pending.
        pressed_.reset();
        releases_.send(released);
        return true;
    }
    default:
        return false;
    }
}

} // namespace kavri
