/*
 * Keeps one ring for the whole application and decides when it shows, where it lies and how it
 * looks. After install(), a follower hears each focus change and each ringMayHaveMoved signal and
 * hands the focus widget, or null, to the ring. The base focus frame then tracks that widget's
 * geometry, while a private style answers its size queries and paints it through drawAround().
 * Controls and surfaces influence this only through two dynamic properties, which are read when
 * the focus moves and when the ring is painted.
 */
#include "design/controls/FocusRing.h"

#include "design/buttons/ButtonStyle.h"
#include "design/tokens/NamedColor.h"
#include "platform/popover/PopupKeyboard.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>

namespace kavri {

namespace {

constexpr const char* ownRingProperty = "kavriRingsItself";
constexpr const char* ringColorProperty = "kavriRingColor";

// The link colour, unless the control lies on a surface that names another.
NamedColor ringColor(const QWidget* widget) {
    // The frame draws for the control it rings.
    if (const auto* frame = qobject_cast<const QFocusFrame*>(widget); frame && frame->widget())
        widget = frame->widget();
    // The nearest widget that carries the property wins, starting with the control itself, so an
    // inner surface overrides an outer one. isValid() tells an unset property from a colour whose
    // number is 0.
    for (; widget; widget = widget->parentWidget()) {
        const QVariant color = widget->property(ringColorProperty);
        if (color.isValid())
            return static_cast<NamedColor>(color.toInt());
    }
    return NamedColor::textLink;
}

// Draws the focus frame as a rounded line in the link colour, above the control and its
// neighbours, see-through inside.
class RingStyle final : public QProxyStyle {
public:
    // Both margins are 2 + 2 = 4 pixels, the outer edge of what drawAround() paints. A smaller
    // margin would clip the line, because the frame widget ends there.
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        if (metric == PM_FocusFrameHMargin || metric == PM_FocusFrameVMargin)
            return FocusRing::gap + FocusRing::width;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        if (hint == SH_FocusFrame_AboveWidget)
            return 1;
        // No mask: the ring is drawn antialiased into a see-through widget.
        if (hint == SH_FocusFrame_Mask)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        if (element != CE_FocusFrame) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        // Undoes the margin from pixelMetric() to get back the control's own rectangle: a 100 by
        // 30 control has a 108 by 38 frame, and taking 4 off each side gives 100 by 30 again.
        const qreal margin = FocusRing::gap + FocusRing::width;
        FocusRing::drawAround(*painter, QRectF(option->rect).adjusted(margin, margin, -margin, -margin),
                              widget);
    }
};

// Moves the application's ring to the control that should show it, making it when there is none
// (it goes with the window it last lay in).
class RingFollower final : public QObject {
public:
    explicit RingFollower(QObject* parent)
        : QObject(parent) {
        connect(qApp, &QApplication::focusChanged, this, &RingFollower::follow);
        connect(PopupKeyboard::instance(), &PopupKeyboard::ringMayHaveMoved, this, &RingFollower::follow);
    }
    // The focus frame reparents itself into the window of the control it rings, so the ring isn't
    // a child of this object and is deleted here. If its window went first, the pointer is already
    // null and the delete does nothing.
    ~RingFollower() override { delete ring_; }

    FocusRing* ring() const { return ring_; }

    // Passing null takes the ring off the control without destroying it, so the next control
    // reuses it. A new one is made only when a control should be ringed and none exists.
    void follow() {
        QWidget* focus = QApplication::focusWidget();
        const bool shown = PopupKeyboard::showsRing(focus) && !focus->property(ownRingProperty).toBool();
        if (!ring_ && shown)
            ring_ = new FocusRing;
        if (ring_)
            ring_->setWidget(shown ? focus : nullptr);
    }

private:
    QPointer<FocusRing> ring_;
};

// The application's, made by install(); it goes with the application.
QPointer<RingFollower>& follower() {
    // A guarded pointer, so it turns null when the application deletes the follower, and install()
    // can then make a fresh one for a later application object.
    static QPointer<RingFollower> follower;
    return follower;
}

} // namespace

FocusRing::FocusRing() {
    setObjectName(QStringLiteral("focusRing"));
    // setStyle() doesn't take ownership, so the style is made a child of the ring to be deleted
    // with it.
    auto* style = new RingStyle;
    style->setParent(this);
    setStyle(style);
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event) {
    // The base class goes first because it moves the frame along with the control; the test below
    // needs the updated geometry() to see whether the ring now overlaps its parent.
    const bool taken = QFocusFrame::eventFilter(watched, event);
    const QWidget* control = widget();
    if (event->type() == QEvent::Move && control && isHidden() && control->isVisible() && parentWidget() &&
        parentWidget()->rect().intersects(geometry())) {
        raise();
        show();
    }
    return taken;
}

// Does nothing without a QApplication or when a follower exists, so repeated calls add no second
// set of connections. The ring itself appears only at the next signal, not in this call.
void FocusRing::install() {
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (application && !follower())
        follower() = new RingFollower(application);
}

// Takes effect the next time the follower runs; a ring already around the control isn't removed by
// this call.
void FocusRing::leaveToControl(QWidget* control) {
    control->setProperty(ownRingProperty, true);
}

void FocusRing::setColorWithin(QWidget* surface, NamedColor color) {
    surface->setProperty(ringColorProperty, static_cast<int>(color));
}

void FocusRing::drawAround(QPainter& painter, const QRectF& rect, const QWidget* widget) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(namedColor(ringColor(widget), widget), width));
    painter.setBrush(Qt::NoBrush);
    // The pen straddles its path, so the path lies 2 + 2 / 2 = 3 pixels out and the line covers 2
    // to 4 pixels from the edge, leaving the gap free.
    const qreal outset = gap + width / 2.0;
    const qreal radius = standardCornerRadius + gap;
    painter.drawRoundedRect(rect.adjusted(-outset, -outset, outset, outset), radius, radius);
    painter.restore();
}

bool FocusRing::isShownAround(const QWidget* control) {
    const RingFollower* rings = follower().data();
    const FocusRing* ring = rings ? rings->ring() : nullptr;
    return ring && control && ring->widget() == control && ring->isVisible();
}

} // namespace kavri
