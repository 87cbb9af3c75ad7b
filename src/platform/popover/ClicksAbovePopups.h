#pragma once

#include <QList>

class QWidget;

namespace kavri {

// While one of our pop-ups is open (the menu), Qt hands it every click made in the application,
// and on X11 its pointer grab brings it every click on the screen: a window of ours shown above
// it (a toast) would never get one, and a click there would reach the pop-up's control beneath.
// A window passed here takes the clicks that land on it, whatever pop-up is open. It is held
// weakly; nothing changes while no pop-up is open.
void takeOwnClicksAbovePopups(QWidget* window);

// The windows passed to takeOwnClicksAbovePopups that are on show.
QList<QWidget*> windowsAbovePopups();

} // namespace kavri
