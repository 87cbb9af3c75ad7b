#include "menu/shell/ChildPopover.h"

namespace kavri {

ChildPopover::ChildPopover(QWidget* content, Qt::Edge side, NamedColor fill, QWidget* menuWindow)
    : ArrowPopup(content, side, QColor(), menuWindow)
    , fill_(fill) {}

void ChildPopover::showBeside(const QRect& anchor) {
    showAt(anchor);
    activateWindow();
}

QColor ChildPopover::fillColor() const {
    return namedColor(fill_, this);
}

QColor ChildPopover::outlineColor() const {
    return namedColor(NamedColor::strokePrimary, this);
}

} // namespace kavri
