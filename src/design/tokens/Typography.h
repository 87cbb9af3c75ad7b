#pragma once

// The nine text styles, each a size and a weight of the Work Sans family, whose font files are
// compiled into the application and registered face by face on first use.

#include <QFont>
#include <QString>

namespace kavri {

enum class FontWeight { ultraLight, thin, light, regular, medium, semibold, bold, heavy, black };

struct TextStyle {
    qreal size = 0; // in device-independent pixels
    FontWeight weight = FontWeight::regular;

    // A new font value at each call.
    QFont font() const;
    bool operator==(const TextStyle&) const = default;
};

// Each style is set up once, on first use, and never changes afterwards.
struct Typography {
    static const TextStyle& title();
    static const TextStyle& headline();
    static const TextStyle& captionEmphasized();
    static const TextStyle& bodyLarge();
    static const TextStyle& subtitle();
    static const TextStyle& body();
    static const TextStyle& caption();
    static const TextStyle& buttonMajor();
    static const TextStyle& buttonMinor();
};

// The font family's face (its PostScript name) for a weight; weights without a face of their
// own get the regular face.
QString fontName(FontWeight weight);

// The face named `faceName` at `size`; a face that is not one of ours falls back to the
// platform's default family at that size.
QFont customFont(const QString& faceName, qreal size);

// `text` without emoji variation selectors, for our labels: the colour emoji family already draws
// emoji in colour, and Qt looks for the selector's own glyph in every fallback face until one has
// it, loading a system face for nothing.
QString withoutVariationSelectors(QString text);

// Text without a font of its own (tool-tips, a rich-text label's document while it is set up) in
// our family at the desktop's size: otherwise the desktop's default face is loaded only for it.
void useWorkSansAsDefaultFont();

// Registers the compiled-in font files with the font database; later calls do nothing.
// Returns whether every face, the bundled emoji's included, was registered.
bool registerApplicationFonts();

inline constexpr const char* workSansFamily = "Work Sans";

// The desktop's colour emoji family; text fonts fall back to it before the system's other
// fonts, whose black-and-white emoji glyphs would otherwise win for symbols like U+2602.
inline constexpr const char* colorEmojiFamily = "Noto Color Emoji";

// The emoji our own texts use, cut from the colour family and compiled in; other emoji come from
// the desktop's colour family where it is installed.
inline constexpr const char* bundledEmojiFamily = "Kavri Emoji";

// A font that draws emoji in colour, at `pixelSize`.
QFont emojiFont(int pixelSize);

} // namespace kavri
