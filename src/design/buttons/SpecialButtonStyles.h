#pragma once

// Button styles for single places where the standard looks do not fit. Each one is a
// ButtonStyle for StyledButton; the label has no padding of its own (callers give the button
// contents margins) except for the jackpot style.
//
//   CustomCornerButtonStyle  filled brand button with a chosen corner radius
//   StartFocusButtonStyle    the footer's start-focus button, 16 px corners
//   ReflectButtonStyle       light card-coloured fill with a grey outline
//   JackpotButtonStyle       caller-given bounds and colours, dimmed when disabled, shrunk
//                            while pressed

#include "design/buttons/ButtonStyle.h"
#include "design/tokens/NamedColor.h"

namespace kavri {

// White label on brand purple, corners of the caller's radius. Hovered or pressed (and not
// disabled) the whole button draws in the other scheme; pressed it casts a faint shadow upwards.
class CustomCornerButtonStyle final : public ButtonStyle {
public:
    CustomCornerButtonStyle(bool disabled, qreal cornerRadius);

    struct Look {
        ColorScheme contentScheme;
        QColor label;
        QColor fill;
        qreal shadowOpacity; // of "dropShadow", resolved in the ambient scheme
    };
    Look look(const ButtonState& state) const;

    bool disabled() const { return disabled_; }
    qreal cornerRadius() const { return cornerRadius_; }
    static constexpr qreal pressedShadowOpacity = 0.02;
    static constexpr QPointF shadowOffset{0, -4};

    std::optional<QFont> labelFont() const override;
    void paint(QPainter& painter, const StyledButton& button) const override;
    std::vector<ShadowLayer> outerShadows(const StyledButton& button) const override;

private:
    bool disabled_;
    qreal cornerRadius_;
};

// Purple label on a clear fill in light, white label on purple in dark. Hovered or pressed (and
// not disabled) the same names draw in their other-scheme values.
class StartFocusButtonStyle final : public ButtonStyle {
public:
    explicit StartFocusButtonStyle(bool disabled);

    struct Look {
        ColorScheme contentScheme;
        QColor label;
        QColor fill;
    };
    Look look(const ButtonState& state) const;

    static constexpr qreal cornerRadius = 16;

    std::optional<QFont> labelFont() const override;
    void paint(QPainter& painter, const StyledButton& button) const override;

private:
    bool disabled_;
};

// The label in its colour on "backgroundSecondary" inside a 1 px "strokeSecondary" outline.
// Hovered or pressed (and not disabled) only the label flips scheme; hover or press also lets
// the outline cast a shadow, disabled or not.
class ReflectButtonStyle final : public ButtonStyle {
public:
    ReflectButtonStyle(ThemeColor color, bool disabled);

    struct Look {
        ColorScheme labelScheme;
        QColor label;
        QColor fill;
        QColor outline;
        qreal shadowOpacity; // of "dropShadow" under the outline
    };
    Look look(const ButtonState& state) const;

    static constexpr qreal hoverShadowOpacity = 0.2;

    std::optional<QFont> labelFont() const override;
    void paint(QPainter& painter, const StyledButton& button) const override;

private:
    ThemeColor color_;
    bool disabled_;
};

// A button of the caller's size bounds, radius and colours. Not enabled (the widget's own
// enabled state, so a disabled container disables it) the label shows at 50 % and the fill at
// 90 %; pressed, the drawing shrinks to 90 % around its centre while the widget keeps its size.
class JackpotButtonStyle final : public ButtonStyle {
public:
    JackpotButtonStyle(qreal minWidth, qreal maxWidth, qreal minHeight, qreal maxHeight, qreal cornerRadius,
                       ThemeColor backgroundColor, ThemeColor foregroundColor);

    struct Look {
        QColor label;
        QColor fill;
        qreal scale;
    };
    Look look(const ButtonState& state, bool isEnabled) const;

    static constexpr int defaultLabelPadding = 6;
    static constexpr qreal pressedScale = 0.9;

    QMargins padding() const override;
    void adjust(StyledButton& button) const override;
    void paint(QPainter& painter, const StyledButton& button) const override;

private:
    qreal minWidth_, maxWidth_, minHeight_, maxHeight_, cornerRadius_;
    ThemeColor background_, foreground_;
};

} // namespace kavri
