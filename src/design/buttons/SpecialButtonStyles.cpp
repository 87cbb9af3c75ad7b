/*
 * Draws four one-off button looks that work alike: look() maps the button state to colours, and
 * paint() calls it afresh, so no colours are kept between paints. StyledButton calls adjust() when
 * a style is set, paint() on each repaint and outerShadows() when it refreshes shadows. Three of
 * the styles hold a disabled flag of their own, while the jackpot style asks the widget whether it
 * is enabled.
 */
#include "design/buttons/SpecialButtonStyles.h"

#include "design/buttons/StyledButton.h"

#include <QPainter>
#include <QPainterPathStroker>

namespace kavri {

namespace {

bool isActive(const ButtonState& state) {
    return state.isPressed || state.isHovering;
}

QColor withOpacity(QColor color, qreal opacity) {
    color.setAlphaF(color.alphaF() * opacity);
    return color;
}

} // namespace

// --- CustomCornerButtonStyle

CustomCornerButtonStyle::CustomCornerButtonStyle(bool disabled, qreal cornerRadius)
    : disabled_(disabled)
    , cornerRadius_(cornerRadius) {}

std::optional<QFont> CustomCornerButtonStyle::labelFont() const {
    return Typography::buttonMinor().font();
}

CustomCornerButtonStyle::Look CustomCornerButtonStyle::look(const ButtonState& state) const {
    // Label and fill both resolve in this scheme. The shadow opacity tests isPressed alone, so
    // hovering gives 0.0 and pressing 0.02.
    const ColorScheme scheme = !disabled_ && isActive(state) ? flipped(state.scheme) : state.scheme;
    return Look{
        scheme,
        namedColor(disabled_ ? NamedColor::textDisabled : NamedColor::textWhite, scheme),
        namedColor(disabled_ ? NamedColor::strokeSecondary : NamedColor::brandPrimaryPurple, scheme),
        state.isPressed ? pressedShadowOpacity : 0.0,
    };
}

void CustomCornerButtonStyle::paint(QPainter& painter, const StyledButton& button) const {
    const Look l = look(button.state());
    const QPainterPath shape = roundedRectPath(button.rect(), cornerRadius_);
    painter.fillPath(shape, l.fill);
    painter.setClipPath(shape);
    button.paintLabel(painter, button.labelRect(), l.label);
}

std::vector<ShadowLayer> CustomCornerButtonStyle::outerShadows(const StyledButton& button) const {
    const ButtonState state = button.state();
    // The colour resolves in state.scheme, not in the flipped scheme an enabled button is drawn in
    // while pressed. A layer is returned even at opacity 0.0; StyledButton::wantedShadows() keeps
    // only the visible ones.
    const QColor shadow =
        withOpacity(namedColor(NamedColor::dropShadow, state.scheme), look(state).shadowOpacity);
    return {{roundedRectPath(button.rect(), cornerRadius_), Shadow{shadow, cornerRadius_, shadowOffset}}};
}

// --- StartFocusButtonStyle

StartFocusButtonStyle::StartFocusButtonStyle(bool disabled)
    : disabled_(disabled) {}

std::optional<QFont> StartFocusButtonStyle::labelFont() const {
    return Typography::buttonMinor().font();
}

StartFocusButtonStyle::Look StartFocusButtonStyle::look(const ButtonState& state) const {
    const ColorScheme drawn = !disabled_ && isActive(state) ? flipped(state.scheme) : state.scheme;
    if (disabled_)
        return Look{drawn, namedColor(NamedColor::textDisabled, drawn),
                    namedColor(NamedColor::strokeSecondary, drawn)};
    // The names follow the ambient scheme; the flip only picks which value of them is drawn.
    const bool ambientLight = state.scheme == ColorScheme::light;
    // In light, hovering sets drawn to dark: the label takes the dark value of brandPrimaryPurple
    // and the fill stays transparent. In dark, hovering draws textWhite on brandPrimaryPurple,
    // both in their light values. Choosing the names by drawn instead would swap the two designs
    // on hover.
    return Look{
        drawn,
        namedColor(ambientLight ? NamedColor::brandPrimaryPurple : NamedColor::textWhite, drawn),
        ambientLight ? QColor(Qt::transparent) : namedColor(NamedColor::brandPrimaryPurple, drawn),
    };
}

void StartFocusButtonStyle::paint(QPainter& painter, const StyledButton& button) const {
    const Look l = look(button.state());
    const QPainterPath shape = roundedRectPath(button.rect(), cornerRadius);
    painter.fillPath(shape, l.fill);
    painter.setClipPath(shape);
    button.paintLabel(painter, button.labelRect(), l.label);
}

// --- ReflectButtonStyle

ReflectButtonStyle::ReflectButtonStyle(ThemeColor color, bool disabled)
    : color_(std::move(color))
    , disabled_(disabled) {}

std::optional<QFont> ReflectButtonStyle::labelFont() const {
    return Typography::buttonMinor().font();
}

ReflectButtonStyle::Look ReflectButtonStyle::look(const ButtonState& state) const {
    const ColorScheme labelScheme = !disabled_ && isActive(state) ? flipped(state.scheme) : state.scheme;
    return Look{
        labelScheme,
        disabled_ ? namedColor(NamedColor::textDisabled, labelScheme) : color_.resolved(labelScheme),
        namedColor(disabled_ ? NamedColor::strokeSecondary : NamedColor::backgroundSecondary, state.scheme),
        namedColor(NamedColor::strokeSecondary, state.scheme),
        isActive(state) ? hoverShadowOpacity : 0.0,
    };
}

void ReflectButtonStyle::paint(QPainter& painter, const StyledButton& button) const {
    const ButtonState state = button.state();
    const Look l = look(state);
    const QRectF bounds = button.rect();
    const QPainterPath clip = roundedRectPath(bounds, standardCornerRadius);
    painter.setClipPath(clip);
    painter.fillPath(clip, l.fill);
    button.paintLabel(painter, button.labelRect(), l.label);

    // The outline sits inside the edge so the clip keeps all of it; its shadow stays inside too.
    constexpr qreal width = 1.0;
    // Half of 1.0 puts the line's outer side exactly on the widget's edge; the radius shrinks by
    // the same 0.5 to stay parallel.
    const qreal inset = width / 2;
    const QPainterPath outline =
        roundedRectPath(bounds.adjusted(inset, inset, -inset, -inset), standardCornerRadius - inset);
    // paintShadow() is given a shape, so the stroker turns the outline into the ring that the pen
    // below covers. Width, cap, join and miter limit must match the pen's for the shadow to have
    // the outline's shape.
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::FlatCap);
    stroker.setJoinStyle(Qt::MiterJoin);
    stroker.setMiterLimit(10);
    const QColor shadow = withOpacity(namedColor(NamedColor::dropShadow, state.scheme), l.shadowOpacity);
    paintShadow(painter, stroker.createStroke(outline), Shadow{shadow, 4.0, QPointF(0, 2)});
    QPen pen(l.outline, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.strokePath(outline, pen);
}

// --- JackpotButtonStyle

JackpotButtonStyle::JackpotButtonStyle(qreal minWidth, qreal maxWidth, qreal minHeight, qreal maxHeight,
                                       qreal cornerRadius, ThemeColor backgroundColor,
                                       ThemeColor foregroundColor)
    : minWidth_(minWidth)
    , maxWidth_(maxWidth)
    , minHeight_(minHeight)
    , maxHeight_(maxHeight)
    , cornerRadius_(cornerRadius)
    , background_(std::move(backgroundColor))
    , foreground_(std::move(foregroundColor)) {}

QMargins JackpotButtonStyle::padding() const {
    return QMargins(defaultLabelPadding, defaultLabelPadding, defaultLabelPadding, defaultLabelPadding);
}

void JackpotButtonStyle::adjust(StyledButton& button) const {
    // Widget sizes are whole pixels, so the minimum rounds up and the maximum down to stay within
    // the caller's bounds: 100.2 becomes 101 and 200.8 becomes 200.
    button.setMinimumSize(qCeil(minWidth_), qCeil(minHeight_));
    button.setMaximumSize(qFloor(maxWidth_), qFloor(maxHeight_));
    button.setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

JackpotButtonStyle::Look JackpotButtonStyle::look(const ButtonState& state, bool isEnabled) const {
    // Both opacities multiply the alpha of the caller's colours, and hovering changes nothing
    // here.
    return Look{
        withOpacity(foreground_.resolved(state.scheme), isEnabled ? 1.0 : 0.5),
        withOpacity(background_.resolved(state.scheme), isEnabled ? 1.0 : 0.9),
        state.isPressed ? pressedScale : 1.0,
    };
}

void JackpotButtonStyle::paint(QPainter& painter, const StyledButton& button) const {
    const Look l = look(button.state(), button.isEnabled());
    // The centre is taken from a QRectF because QRect::center() works in whole pixels: for a width
    // of 200 it gives 99, not 100.
    const QPointF centre = QRectF(button.rect()).center();
    // Scaling works from the origin, so the centre is moved there and back around it. Pressed at
    // width 200, the left edge lands at 100 - 90 = 10 and the right edge at 190. Shape, clip and
    // label come afterwards so that all three shrink together.
    painter.translate(centre);
    painter.scale(l.scale, l.scale);
    painter.translate(-centre);
    const QPainterPath shape = roundedRectPath(button.rect(), cornerRadius_);
    painter.fillPath(shape, l.fill);
    painter.setClipPath(shape);
    button.paintLabel(painter, button.labelRect(), l.label);
}

} // namespace kavri
