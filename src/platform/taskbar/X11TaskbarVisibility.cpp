/*
 * Keeps the skip-taskbar and skip-pager states of the application's top-level windows in step with
 * one flag. Changing the flag updates the visible windows at once; an event filter on the
 * application catches those shown later. Both paths end in apply(), which reads the flag, sends a
 * request to the root window and rewrites the window's own state property.
 */
#include "platform/taskbar/X11TaskbarVisibility.h"

#include "platform/x11/X11Display.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstring>
#include <vector>

namespace kavri {

X11TaskbarVisibility::X11TaskbarVisibility(QObject* parent)
    : QObject(parent) {
    if (qApp)
        qApp->installEventFilter(this);
}

void X11TaskbarVisibility::setShownInTaskbar(bool shown) {
    // Set first, because apply() takes the new value from shown_ and not from an argument.
    shown_ = shown;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible())
            apply(window);
}

bool X11TaskbarVisibility::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        // While the application is shown in the taskbar, a new window needs no marking and is left
        // alone.
        if (widget->isWindow() && !shown_) {
            apply(widget);
            // Again once mapped: the window manager then owns the state.
            QMetaObject::invokeMethod(
                this,
                [this, window = QPointer<QWidget>(widget)] {
                    // The window may have been closed or deleted by this turn of the loop, hence
                    // the QPointer. apply() reads shown_ afresh, so a change made in between is
                    // respected.
                    if (window && window->isVisible())
                        apply(window);
                },
                Qt::QueuedConnection);
        }
    }
    return QObject::eventFilter(watched, event);
}

void X11TaskbarVisibility::apply(QWidget* window) const {
    const auto x11 = x11Root();
    // winId() below would force a native window into being, so a widget without a window handle is
    // skipped.
    if (!x11 || !window->windowHandle())
        return;
    xcb_connection_t* connection = x11->connection;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t state = internAtom(connection, "_NET_WM_STATE");
    const xcb_atom_t skipTaskbar = internAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    const xcb_atom_t skipPager = internAtom(connection, "_NET_WM_STATE_SKIP_PAGER");
    if (state == XCB_ATOM_NONE || skipTaskbar == XCB_ATOM_NONE || skipPager == XCB_ATOM_NONE)
        return;

    // Ask the window manager (the way for a mapped window), and write the property for a
    // desktop without one.
    xcb_client_message_event_t message;
    // The event is sent as raw bytes, so the fields not set below must be zero too.
    std::memset(&message, 0, sizeof(message));
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = state;
    message.data.data32[0] = shown_ ? 0 : 1; // _NET_WM_STATE_REMOVE or _ADD
    message.data.data32[1] = skipTaskbar;
    message.data.data32[2] = skipPager;
    message.data.data32[3] = 1; // from a normal application
    // Window managers select these substructure events on the root window, which is why the
    // message goes there although its window field names ours.
    xcb_send_event(connection, 0, x11->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));

    const QByteArray current = windowProperty(connection, id, state, XCB_ATOM_ATOM);
    std::vector<xcb_atom_t> atoms(current.size() / sizeof(xcb_atom_t));
    // A window without a state yet has none to copy, and an empty vector no storage to copy into.
    if (!atoms.empty())
        std::memcpy(atoms.data(), current.constData(), atoms.size() * sizeof(xcb_atom_t));
    // Both atoms are removed before being added again, so repeated calls leave no duplicates and
    // other states survive: [above, skipTaskbar] becomes [above, skipTaskbar, skipPager] when
    // hiding and [above] when showing.
    std::erase_if(atoms, [&](xcb_atom_t atom) { return atom == skipTaskbar || atom == skipPager; });
    if (!shown_) {
        atoms.push_back(skipTaskbar);
        atoms.push_back(skipPager);
    }
    // The length counts 32-bit elements, not bytes: three atoms are passed as 3.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(atoms.size()), atoms.data());
    // xcb only queues the requests above; without the flush they could wait in the buffer.
    xcb_flush(connection);
}

} // namespace kavri
