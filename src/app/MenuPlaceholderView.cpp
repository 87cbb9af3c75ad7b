#include "app/MenuPlaceholderView.h"

#include "design/tokens/NamedColor.h"

#include <QIcon>
#include <QPainter>

namespace kavri {

namespace {
constexpr int logoSize = 64;
}

MenuPlaceholderView::MenuPlaceholderView(QWidget* parent)
    : QWidget(parent) {}

void MenuPlaceholderView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), namedColor(NamedColor::backgroundPopover, this));
    const QRect logo(rect().center() - QPoint(logoSize / 2, logoSize / 2), QSize(logoSize, logoSize));
    QIcon(QStringLiteral(":/images/kavri.svg")).paint(&painter, logo);
}

} // namespace kavri
