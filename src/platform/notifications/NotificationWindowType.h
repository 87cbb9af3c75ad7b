#pragma once

#include <Qt>

class QWidget;

namespace kavri {

// The flags of a toast's window: frameless, above other windows, never given the keyboard, and
// outside the window manager's hands on X11 (XWayland included), so it stays where it is put,
// above the menu, and out of every task bar.
Qt::WindowFlags notificationWindowFlags();

// Marks a top-level widget as a notification window (_NET_WM_WINDOW_TYPE_NOTIFICATION) before
// it is mapped, so window managers stack it above others and never focus it, and keeps it out of
// task bars and pagers. Does nothing off X11.
void markAsNotificationWindow(QWidget* window);

// Keeps a top-level widget out of task bars and pagers (_NET_WM_STATE_SKIP_TASKBAR and
// _SKIP_PAGER), written before it is mapped. Does nothing off X11.
void keepOutOfTaskbars(QWidget* window);

} // namespace kavri
