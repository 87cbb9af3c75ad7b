/*
 * Checks the design tokens: parsing of hex colours, the named colours in both schemes, the text
 * styles, and which font face really draws text and emoji. The font tests look past the requested
 * font to what Qt resolved, through QFontInfo, rendered pixels or the glyph runs of a laid out
 * line. That matters because Qt replaces a missing face silently. The bundled faces have to be
 * registered with the application before they can be found.
 */
#include "design/tokens/NamedColor.h"
#include "design/tokens/Typography.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QLabel>
#include <QRawFont>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace kavri {
namespace {

struct HexCase {
    const char* text;
    QColor expected;
};

class ColorFromHexTest : public ::testing::TestWithParam<HexCase> {};

// Runs once for each HexCase below. Odd input still has to give an opaque colour, so alpha is
// checked apart from the expected value.
TEST_P(ColorFromHexTest, ReadsLikeAHexadecimalScanner) {
    const QColor color = colorFromHex(QString::fromUtf8(GetParam().text));
    EXPECT_EQ(color, GetParam().expected) << GetParam().text << " gave " << color.name().toStdString();
    EXPECT_EQ(color.alpha(), 255);
}

// Surrounding space and one leading # are dropped, then the rest must be six characters long, or
// the result is the fallback grey. The scan stops at the first character that is no hex digit and
// keeps what it has: 12ZZ56 reads as 0x12, which lands in blue. ##12345 keeps one # and so has six
// characters, but scans to 0 and gives black, not grey. A 0x prefix counts towards the six and is
// then skipped. In the last case six characters outside the BMP count as six, although they take
// twelve UTF-16 units.
INSTANTIATE_TEST_SUITE_P(
    Cases, ColorFromHexTest,
    ::testing::Values(HexCase{" #a1b2c3\n", QColor(0xA1, 0xB2, 0xC3)},
                      HexCase{"a1b2c3", QColor(0xA1, 0xB2, 0xC3)}, HexCase{"#abc", fallbackGray()},
                      HexCase{"", fallbackGray()}, HexCase{"#1234567", fallbackGray()},
                      HexCase{"##123456", fallbackGray()}, HexCase{"##12345", QColor(0, 0, 0)},
                      HexCase{"12ZZ56", QColor(0, 0, 0x12)}, HexCase{"0x12AB", QColor(0, 0x12, 0xAB)},
                      HexCase{
                          "\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80"
                          "\xF0\x9F\x98\x80",
                          QColor(0, 0, 0)}));

TEST(Typography, StylesHaveTheirSizeAndWeightAndStayTheSame) {
    struct Expected {
        const TextStyle& style;
        qreal size;
        FontWeight weight;
    };
    const Expected table[] = {
        {Typography::title(), 16, FontWeight::medium},
        {Typography::headline(), 13, FontWeight::medium},
        {Typography::captionEmphasized(), 12, FontWeight::medium},
        {Typography::bodyLarge(), 14, FontWeight::regular},
        {Typography::subtitle(), 14, FontWeight::regular},
        {Typography::body(), 13, FontWeight::regular},
        {Typography::caption(), 12, FontWeight::regular},
        {Typography::buttonMajor(), 14, FontWeight::medium},
        {Typography::buttonMinor(), 12, FontWeight::medium},
    };
    for (const auto& row : table) {
        EXPECT_EQ(row.style.size, row.size);
        EXPECT_EQ(row.style.weight, row.weight);
    }
    // Separate styles with equal values, each initialised once.
    EXPECT_NE(&Typography::subtitle(), &Typography::bodyLarge());
    // The accessor returns a reference to one lasting object, so callers may hold on to it.
    EXPECT_EQ(&Typography::body(), &Typography::body());
    EXPECT_EQ(Typography::body().font(), Typography::body().font());
}

// Several weights share a face, and the mapping does not rise evenly: heavy gives ExtraBold but
// black gives Regular. A name can't be worked out by comparing weights.
TEST(Typography, FaceNamesByWeight) {
    EXPECT_EQ(fontName(FontWeight::thin), "WorkSans-Light");
    EXPECT_EQ(fontName(FontWeight::ultraLight), "WorkSans-Light");
    EXPECT_EQ(fontName(FontWeight::regular), "WorkSans-Regular");
    EXPECT_EQ(fontName(FontWeight::medium), "WorkSans-Medium");
    EXPECT_EQ(fontName(FontWeight::semibold), "WorkSans-SemiBold");
    EXPECT_EQ(fontName(FontWeight::heavy), "WorkSans-ExtraBold");
    EXPECT_EQ(fontName(FontWeight::black), "WorkSans-Regular");
}

TEST(Typography, CompiledInFacesResolve) {
    // Must come before the lookups below. Without the faces every later check would be measuring a
    // substitute font.
    ASSERT_TRUE(registerApplicationFonts());
    const QFontInfo medium(Typography::buttonMajor().font());
    EXPECT_EQ(medium.family(), QString::fromLatin1(workSansFamily));
    EXPECT_EQ(medium.weight(), QFont::Medium);
    // The size is in pixels, not points, so it does not change with the screen's DPI.
    EXPECT_EQ(medium.pixelSize(), 14);
    const QFontInfo regular(Typography::body().font());
    EXPECT_EQ(regular.family(), QString::fromLatin1(workSansFamily));
    EXPECT_EQ(regular.weight(), QFont::Normal);
    // A face that is not ours falls back to the platform's family.
    EXPECT_NE(QFontInfo(customFont(QStringLiteral("Missing-Face"), 12)).family(),
              QString::fromLatin1(workSansFamily));
}

TEST(NamedColors, EveryNameHasALightAndADarkValue) {
    const auto names = allCases<NamedColor>();
    // Adding or removing a name means changing this count, and both schemes need a value for it.
    ASSERT_EQ(names.size(), 25u);
    for (NamedColor name : names) {
        // The raw text is the enumerator's spelling and must lead back to the same name. The match
        // is case sensitive, so textprimary finds nothing.
        EXPECT_EQ(namedColorFromName(toRaw(name)), name);
        EXPECT_TRUE(namedColor(name, ColorScheme::light).isValid());
        EXPECT_TRUE(namedColor(name, ColorScheme::dark).isValid());
    }
    EXPECT_EQ(toRaw(NamedColor::backgroundQuarternary), "backgroundQuarternary");
    EXPECT_EQ(namedColorFromName(QStringLiteral("textprimary")), std::nullopt);
    EXPECT_EQ(namedColor(NamedColor::brandPrimaryPurple, ColorScheme::light), QColor(0x6C, 0x4C, 0xF1));
    // The button styles show a colour's other variant on hover, so the variants must differ.
    EXPECT_NE(namedColor(NamedColor::brandPrimaryPurple, ColorScheme::light),
              namedColor(NamedColor::brandPrimaryPurple, ColorScheme::dark));
}

// A ThemeColor made from a name waits for a scheme before it has a value, while one made from a
// plain colour gives that colour in either scheme.
TEST(NamedColors, ThemeColorResolvesNamesPerSchemeAndKeepsFixedColors) {
    const ThemeColor named(NamedColor::textPrimary);
    EXPECT_EQ(named.resolved(ColorScheme::dark), namedColor(NamedColor::textPrimary, ColorScheme::dark));
    const ThemeColor fixed(Qt::white);
    EXPECT_EQ(fixed.resolved(ColorScheme::dark), QColor(Qt::white));
    EXPECT_EQ(fixed.resolved(ColorScheme::light), QColor(Qt::white));
}

} // namespace

