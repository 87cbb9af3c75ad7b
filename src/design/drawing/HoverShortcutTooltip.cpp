#include "design/drawing/HoverShortcutTooltip.h"

#include "design/buttons/ButtonStyle.h"
#include "design/controls/ViewExtensions.h"
#include "design/tokens/NamedColor.h"
#include "design/tokens/TextStyling.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>

namespace kavri {

namespace {

constexpr qreal bubbleRadius = 4;
constexpr qreal keyCapRadius = 2;

class KeyCap final : public QLabel {
public:
    explicit KeyCap(const QString& text)
        : QLabel(text) {
        // The keys the user recorded, named as Qt names them ("<" among them): never markup.
        setTextFormat(Qt::PlainText);
        // "backgroundTertiary" text would be nearly invisible on the cap's fill in both schemes.
        styleText(this, Typography::caption(), NamedColor::textSecondary);
        setContentsMargins(8, 1, 8, 1);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.fillPath(roundedRectPath(QRectF(rect()), keyCapRadius),
                             namedColor(NamedColor::backgroundQuarternary, this));
        }
        QLabel::paintEvent(event);
    }
};

class Bubble final : public QWidget {
public:
    Bubble(const QString& description, const std::optional<QString>& shortcut, QWidget* parent)
        : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(10, 8, 8, 8);
        layout->setSpacing(12);
        auto* text = new QLabel(description, this);
        text->setTextFormat(Qt::PlainText);
        styleText(text, Typography::body(), NamedColor::textSecondary);
        layout->addWidget(text, 0, Qt::AlignVCenter);
        if (shortcut)
            layout->addWidget(new KeyCap(*shortcut), 0, Qt::AlignVCenter);
        layout->setSizeConstraint(QLayout::SetFixedSize);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPainterPath shape = roundedRectPath(QRectF(rect()), bubbleRadius);
        painter.fillPath(shape, namedColor(NamedColor::backgroundTertiary, this));
        QPen pen(namedColor(NamedColor::strokeSecondary, this), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setMiterLimit(10);
        painter.setPen(pen);
        painter.setClipPath(shape);
        painter.drawPath(roundedRectPath(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), bubbleRadius - 0.5));
    }
};

} // namespace

HoverShortcutTooltip::HoverShortcutTooltip(QWidget* anchor, QString tooltipDescription,
                                           std::optional<QString> shortcut, QPointF offset,
                                           Qt::Alignment alignment)
    : QObject(anchor)
    , anchor_(anchor)
    , description_(std::move(tooltipDescription))
    , shortcut_(std::move(shortcut))
    , offset_(offset)
    , alignment_(alignment) {
    anchor->installEventFilter(this);
    view::onPlacementChange(anchor, [this] { followPlacement(); });
}

HoverShortcutTooltip::~HoverShortcutTooltip() {
    delete bubble_.data();
}

qreal HoverShortcutTooltip::opacity() const {
    if (!bubble_ || bubble_->isHidden())
        return 0;
    return effect_ ? effect_->opacity() : 1;
}

void HoverShortcutTooltip::ensureBubble() {
    if (!anchor_)
        return;
    QWidget* window = anchor_->window();
    if (bubble_ && window_ == window)
        return;
    delete bubble_.data();
    window_ = window;
    if (window == anchor_)
        return; // an anchor that is its own window has nowhere to hang a bubble
    auto* bubble = new Bubble(description_, shortcut_, window);
    effect_ = new QGraphicsOpacityEffect(bubble);
    effect_->setOpacity(0);
    bubble->setGraphicsEffect(effect_);
    bubble->hide();
    bubble_ = bubble;
}

