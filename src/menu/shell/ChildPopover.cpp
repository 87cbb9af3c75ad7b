#include "menu/shell/ChildPopover.h"

namespace kavri {

ChildPopover::ChildPopover(QWidget* content, Qt::Edge side, NamedColor fill, QWidget* menuWindow)
    : ArrowPopup(content, side, QColor(), menuWindow)
    , fill_(fill) {}

void ChildPopover::showBeside(const QRect& anchor) {
    // Not activated: keys reach the top pop-up anyway. A card holding the keyboard focus left
    // it with nobody for a moment when it closed, and Qt then closed every pop-up, the menu too.
    showAt(anchor);
}

QColor ChildPopover::fillColor() const {
    return namedColor(fill_, this);
}

QColor ChildPopover::outlineColor() const {
    return namedColor(NamedColor::strokePrimary, this);
}

} // namespace kavri
