#include "platform/x11/X11WindowManager.h"

#include "platform/x11/X11Display.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QObject>
#include <QPointer>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <optional>

namespace kavri {

namespace {

QString readName(const X11Root& x11, xcb_atom_t checkAtom) {
    xcb_connection_t* connection = x11.connection;
    const QByteArray check = windowProperty(connection, x11.root, checkAtom, XCB_ATOM_WINDOW);
    if (check.size() < int(sizeof(xcb_window_t)))
        return {};
    xcb_window_t window = 0;
    std::memcpy(&window, check.constData(), sizeof window);
    return QString::fromUtf8(windowProperty(connection, window, internAtom(connection, "_NET_WM_NAME"),
                                            internAtom(connection, "UTF8_STRING")));
}

// The name as last read for the application's X connection, forgotten when the root's
// announcement changes. A child of the application: it goes with the connection.
class WindowManagerName final : public QObject, public QAbstractNativeEventFilter {
public:
    WindowManagerName(QCoreApplication* application, const X11Root& x11)
        : QObject(application)
        , x11_(x11)
        , checkAtom_(internAtom(x11.connection, "_NET_SUPPORTING_WM_CHECK")) {
        // The root's property changes join whatever else this client already hears from it.
        auto* attributes = xcb_get_window_attributes_reply(
            x11.connection, xcb_get_window_attributes(x11.connection, x11.root), nullptr);
        const std::uint32_t mask =
            (attributes ? attributes->your_event_mask : 0) | XCB_EVENT_MASK_PROPERTY_CHANGE;
        std::free(attributes);
        xcb_change_window_attributes(x11.connection, x11.root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(x11.connection);
        application->installNativeEventFilter(this);
    }

    QString name() {
        if (!name_)
            name_ = readName(x11_, checkAtom_);
        return *name_;
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & ~0x80) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto* notify = static_cast<const xcb_property_notify_event_t*>(message);
        if (notify->window == x11_.root && notify->atom == checkAtom_)
            name_.reset();
        return false;
    }

private:
    X11Root x11_;
    xcb_atom_t checkAtom_;
    std::optional<QString> name_;
};

} // namespace

QString x11WindowManagerName() {
    const auto x11 = x11Root();
    auto* application = QCoreApplication::instance();
    if (!x11 || !application)
        return {};
    static QPointer<WindowManagerName> kept;
    if (!kept)
        kept = new WindowManagerName(application, *x11);
    return kept->name();
}

} // namespace kavri