void HoverShortcutTooltip::setShortcut(std::optional<QString> shortcut, QPointF offset) {
    if (shortcut == shortcut_ && offset == offset_)
        return;
    shortcut_ = std::move(shortcut);
    offset_ = offset;
    // Made again with the new key when next needed. Later: the window may be walking its
    // children (a kept view renews itself as the menu shows).
    if (bubble_) {
        bubble_->hide();
        bubble_->deleteLater();
    }
    bubble_ = nullptr;
    effect_ = nullptr;
    if (show_) {
        show_ = false;
        setShow(true, Transition::immediate);
    }
}

void HoverShortcutTooltip::setShow(bool show, Transition transition) {
    if (show == show_)
        return;
    show_ = show;
    ensureBubble();
    if (!bubble_)
        return;
    delete fade_.data();
    if (show) {
        place();
        bubble_->show();
        view::frontmostInZStack(bubble_);
    }
    if (transition == Transition::immediate) {
        effect_->setOpacity(show ? 1.0 : 0.0);
        effect_->setEnabled(!show); // fully shown draws plainly
        bubble_->setVisible(show);
        return;
    }
    effect_->setEnabled(true);
    auto* fade = new QPropertyAnimation(effect_, "opacity", bubble_);
    fade->setDuration(fadeMilliseconds);
    fade->setEasingCurve(QEasingCurve::InOutQuad);
    fade->setStartValue(effect_->opacity());
    fade->setEndValue(show ? 1.0 : 0.0);
    QPointer<QWidget> bubble = bubble_;
    connect(fade, &QAbstractAnimation::finished, bubble_, [this, bubble, show] {
        if (!bubble)
            return;
        if (!show && !show_)
            bubble->hide(); // neither drawn nor hit while hidden
        if (show && show_)
            effect_->setEnabled(false);
    });
    fade_ = fade;
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void HoverShortcutTooltip::followPlacement() {
    if (!show_ || !anchor_)
        return;
    if (bubble_ && window_ == anchor_->window()) {
        place();
        if (bubble_->isHidden() && anchor_->isVisible())
            bubble_->show();
        return;
    }
    // The anchor went to another window: the bubble follows it there, once the window is not
    // in the middle of walking its children.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!show_ || !anchor_ || (bubble_ && window_ == anchor_->window()))
                return;
            show_ = false;
            setShow(true, Transition::immediate);
        },
        Qt::QueuedConnection);
}

void HoverShortcutTooltip::place() {
    if (!bubble_ || !anchor_ || !window_)
        return;
    bubble_->adjustSize();
    const QRect anchor(anchor_->mapTo(window_, QPoint(0, 0)), anchor_->size());
    const QSize bubble = bubble_->size();
    // The layer is five anchors wide, aligned over the anchor; the bubble sits at its leading edge.
    const int layerWidth = qMax(5 * anchor.width(), bubble.width());
    qreal x = anchor.left();
    if (alignment_ & Qt::AlignHCenter)
        x = anchor.center().x() + 0.5 - layerWidth / 2.0;
    else if (alignment_ & Qt::AlignRight)
        x = anchor.right() + 1 - layerWidth;
    qreal y = anchor.top();
    if (alignment_ & Qt::AlignVCenter)
        y = anchor.center().y() + 0.5 - bubble.height() / 2.0;
    else if (alignment_ & Qt::AlignBottom)
        y = anchor.bottom() + 1 - bubble.height();
    // Inside the window that draws it: beside a control near the window's edge (the menu's, at
    // the screen's edge) it would be cut.
    const QPoint wanted = QPointF(x + offset_.x(), y + offset_.y()).toPoint();
    const QRect room = window_->rect();
    bubble_->move(qMax(room.left(), qMin(wanted.x(), room.right() + 1 - bubble.width())),
                  qMax(room.top(), qMin(wanted.y(), room.bottom() + 1 - bubble.height())));
}

bool HoverShortcutTooltip::eventFilter(QObject* watched, QEvent* event) {
    if (watched == anchor_ && event->type() == QEvent::Hide && bubble_)
        bubble_->hide();
    return false;
}

} // namespace kavri
