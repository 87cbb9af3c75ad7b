#include "platform/popover/ArrowPopup.h"

#include "platform/popover/PopupKeyboard.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>
#include <QWindow>

#include <utility>

namespace kavri {

namespace {

constexpr int gap = 2;

Qt::Edge opposite(Qt::Edge edge) {
    switch (edge) {
    case Qt::LeftEdge:
        return Qt::RightEdge;
    case Qt::RightEdge:
        return Qt::LeftEdge;
    case Qt::TopEdge:
        return Qt::BottomEdge;
    case Qt::BottomEdge:
        break;
    }
    return Qt::TopEdge;
}

bool horizontal(Qt::Edge edge) {
    return edge == Qt::LeftEdge || edge == Qt::RightEdge;
}

QSize outerSize(const QSize& content, Qt::Edge edge) {
    return horizontal(edge) ? QSize(content.width() + ArrowPopup::arrowDepth, content.height())
                            : QSize(content.width(), content.height() + ArrowPopup::arrowDepth);
}

// The top-left corner on `edge` of the anchor, before clamping along the other axis.
QPoint cornerOn(const QRect& anchor, const QSize& size, Qt::Edge edge) {
    switch (edge) {
    case Qt::LeftEdge:
        return {anchor.left() - gap - size.width(), anchor.center().y() - size.height() / 2};
    case Qt::RightEdge:
        return {anchor.right() + 1 + gap, anchor.center().y() - size.height() / 2};
    case Qt::TopEdge:
        return {anchor.center().x() - size.width() / 2, anchor.top() - gap - size.height()};
    case Qt::BottomEdge:
        break;
    }
    return {anchor.center().x() - size.width() / 2, anchor.bottom() + 1 + gap};
}

bool fits(const QPoint& corner, const QSize& size, Qt::Edge edge, const QRect& screen) {
    if (horizontal(edge))
        return corner.x() >= screen.left() && corner.x() + size.width() <= screen.right() + 1;
    return corner.y() >= screen.top() && corner.y() + size.height() <= screen.bottom() + 1;
}

} // namespace

ArrowPopup::Placement ArrowPopup::placement(const QRect& anchor, const QSize& contentSize, Qt::Edge edge,
                                            const QRect& screen) {
    Qt::Edge side = edge;
    QSize size = outerSize(contentSize, side);
    QPoint corner = cornerOn(anchor, size, side);
    if (!fits(corner, size, side, screen)) {
        const Qt::Edge other = opposite(edge);
        const QSize otherSize = outerSize(contentSize, other);
        const QPoint otherCorner = cornerOn(anchor, otherSize, other);
        if (fits(otherCorner, otherSize, other, screen)) {
            side = other;
            size = otherSize;
            corner = otherCorner;
        }
    }
    corner.setX(qBound(screen.left(), corner.x(), qMax(screen.left(), screen.right() + 1 - size.width())));
    corner.setY(qBound(screen.top(), corner.y(), qMax(screen.top(), screen.bottom() + 1 - size.height())));
    const QRect geometry(corner, size);
    // The arrow points at the anchor's centre, kept clear of the rounded corners.
    const int margin = static_cast<int>(cornerRadius) + arrowWidth / 2;
    const int centre =
        horizontal(side) ? anchor.center().y() - geometry.top() : anchor.center().x() - geometry.left();
    const int length = horizontal(side) ? size.height() : size.width();
    return {geometry, side, qBound(margin, centre, qMax(margin, length - margin))};
}

ArrowPopup::ArrowPopup(QWidget* content, Qt::Edge edge, const QColor& fill, QWidget* returnTo)
    : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint)
    , content_(content)
    , returnTo_(returnTo)
    , edge_(edge)
    , fill_(fill) {
    setAttribute(Qt::WA_DeleteOnClose);
    content_->setParent(this);
    placement_.edge = edge;
    // A tip about the menu shares the menu's keyboard (Tab goes round both).
    PopupKeyRules rules;
    rules.partOf = [this]() -> QWidget* { return partOfReturnTo_ ? returnTo_.data() : nullptr; };
    PopupKeyboard::serve(this, std::move(rules));
}

void ArrowPopup::showAt(const QRect& anchor) {
    anchor_ = anchor;
    place();
    show();
    raise();
}

