#include "design/controls/FocusRing.h"

#include "design/buttons/ButtonStyle.h"
#include "design/tokens/NamedColor.h"

#include <QPainter>

#include <algorithm>

namespace kavri {

FocusRing::FocusRing(QWidget* control)
    : SiblingOverlay(control, Side::above) {
    setObjectName(QStringLiteral("focusRing"));
    follow();
}

bool FocusRing::isShownAround(const QWidget* control) {
    const QWidget* parent = control ? control->parentWidget() : nullptr;
    if (!parent)
        return false;
    const auto rings = parent->findChildren<FocusRing*>(Qt::FindDirectChildrenOnly);
    return std::any_of(rings.begin(), rings.end(), [control](const FocusRing* ring) {
        return ring->followed() == control && ring->isVisible();
    });
}

std::optional<QRect> FocusRing::placement() const {
    const QWidget* control = followed();
    if (!control->hasFocus())
        return std::nullopt;
    const int reach = gap + width;
    // Kept whole inside the parent: a control at its parent's edge (a check box beside its title)
    // would otherwise show a ring cut down to one side. There it lies over the control's edge.
    return control->geometry().adjusted(-reach, -reach, reach, reach).intersected(parentWidget()->rect());
}

void FocusRing::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(namedColor(NamedColor::textLink, this), width));
    painter.setBrush(Qt::NoBrush);
    const qreal inset = width / 2.0;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), standardCornerRadius + gap,
                            standardCornerRadius + gap);
}

} // namespace kavri
