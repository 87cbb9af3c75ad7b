#include "design/tokens/NamedColor.h"

namespace kavri {

namespace {

struct ColorPair {
    QRgb light;
    QRgb dark;
};

// One palette around the brand purple #6C4CF1. Dark values keep the same roles: text gets
// lighter, surfaces darker, and brand colours a little brighter so they hold their contrast.
constexpr std::array<ColorPair, 25> palette{{
    {0xFF1C1733, 0xFFF4F2FB}, // textPrimary
    {0xFF4B4662, 0xFFC6C2D6}, // textSecondary
    {0xFF8C88A1, 0xFF8E8AA4}, // textTertiary
    {0xFFFFFFFF, 0xFFF7F5FF}, // textWhite
    {0xFF5B3BE8, 0xFFA593FB}, // textLink
    {0xFFB7B4C6, 0xFF5F5B73}, // textDisabled
    {0xFF6C4CF1, 0xFF8A70F7}, // brandPrimaryPurple
    {0xFF9A82F8, 0xFFB2A1FA}, // brandSecondaryPurple
    {0xFFC9BDFC, 0xFF4D3E96}, // brandTertiaryPurple
    {0xFF22B07D, 0xFF34C98F}, // brandGreen
    {0xFFF5862F, 0xFFF89B4E}, // brandOrange
    {0xFF3D7BF7, 0xFF6A9CFA}, // brandBlue
    {0xFFCDC9DB, 0xFF4B4762}, // strokePrimary
    {0xFFE4E1EE, 0xFF383450}, // strokeSecondary
    {0xFFF0EEF5, 0xFF2C293F}, // strokeTertiary
    {0xFFFFFFFF, 0xFF1A1727}, // backgroundPrimary
    {0xFFF8F7FC, 0xFF221F31}, // backgroundSecondary
    {0xFFEFEDF5, 0xFF2D2A3E}, // backgroundTertiary
    {0xFFF4F2F9, 0xFF27243A}, // backgroundQuarternary
    {0xFFFFFFFF, 0xFF252235}, // backgroundPopover
    {0xFFE6F7EF, 0xFF16382B}, // backgroundGreen
    {0xFFE5484D, 0xFFF26D71}, // accentNegative
    {0xFFE9A23B, 0xFFF2B65A}, // accentWarning
    {0xFF1E9E6A, 0xFF3DD598}, // accentPositive
    {0xFF2A1F66, 0xFF000000}, // dropShadow
}};

} // namespace

QColor namedColor(NamedColor name, ColorScheme scheme) {
    const ColorPair& pair = palette[static_cast<std::size_t>(name)];
    return QColor::fromRgba(scheme == ColorScheme::dark ? pair.dark : pair.light);
}

QColor namedColor(NamedColor name, const QWidget* widget) {
    return namedColor(name, colorSchemeAt(widget));
}

std::optional<NamedColor> namedColorFromName(const QString& name) {
    return fromRaw<NamedColor>(name);
}

QColor ThemeColor::resolved(ColorScheme scheme) const {
    if (const auto* name = std::get_if<NamedColor>(&value_))
        return namedColor(*name, scheme);
    if (const auto* pair = std::get_if<std::pair<NamedColor, NamedColor>>(&value_))
        return namedColor(scheme == ColorScheme::light ? pair->first : pair->second, scheme);
    return std::get<QColor>(value_);
}

} // namespace kavri
