/*
 * Paints a title with an optional trailing mark and runs a stored action on a left click. The row
 * type picks the mark, and the mark's left edge then limits how far the title may reach before it
 * is elided. Apart from the highlight, the contents are fixed at construction, so showing another
 * title or state takes a new row.
 */
#include "design/controls/DropdownRow.h"

#include "design/drawing/VectorImage.h"
#include "design/tokens/Typography.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace kavri {

namespace {

constexpr QSizeF chevronSize{8, 4};
constexpr QSizeF checkSize{12, 10};
constexpr int markSpacing = 8;
// The check mark reaches this far into the trailing inset.
constexpr int checkOverhang = 2;

} // namespace

DropdownRow::DropdownRow(QString title, RowType rowType, bool showsDropdown, std::function<void()> action,
                         ThemeColor bgColor, QWidget* parent)
    : QWidget(parent)
    , title_(std::move(title))
    , rowType_(rowType)
    , showsDropdown_(showsDropdown)
    , action_(std::move(action))
    , bgColor_(std::move(bgColor)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The font is set on the widget so that sizeHint() and paintEvent() measure the same text
    // alike.
    setFont(Typography::bodyLarge().font());
}

// Space for the check mark is reserved even in rows without one, so options ask for width by the
// same rule. Text 100 wide gives 12 + 100 + 20 + 12 = 144. With a 20-high font, 6 + 20 + 6 = 32 is
// raised to 40.
QSize DropdownRow::sizeHint() const {
    const QFontMetrics metrics(font());
    const int text = metrics.horizontalAdvance(title_);
    const int mark = static_cast<int>(checkSize.width()) + markSpacing;
    return QSize(insets.left() + text + mark + insets.right(),
                 qMax(height, insets.top() + metrics.height() + insets.bottom()));
}

void DropdownRow::setHighlighted(bool highlighted) {
    if (highlighted_ == highlighted)
        return;
    highlighted_ = highlighted;
    update();
}

void DropdownRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme scheme = colorSchemeAt(this);
    painter.fillRect(rect(), highlighted_ ? namedColor(NamedColor::brandTertiaryPurple, scheme)
                                          : bgColor_.resolved(scheme));
    const QColor ink = namedColor(highlighted_ ? NamedColor::textPrimary : NamedColor::textSecondary, scheme);
    // QRect::right() is the last pixel inside, hence the + 1 below to get the true edge. In a row
    // 200 wide that edge is 188, so a chevron spans 180 to 188 and a check mark 178 to 190.
    const QRect content = rect().marginsRemoved(insets);

    QImage mark;
    QRectF markRect;
    if (rowType_ == RowType::title) {
        mark = tintedImage(QStringLiteral("arrowDown"), chevronSize, devicePixelRatioF(), ink);
        markRect = QRectF(QPointF(), chevronSize);
        markRect.moveCenter(
            QPointF(content.right() + 1 - chevronSize.width() / 2, content.center().y() + 0.5));
    } else if (rowType_ == RowType::selected) {
        mark = tintedImage(QStringLiteral("check"), checkSize, devicePixelRatioF(), ink);
        markRect = QRectF(QPointF(), checkSize);
        markRect.moveCenter(
            QPointF(content.right() + 1 + checkOverhang - checkSize.width() / 2, content.center().y() + 0.5));
    }
    // Without a mark, or if its image is null, the title may use the full content width.
    int textRight = content.right();
    if (!mark.isNull()) {
        // The turn must not carry over to the title, so the painter's state is restored after the
        // mark.
        painter.save();
        if (rowType_ == RowType::title && showsDropdown_) {
            // Half a turn about its centre: it points up while the list is open.
            painter.translate(markRect.center());
            painter.rotate(180);
            painter.translate(-markRect.center());
        }
        painter.drawImage(markRect, mark);
        painter.restore();
        textRight = static_cast<int>(markRect.left()) - markSpacing;
    }
    painter.setPen(ink);
    painter.setFont(font());
    // In a very narrow row the mark can start left of the content, so the width is held at 0.
    const QRect textRect(content.left(), content.top(), qMax(0, textRight - content.left()),
                         content.height());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(font()).elidedText(title_, Qt::ElideRight, textRect.width()));
}

// Accepting the press keeps it from travelling on to the parent widget.
void DropdownRow::mousePressEvent(QMouseEvent* event) {
    event->accept();
}

// Letting go outside the row cancels the click. The action comes last because it can make
// DropdownView discard this very row, so nothing here may touch members afterwards.
void DropdownRow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && action_)
        action_();
}

} // namespace kavri
