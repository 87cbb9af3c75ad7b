#include "menu/day/list/CompletedGoalRow.h"

#include "design/tokens/NamedColor.h"
#include "design/tokens/Typography.h"
#include "menu/day/list/EventView.h"
#include "menu/shell/MenuWidgets.h"

#include <QPainter>

namespace kavri {

CompletedGoalRow::CompletedGoalRow(int cellHeight, GoalResponse goal, std::optional<QDateTime> completedAt,
                                   TimeFormat timeFormat, std::shared_ptr<const DateConverting> dateConverter,
                                   QWidget* parent)
    : QWidget(parent)
    , cellHeight_(cellHeight)
    , goal_(std::move(goal))
    , timeText_(completedAt && dateConverter ? dateConverter->eventHour(*completedAt).toUpper() : QString())
    , timeFormat_(timeFormat) {
    setFixedHeight(cellHeight_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void CompletedGoalRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int timeWidth = EventView::timeColumnWidth(timeFormat_);
    painter.setFont(Typography::caption().font());
    painter.setPen(namedColor(NamedColor::textTertiary, this));
    painter.drawText(QRect(8, 0, timeWidth, cellHeight_), Qt::AlignLeft | Qt::AlignVCenter, timeText_);
    int x = 8 + timeWidth + 8;
    drawMenuImage(painter, QRectF(x - 2, (cellHeight_ - 12) / 2.0, 12, 12), QStringLiteral("check"),
                  namedColor(NamedColor::brandGreen, this));
    const int dividerLeft = x;
    x += 16;
    const QFont body = Typography::body().font();
    painter.setFont(body);
    painter.setPen(namedColor(NamedColor::textPrimary, this));
    const int width = qMax(0, this->width() - 8 - x);
    painter.drawText(QRect(x, 0, width, cellHeight_), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(body).elidedText(goal_.goal, Qt::ElideRight, width));
    painter.fillRect(QRect(dividerLeft, cellHeight_ - 1, this->width() - dividerLeft, 1),
                     namedColor(NamedColor::strokePrimary, this));
}

} // namespace kavri