void ArrowPopup::place() {
    content_->adjustSize();
    const QSize contentSize = content_->size().expandedTo(content_->minimumSizeHint());
    const QScreen* screen = QGuiApplication::screenAt(anchor_.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(anchor_.topLeft(), contentSize * 4);
    const Placement wanted = placement(anchor_, contentSize, edge_, area);
    if (wanted == placement_ && geometry() == wanted.geometry)
        return;
    placement_ = wanted;
    applyPlacement();
}

bool ArrowPopup::event(QEvent* event) {
    // Content that grows once shown (attendees unfolded, insights loaded) asks its parent for a
    // new layout: the pop-up follows, and stays on the screen.
    if (event->type() == QEvent::LayoutRequest && isVisible() && content_)
        place();
    return QWidget::event(event);
}

void ArrowPopup::applyPlacement() {
    const QRect& g = placement_.geometry;
    setGeometry(g);
    QRect body(QPoint(0, 0), g.size());
    switch (placement_.edge) {
    case Qt::LeftEdge: // left of the anchor: the arrow on the right
        body.setRight(body.right() - arrowDepth);
        break;
    case Qt::RightEdge:
        body.setLeft(arrowDepth);
        break;
    case Qt::TopEdge: // above the anchor: the arrow at the bottom
        body.setBottom(body.bottom() - arrowDepth);
        break;
    case Qt::BottomEdge:
        body.setTop(arrowDepth);
        break;
    }
    content_->setGeometry(body);
    // Without a compositor a window has no transparency: the mask gives it the arrow's shape.
    QPainterPath shape;
    shape.addRoundedRect(QRectF(body), cornerRadius, cornerRadius);
    QPolygonF arrow;
    const qreal a = placement_.arrowCentre;
    const qreal half = arrowWidth / 2.0;
    switch (placement_.edge) {
    case Qt::LeftEdge:
        arrow << QPointF(body.right() - 1, a - half) << QPointF(g.width(), a)
              << QPointF(body.right() - 1, a + half);
        break;
    case Qt::RightEdge:
        arrow << QPointF(arrowDepth + 1, a - half) << QPointF(0, a) << QPointF(arrowDepth + 1, a + half);
        break;
    case Qt::TopEdge:
        arrow << QPointF(a - half, body.bottom() - 1) << QPointF(a, g.height())
              << QPointF(a + half, body.bottom() - 1);
        break;
    case Qt::BottomEdge:
        arrow << QPointF(a - half, arrowDepth + 1) << QPointF(a, 0) << QPointF(a + half, arrowDepth + 1);
        break;
    }
    shape.addPolygon(arrow);
    shape.setFillRule(Qt::WindingFill);
    shape_ = shape.simplified();
    setMask(QRegion(shape.toFillPolygon().toPolygon(), Qt::WindingFill));
}

void ArrowPopup::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), fillColor());
    if (const QColor outline = outlineColor(); outline.isValid()) {
        // The mask cuts the outer half of the line: two pixels wide leaves one.
        painter.setRenderHint(QPainter::Antialiasing);
        painter.strokePath(shape_, QPen(outline, 2));
    }
}

void ArrowPopup::closeQuietly() {
    quiet_ = true;
    close();
}

// A click on the menu beside the card closes the card and does what it was aimed at, instead of
// being spent on the closing (a card that shows at each opening would eat every first click). Qt
// hands back such a click only when the last pop-up closes, so the card holds the click until it
// is over and passes the whole of it on: passed on at the press, it would reach the menu after a
// quick click's release. A click on the control the card points at only closes it when that
// control opens the card on its release (setAnchorClick).
void ArrowPopup::mousePressEvent(QMouseEvent* event) {
    const QPoint global = event->globalPosition().toPoint();
    const bool onReturnTo = returnTo_ && returnTo_->isVisible() && returnTo_->windowHandle() &&
                            !rect().contains(event->position().toPoint()) &&
                            returnTo_->frameGeometry().contains(global);
    if (!onReturnTo) {
        const bool outside = !rect().contains(event->position().toPoint());
        const QPointer<QWidget> owner = returnTo_;
        // Qt closes the pop-up for a press outside it.
        QWidget::mousePressEvent(event);
        if (outside && partOfReturnTo_ && owner && owner->isVisible())
            passToOwner(owner, event);
        return;
    }
    const bool passOn = anchorClick_ == AnchorClick::closesAndActs || !anchor_.contains(global);
    heldPress_ = HeldPress{event->globalPosition(), event->button(), passOn};
    event->accept();
}

// The press goes on to the window this pop-up is part of, as it would have without the pop-up:
// its own rules keep it (a click on the tray item keeps a menu that opened by itself) or close it.
// A window that is no pop-up ignores a press outside, and is closed here.
void ArrowPopup::passToOwner(QWidget* owner, const QMouseEvent* event) {
    const QPointF global = event->globalPosition();
    QMouseEvent passed(QEvent::MouseButtonPress, owner->mapFromGlobal(global), global, event->button(),
                       event->buttons(), event->modifiers(), event->pointingDevice());
    passed.setTimestamp(event->timestamp());
    QCoreApplication::sendEvent(owner, &passed);
    if (!passed.isAccepted() && owner->isVisible())
        owner->close();
}

void ArrowPopup::mouseReleaseEvent(QMouseEvent* event) {
    if (!heldPress_ || event->button() != heldPress_->button) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const HeldPress press = *std::exchange(heldPress_, std::nullopt);
    const QPointer<QWidget> target = returnTo_;
    close();
    if (!press.passOn || !target || !target->isVisible() || !target->windowHandle())
        return;
    QWindow* window = target->windowHandle();
    const QPointF local = window->mapFromGlobal(press.global);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? press.button : Qt::NoButton;
        auto* passed = new QMouseEvent(type, local, local, press.global, press.button, held,
                                       event->modifiers(), event->pointingDevice());
        passed->setTimestamp(event->timestamp());
        QCoreApplication::postEvent(window, passed);
    }
}

void ArrowPopup::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (!quiet_)
        Q_EMIT dismissed();
    if (returnTo_ && returnTo_->isVisible()) {
        returnTo_->raise();
        returnTo_->activateWindow();
    }
}

} // namespace kavri
