#pragma once

// The twenty-five named colours every view draws with, each with a light and a dark value, and
// the reader of the hexadecimal colours the back-end sends.

#include "core/HexColor.h" // colorFromHex and fallbackGray belong to the tokens too
#include "design/tokens/ColorScheme.h"
#include "platform/RawEnum.h"

#include <QColor>
#include <QString>

#include <array>
#include <optional>
#include <utility>
#include <variant>

class QWidget;

namespace kavri {

enum class NamedColor {
    textPrimary,
    textSecondary,
    textTertiary,
    textWhite,
    textLink,
    textDisabled,
    brandPrimaryPurple,
    brandSecondaryPurple,
    brandTertiaryPurple,
    brandGreen,
    brandOrange,
    brandBlue,
    strokePrimary,
    strokeSecondary,
    strokeTertiary,
    backgroundPrimary,
    backgroundSecondary,
    backgroundTertiary,
    backgroundQuarternary,
    backgroundPopover,
    backgroundGreen,
    accentNegative,
    accentWarning,
    accentPositive,
    dropShadow
};

// The raw value of a colour is its name.
template <> struct RawValues<NamedColor> {
    using C = NamedColor;
    static constexpr std::array<std::pair<C, const char*>, 25> table{{
        {C::textPrimary, "textPrimary"},
        {C::textSecondary, "textSecondary"},
        {C::textTertiary, "textTertiary"},
        {C::textWhite, "textWhite"},
        {C::textLink, "textLink"},
        {C::textDisabled, "textDisabled"},
        {C::brandPrimaryPurple, "brandPrimaryPurple"},
        {C::brandSecondaryPurple, "brandSecondaryPurple"},
        {C::brandTertiaryPurple, "brandTertiaryPurple"},
        {C::brandGreen, "brandGreen"},
        {C::brandOrange, "brandOrange"},
        {C::brandBlue, "brandBlue"},
        {C::strokePrimary, "strokePrimary"},
        {C::strokeSecondary, "strokeSecondary"},
        {C::strokeTertiary, "strokeTertiary"},
        {C::backgroundPrimary, "backgroundPrimary"},
        {C::backgroundSecondary, "backgroundSecondary"},
        {C::backgroundTertiary, "backgroundTertiary"},
        {C::backgroundQuarternary, "backgroundQuarternary"},
        {C::backgroundPopover, "backgroundPopover"},
        {C::backgroundGreen, "backgroundGreen"},
        {C::accentNegative, "accentNegative"},
        {C::accentWarning, "accentWarning"},
        {C::accentPositive, "accentPositive"},
        {C::dropShadow, "dropShadow"},
    }};
};

// The colour's value in `scheme`.
QColor namedColor(NamedColor name, ColorScheme scheme);
// The colour's value in the scheme in effect where `widget` draws.
QColor namedColor(NamedColor name, const QWidget* widget);
// Looks a colour up by its name (for code that receives names as text); nullopt for a name
// that is not one of the twenty-five.
std::optional<NamedColor> namedColorFromName(const QString& name);

// A colour chosen by a caller: a named colour (resolved per scheme), a named colour for each
// scheme (where one colour's two values do not both read on what lies beneath), or a fixed one.
class ThemeColor {
public:
    ThemeColor(NamedColor name)
        : value_(name) {}
    ThemeColor(NamedColor inLight, NamedColor inDark)
        : value_(std::pair{inLight, inDark}) {}
    ThemeColor(QColor fixed)
        : value_(fixed) {}
    ThemeColor(Qt::GlobalColor fixed)
        : value_(QColor(fixed)) {}

    QColor resolved(ColorScheme scheme) const;
    bool operator==(const ThemeColor& other) const { return value_ == other.value_; }

private:
    std::variant<NamedColor, std::pair<NamedColor, NamedColor>, QColor> value_;
};

} // namespace kavri
