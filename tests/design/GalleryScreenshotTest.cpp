#include "DesignGallery.h"

#include "design/tokens/NamedColor.h"

#include <QDir>

#include <gtest/gtest.h>

namespace kavri {
namespace {

// Draws the gallery off screen in both schemes at 2x and keeps the pictures in the build tree
// (docs/screenshots holds the reviewed copies).
TEST(DesignGalleryScreenshots, BothSchemesDrawAtDoubleScale) {
    const QDir dir(QStringLiteral(KAVRI_SCREENSHOT_DIR));
    ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
    for (const auto& [scheme, name] : {std::pair{ColorScheme::light, "design-gallery-light.png"},
                                       std::pair{ColorScheme::dark, "design-gallery-dark.png"}}) {
        const QImage image = grabDesignGallery(scheme, 2);
        ASSERT_FALSE(image.isNull());
        EXPECT_GT(image.width(), 1200);
        EXPECT_GT(image.height(), 1600);
        // The page is painted edge to edge in the scheme's background.
        EXPECT_EQ(image.pixelColor(2, 2), namedColor(NamedColor::backgroundPrimary, scheme));
        EXPECT_TRUE(image.save(dir.filePath(QString::fromLatin1(name))));
    }
    setApplicationColorScheme(ColorScheme::light);
}

} // namespace
} // namespace kavri
