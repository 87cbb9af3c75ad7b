#include "app/MenuPlaceholderView.h"

#include "design/tokens/NamedColor.h"

#include <QPainter>

namespace kavri {

namespace {
constexpr int logoSize = 64;
}

MenuPlaceholderView::MenuPlaceholderView(QWidget* parent)
    : QWidget(parent)
    , logo_(QStringLiteral(":/images/kavri.svg")) {}

void MenuPlaceholderView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), namedColor(NamedColor::backgroundPopover, this));
    const QRect logo(rect().center() - QPoint(logoSize / 2, logoSize / 2), QSize(logoSize, logoSize));
    logo_.paint(&painter, logo);
}

} // namespace kavri
