#pragma once

class QWidget;

namespace kavri {

// Marks a top-level widget as a notification window (_NET_WM_WINDOW_TYPE_NOTIFICATION) before
// it is mapped, so window managers stack it above others and never focus it. Does nothing
// off X11.
void markAsNotificationWindow(QWidget* window);

} // namespace kavri
