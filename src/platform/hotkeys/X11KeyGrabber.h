#pragma once

#include "platform/hotkeys/KeyGrabber.h"

#include <QAbstractNativeEventFilter>
#include <QMetaObject>

#include <cstdint>
#include <optional>
#include <vector>

struct xcb_connection_t;
struct _XCBKeySymbols;
using xcb_key_symbols_t = _XCBKeySymbols;

namespace kavri {

// Passive key grabs on the root window of the application's X display. A grab covers the
// combination with and without CapsLock and NumLock, so those locks do not disable hot keys.
// Each press of a grabbed combination is reported once, at the release of its key. The grabs
// are released when the application is about to quit, while its display connection is open; the
// grabber then grabs nothing more.
class X11KeyGrabber final : public KeyGrabber, private QAbstractNativeEventFilter {
public:
    // nullptr when the application is not connected to an X server.
    static std::unique_ptr<X11KeyGrabber> create();
    ~X11KeyGrabber() override;

    GrabResult grab(const KeyCombination& combination) override;
    void ungrab(const KeyCombination& combination) override;
    Publisher<KeyCombination> keyReleases() const override { return releases_.publisher(); }

private:
    struct Grab {
        KeyCombination combination;
        std::vector<std::uint8_t> keycodes;
        std::uint16_t modifiers;
    };

    X11KeyGrabber(xcb_connection_t* connection, std::uint32_t root);
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    std::vector<std::uint16_t> lockVariants(std::uint16_t modifiers) const;
    void ungrabKeys(const Grab& grab);
    void releaseAll();
    const Grab* grabFor(std::uint8_t keycode, std::uint16_t state) const;

    xcb_connection_t* connection_;
    std::uint32_t root_;
    xcb_key_symbols_t* symbols_;
    std::uint16_t numLockMask_;
    std::vector<Grab> grabs_;
    // The grabbed combination whose key is down, reported when that key goes up.
    std::optional<Grab> pressed_;
    PassthroughSubject<KeyCombination> releases_;
    QMetaObject::Connection quitting_;
    QMetaObject::Connection applicationGone_;
};

} // namespace kavri
