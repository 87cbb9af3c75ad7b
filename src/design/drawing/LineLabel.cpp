/*
 * Paints a label's text from a cached layout when all the conditions in drawnAsOneLine hold, and
 * otherwise hands the whole paint to QLabel. The check is made anew at each paint, so a change of
 * text, format or interaction flags needs no bookkeeping here, and the cache itself notices a new
 * text or font.
 */
#include "design/drawing/LineLabel.h"

#include <QPainter>
#include <QStyle>
#include <QTextDocument>

namespace kavri {

LineLabel::LineLabel(QWidget* parent)
    : QLabel(parent) {}

LineLabel::LineLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent) {}

bool LineLabel::drawnAsOneLine() const {
    const QString& shown = text();
    const bool plain =
        textFormat() == Qt::PlainText || (textFormat() == Qt::AutoText && !Qt::mightBeRichText(shown));
    const bool selectable = textInteractionFlags() &
                            (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::TextEditable);
    // With a negative indent, QLabel works out one of its own from the font as soon as there is a
    // frame.
    const bool indented = indent() > 0 || (indent() < 0 && frameWidth() > 0);
    return plain && !wordWrap() && !selectable && !indented && !buddy() && pixmap().isNull() && !movie() &&
           !shown.contains(QLatin1Char('\n')) && !shown.isRightToLeft();
}

void LineLabel::paintEvent(QPaintEvent* event) {
    if (!drawnAsOneLine()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    if (text().isEmpty())
        return;
    // The palette's present colour group: disabled, or active or inactive with the window.
    painter.setPen(QPen(palette().brush(foregroundRole()), painter.pen().widthF()));
    const QStaticText& line = line_.of(text(), font());
    const QRectF room = QRectF(contentsRect()).adjusted(margin(), margin(), -margin(), -margin());
    const Qt::Alignment aligned = QStyle::visualAlignment(layoutDirection(), alignment());
    const QSizeF size(line.size().width(), QFontMetricsF(font()).height());
    qreal x = room.left();
    if (aligned & Qt::AlignRight)
        x = room.right() - size.width();
    else if (aligned & Qt::AlignHCenter)
        x = room.left() + (room.width() - size.width()) / 2;
    // Centred unless top or bottom is asked for: a 16 px line in a room 40 px high starts 12 px
    // down.
    qreal y = room.top() + (room.height() - size.height()) / 2;
    if (aligned & Qt::AlignTop)
        y = room.top();
    else if (aligned & Qt::AlignBottom)
        y = room.bottom() - size.height();
    painter.drawStaticText(QPointF(x, y), line);
}

} // namespace kavri
