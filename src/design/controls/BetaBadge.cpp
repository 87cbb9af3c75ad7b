/*
 * Paints a rounded, filled background behind a short text label that QLabel renders itself.
 */
#include "design/controls/BetaBadge.h"

#include "core/Localization.h"
#include "design/tokens/NamedColor.h"
#include "design/tokens/TextStyling.h"
#include "design/tokens/Typography.h"

#include <QPainter>

namespace kavri {

BetaBadge::BetaBadge(QWidget* parent)
    : QLabel(localization::stringTable().value(QStringLiteral("Beta"), QStringLiteral("Beta")), parent) {
    styleText(this, Typography::captionEmphasized(), NamedColor::brandPrimaryPurple);
    setContentsMargins(8, 4, 8, 4);
    setAlignment(Qt::AlignCenter);
    // Must follow the text style and margins, since the size is computed from them.
    adjustSize();
}

void BetaBadge::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(namedColor(NamedColor::brandSecondaryPurple, this));
    painter.drawRoundedRect(QRectF(rect()), 12, 12);
    // The painter must end here because QLabel::paintEvent() opens its own on the same widget;
    // calling that last puts the text over the fill.
    painter.end();
    QLabel::paintEvent(event);
}

} // namespace kavri
