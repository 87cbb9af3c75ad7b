/*
 * Maps the named colours of a scheme onto the roles of a QPalette and installs the result
 * application-wide. The palette is built afresh at each call and nothing here remembers the
 * scheme, so a change of scheme takes effect only when it is applied again.
 */
#include "design/tokens/SchemePalette.h"

#include "design/tokens/NamedColor.h"

#include <QApplication>

namespace kavri {

QPalette schemePalette(ColorScheme scheme) {
    const auto c = [scheme](NamedColor name) { return namedColor(name, scheme); };
    QPalette palette;
    // The groups are filled one by one because the disabled one differs in its text and highlight;
    // the other roles get the same colour in all three.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        const QColor text = c(disabled ? NamedColor::textDisabled : NamedColor::textPrimary);
        palette.setColor(group, QPalette::Window, c(NamedColor::backgroundPrimary));
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Base, c(NamedColor::backgroundSecondary));
        palette.setColor(group, QPalette::AlternateBase, c(NamedColor::backgroundTertiary));
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::PlaceholderText, c(NamedColor::textTertiary));
        palette.setColor(group, QPalette::Button, c(NamedColor::backgroundTertiary));
        palette.setColor(group, QPalette::ButtonText, text);
        palette.setColor(group, QPalette::BrightText, c(NamedColor::textWhite));
        palette.setColor(group, QPalette::ToolTipBase, c(NamedColor::backgroundPopover));
        // Stays primary in the disabled group too, unlike the shared text colour above.
        palette.setColor(group, QPalette::ToolTipText, c(NamedColor::textPrimary));
        // A selection in a disabled widget loses the brand purple and takes the grey of disabled
        // text, still under white highlighted text.
        palette.setColor(group, QPalette::Highlight,
                         c(disabled ? NamedColor::textDisabled : NamedColor::brandPrimaryPurple));
        palette.setColor(group, QPalette::HighlightedText, c(NamedColor::textWhite));
        palette.setColor(group, QPalette::Link, c(NamedColor::textLink));
        palette.setColor(group, QPalette::LinkVisited, c(NamedColor::textLink));
        // The bevels of the style's frames and buttons.
        palette.setColor(group, QPalette::Light, c(NamedColor::strokeSecondary));
        // Light and Midlight share one stroke colour, Mid and Dark the other, so a bevel has two
        // tones besides its shadow.
        palette.setColor(group, QPalette::Midlight, c(NamedColor::strokeSecondary));
        palette.setColor(group, QPalette::Mid, c(NamedColor::strokePrimary));
        palette.setColor(group, QPalette::Dark, c(NamedColor::strokePrimary));
        palette.setColor(group, QPalette::Shadow, c(NamedColor::dropShadow));
    }
    return palette;
}

void applySchemePalette(ColorScheme scheme) {
    // The cast gives null both with no application object and with one that is not a QApplication;
    // the call then does nothing.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    // A palette with no colour of its own gives back the desktop's, which then follows the
    // desktop again.
    QApplication::setPalette(scheme == ColorScheme::dark ? schemePalette(scheme) : QPalette());
}

} // namespace kavri
