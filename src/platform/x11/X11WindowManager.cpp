/*
 * Finds the window manager's name in two steps: a root property gives the id of a window, and that
 * window carries the name. One object per application keeps the result and filters Qt's native
 * events; a change of the root property clears it, and the next call reads again.
 */
#include "platform/x11/X11WindowManager.h"

#include "platform/x11/X11Display.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QObject>
#include <QPointer>

#include <xcb/xcb.h>

#include <cstring>
#include <optional>

namespace kavri {

namespace {

QString readName(const X11Root& x11, xcb_atom_t checkAtom) {
    xcb_connection_t* connection = x11.connection;
    const QByteArray check = windowProperty(connection, x11.root, checkAtom, XCB_ATOM_WINDOW);
    // Fewer bytes than a window id mean that the property is not set or could not be read.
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
        // Listening starts before the first read, which waits for name(), so a later change is not
        // missed.
        listenToRootProperties(x11.connection, x11.root);
        application->installNativeEventFilter(this);
    }

    QString name() {
        if (!name_)
            name_ = readName(x11_, checkAtom_);
        return *name_;
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (isPropertyChange(eventType, message, x11_.root, checkAtom_))
            name_.reset();
        // The event is only watched: false lets Qt handle it as usual.
        return false;
    }

private:
    X11Root x11_;
    xcb_atom_t checkAtom_;
    // Unset means "read again"; an empty name is kept like any other.
    std::optional<QString> name_;
};

} // namespace

QString x11WindowManagerName() {
    const auto x11 = x11Root();
    auto* application = QCoreApplication::instance();
    if (!x11 || !application)
        return {};
    // Becomes null when the application deletes its child, so a new application gets a new object.
    static QPointer<WindowManagerName> kept;
    if (!kept)
        kept = new WindowManagerName(application, *x11);
    return kept->name();
}

} // namespace kavri
