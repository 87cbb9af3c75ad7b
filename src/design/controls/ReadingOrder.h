#pragma once

// Tab stops in the order a reader meets them. Qt chains a window's controls in the order they
// joined it, so a part built again later (a card, a row) lands at the end of the chain, next to
// the window itself, where Tab enters the chain; views that rebuild their parts move the focus
// along the reading order with this instead, whatever state Qt's chain is in.

#include <QList>

class QWidget;

namespace kavri {

// The controls under `root` that Tab can reach (shown, enabled, taking the focus from Tab, and not
// lain over by another part of the window), in lines from the top, each line from the left. A
// control whose vertical centre lies within the first control of a line joins that line, so a
// check box beside a taller field reads before it. A scroll area's contents read as one block
// where the area lies, in their own order, however far they have scrolled.
QList<QWidget*> tabStopsInReadingOrder(const QWidget* root);

// Moves the focus to the stop under `root` after the one holding it in reading order (before it,
// when `forward` is false), round from the last to the first; from the first stop (the last one
// backwards) when none under `root` holds it. The pop-ups that are part of the window (a tip
// about the menu, PopupKeyboard::partsOf) are in the round, their stops read where they lie.
// False when there is no stop.
bool focusNextStop(const QWidget* root, bool forward);

} // namespace kavri
