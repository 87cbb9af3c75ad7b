/*
 * Follows one property of the X root window and emits changed() when the window it names becomes
 * another. The constructor subscribes, reads a first value and joins Qt's native event filters;
 * each matching event then leads to a fresh read compared with last_.
 */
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
    // Subscribed before the first read, so a change between the two still arrives as an event.
    listenToRootProperties(connection_, root_);
    last_ = read();
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11ActiveWindowWatch::~X11ActiveWindowWatch() {
    if (connection_ && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

std::uint32_t X11ActiveWindowWatch::read() const {
    const QByteArray value = windowProperty(connection_, root_, atom_, XCB_ATOM_WINDOW, 1);
    // A missing or short value leaves 0, no active window.
    std::uint32_t window = 0;
    if (value.size() >= int(sizeof window))
        std::memcpy(&window, value.constData(), sizeof window);
    return window;
}

bool X11ActiveWindowWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (!isPropertyChange(eventType, message, root_, atom_))
        return false;
    const std::uint32_t now = read();
    if (now != last_) {
        last_ = now;
        Q_EMIT changed(now);
    }
    // The event stays available to Qt and other filters.
    return false;
}

} // namespace kavri