TEST(TypographyTest, TextFontsDrawEmojiInColour) {
    // U+2602 is also in the usual black-and-white fallback fonts, which used to win. The bundled
    // face draws it in colour on a desktop without a colour emoji font too.
    for (const QFont& font : {Typography::bodyLarge().font(), emojiFont(24)}) {
        QLabel label(QStringLiteral("\u2602\uFE0F"));
        label.setFont(font);
        label.adjustSize();
        const QImage image = label.grab().toImage();
        bool coloured = false;
        for (int y = 0; y < image.height() && !coloured; ++y)
            for (int x = 0; x < image.width() && !coloured; ++x)
                coloured = image.pixelColor(x, y).hsvSaturation() > 80;
        EXPECT_TRUE(coloured) << font.families().join(u',').toStdString();
    }
}

// Drawing one of our own emoji from the desktop's 10 MB colour face keeps a good part of it
// resident; each must come from the bundled face, sequences joined into one glyph included.
TEST(TypographyTest, OurOwnEmojiComeFromTheBundledFace) {
    // The moods, the umbrella, a break, a celebration, the invitation card, two sequences.
    const QString texts[] = {QStringLiteral("\U0001F629"),
                             QStringLiteral("\U0001F636"),
                             QStringLiteral("\U0001F642"),
                             QStringLiteral("\u2602\uFE0F"),
                             QStringLiteral("\u2615\uFE0F"),
                             QStringLiteral("\U0001F389"),
                             QStringLiteral("\U0001F46F\u200D"),
                             QStringLiteral("\U0001F469\u200D\U0001F3ED"),
                             QStringLiteral("\U0001F635\u200D\U0001F4AB")};
    for (const QFont& font : {Typography::body().font(), emojiFont(24)}) {
        for (const QString& text : texts) {
            // Laying the text out is enough to learn the face, since glyph runs carry the font
            // chosen after fallback. Nothing has to be painted.
            QTextLayout layout(withoutVariationSelectors(text), font);
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            int glyphs = 0;
            for (const QGlyphRun& run : layout.glyphRuns()) {
                const QString family = run.rawFont().familyName();
                // The text face may supply a run as well. What fails is a third family, which
                // would mean the desktop's font was opened.
                EXPECT_TRUE(family == QLatin1String(bundledEmojiFamily) ||
                            family == QLatin1String(workSansFamily))
                    << text.toStdString() << " drawn from " << family.toStdString();
                glyphs += run.glyphIndexes().size();
            }
            // With no runs the family check above would pass without having looked at anything.
            EXPECT_GT(glyphs, 0) << text.toStdString();
        }
    }
    // A sequence is one glyph, as in the desktop's face.
    QTextLayout layout(QStringLiteral("\U0001F469\u200D\U0001F3ED"), emojiFont(24));
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    // Three code points, two pictures and a joiner, must become one run with one glyph. If the
    // face did not join them, the pictures would come out as separate glyphs.
    ASSERT_EQ(layout.glyphRuns().size(), 1);
    EXPECT_EQ(layout.glyphRuns().front().glyphIndexes().size(), 1);
}

} // namespace kavri
