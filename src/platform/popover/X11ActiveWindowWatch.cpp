#include "platform/popover/X11ActiveWindowWatch.h"

#include "platform/x11/X11Display.h"

#include <QCoreApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace kavri {

namespace {
const char* const activeWindow = "_NET_ACTIVE_WINDOW";
} // namespace

X11ActiveWindowWatch::X11ActiveWindowWatch(QObject* parent)
    : QObject(parent) {
    const auto x11 = x11Root();
    if (!x11)
        return;
    const xcb_atom_t atom = internAtom(x11->connection, activeWindow);
    if (atom == XCB_ATOM_NONE)
        return;
    connection_ = x11->connection;
    root_ = x11->root;
    atom_ = atom;
    // The root's property changes join whatever else this client already hears from it.
    auto* attributes =
        xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, root_), nullptr);
    const std::uint32_t mask =
        (attributes ? attributes->your_event_mask : 0) | XCB_EVENT_MASK_PROPERTY_CHANGE;
    std::free(attributes);
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection_);
    last_ = read();
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11ActiveWindowWatch::~X11ActiveWindowWatch() {
    if (connection_ && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

std::uint32_t X11ActiveWindowWatch::read() const {
    const QByteArray value = windowProperty(connection_, root_, atom_, XCB_ATOM_WINDOW, 1);
    std::uint32_t window = 0;
    if (value.size() >= int(sizeof window))
        std::memcpy(&window, value.constData(), sizeof window);
    return window;
}

bool X11ActiveWindowWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & ~0x80) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto* notify = static_cast<const xcb_property_notify_event_t*>(message);
    if (notify->window != root_ || notify->atom != atom_)
        return false;
    const std::uint32_t now = read();
    if (now != last_) {
        last_ = now;
        Q_EMIT changed(now);
    }
    return false;
}

} // namespace kavri
