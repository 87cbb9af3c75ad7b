/*
 * Paints one fixed-height row of the day list by hand, without child widgets. The constructor
 * fixes the height, and painting works out the rest from the event, the time format and the
 * current width: the time and dot are placed from the left, the arrow and service icon from the
 * right, and the title gets what remains between them. The two laid-out lines are kept from one
 * paint to the next, so painting updates them.
 */
#include "menu/day/list/EventView.h"

#include "design/bridges/HTMLText.h"
#include "design/drawing/DrawingBlocks.h"
#include "design/tokens/NamedColor.h"
#include "design/tokens/Typography.h"

#include <QPainter>

namespace kavri {

namespace {
constexpr int leadingPadding = 8;
constexpr int dotSize = 8;
constexpr int spacing = 8;
} // namespace

EventView::EventView(int cellHeight, AnyEventPtr event, TimeFormat timeFormat, QWidget* parent)
    : StyledButton(parent)
    , cellHeight_(cellHeight)
    , event_(std::move(event))
    , timeFormat_(timeFormat) {
    setFixedHeight(cellHeight_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

QString EventView::timeText() const {
    return event_->startTimeText(timeFormat_ == TimeFormat::military);
}

qreal EventView::contentOpacity() const {
    return event_->hasEnded() ? 0.3 : 1.0;
}

// A row 40 high and a font 16 high give 12. A font taller than the row gives a negative top, so it
// sticks out equally above and below.
qreal EventView::centredTop(const QFont& font) const {
    return (cellHeight_ - QFontMetricsF(font).height()) / 2;
}

QSize EventView::sizeHint() const {
    return {300, cellHeight_};
}

void EventView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(contentOpacity());

    const int timeWidth = timeColumnWidth(timeFormat_);
    const QFont caption = Typography::caption().font();
    painter.setFont(caption);
    painter.setPen(namedColor(NamedColor::textTertiary, this));
    // A label longer than its column is cut at the column's end.
    painter.setClipRect(QRect(leadingPadding, 0, timeWidth, cellHeight_));
    painter.drawStaticText(QPointF(leadingPadding, centredTop(caption)), timeLine_.of(timeText(), caption));
    // The clip has to go before the dot is drawn, which lies outside the time column.
    painter.setClipping(false);

    int x = leadingPadding + timeWidth + spacing;
    painter.setPen(Qt::NoPen);
    painter.setBrush(event_->calendarColor());
    painter.drawEllipse(QRectF(x, (cellHeight_ - dotSize) / 2.0, dotSize, dotSize));
    const int dividerLeft = x;
    x += dotSize + spacing;

    // From the trailing edge: the arrow, then the service's icon.
    int right = width() - 8;
    drawMenuImage(painter, QRectF(right - 16, (cellHeight_ - 16) / 2.0, 16, 16), QStringLiteral("arrowRight"),
                  namedColor(NamedColor::textTertiary, this));
    right -= 16;
    if (event_->meetingLink()) {
        right -= 4;
        drawMenuImage(painter, QRectF(right - 12, (cellHeight_ - 12) / 2.0, 12, 12),
                      event_->meetingServiceIconName(false));
        right -= 12;
    }
    const QFont body = Typography::body().font();
    painter.setFont(body);
    painter.setPen(namedColor(NamedColor::textPrimary, this));
    // In military format the title starts at 8 + 82 + 8 + 8 + 8 = 114. A row 300 wide then leaves
    // it 156, or 140 with a meeting icon; a very narrow row would go negative, so it stops at 0.
    const int titleWidth = qMax(0, right - 6 - x);
    painter.drawStaticText(QPointF(x, centredTop(body)),
                           titleLine_.elided(displayedLine(event_->title()), body, titleWidth));

    painter.fillRect(QRect(dividerLeft, cellHeight_ - 1, width() - dividerLeft, 1),
                     namedColor(NamedColor::strokePrimary, this));
}

} // namespace kavri
