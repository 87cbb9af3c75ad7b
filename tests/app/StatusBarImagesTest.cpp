#include "app/StatusBarImages.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace kavri;

namespace {

// Opaque pixels of an icon drawn at the panel's size, by lightness.
struct Ink {
    int dark = 0;
    int light = 0;
};

Ink inkOf(const QIcon& icon) {
    Ink ink;
    const QImage image =
        icon.pixmap(statusBarImageSize, 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alphaF() < 0.8)
                continue;
            if (pixel.lightnessF() < 0.3)
                ++ink.dark;
            else if (pixel.lightnessF() > 0.8)
                ++ink.light;
        }
    return ink;
}

// The plain icon must read on a light and on a dark panel, whichever variant the item shows
// (the desktop may not say how light its panel is): each carries ink of both kinds, its own
// colour for the glyph and the other's for the outline.
TEST(StatusBarImagesTest, ThePlainIconReadsOnLightAndDarkPanelsAlike) {
    const StatusIcon icon = statusBarImage("AppWireIcon");
    ASSERT_FALSE(icon.isNull());
    const Ink onLight = inkOf(icon.forLightPanel), onDark = inkOf(icon.forDarkPanel);
    // A glyph and its outline: both inks in each.
    EXPECT_GT(onLight.dark, 10);
    EXPECT_GT(onLight.light, 10);
    EXPECT_GT(onDark.light, 10);
    EXPECT_GT(onDark.dark, 10);
    EXPECT_NE(icon.forLightPanel.pixmap(statusBarImageSize, 1.0).toImage(),
              icon.forDarkPanel.pixmap(statusBarImageSize, 1.0).toImage());
    EXPECT_EQ(icon.symbolicName, "kavri-symbolic");

    // The icon as each panel shows it, on Xfce's light panel and on a dark one, four times
    // enlarged, for a look.
    if (const QString directory = qEnvironmentVariable("KAVRI_SCREENSHOT_DIR"); !directory.isEmpty()) {
        const struct {
            const char* name;
            QColor panel;
            const QIcon& variant;
        } panels[] = {{"tray-icon-light.png", QColor(0xf5, 0xf5, 0xf5), icon.forLightPanel},
                      {"tray-icon-dark.png", QColor(0x2b, 0x2b, 0x2b), icon.forDarkPanel}};
        for (const auto& p : panels) {
            QImage panel(QSize(72, 24) * 4, QImage::Format_ARGB32);
            QPainter painter(&panel);
            painter.scale(4, 4);
            painter.fillRect(QRect(0, 0, 72, 24), p.panel);
            painter.drawPixmap(24 + (24 - statusBarImageSize.width()) / 2,
                               (24 - statusBarImageSize.height()) / 2,
                               p.variant.pixmap(statusBarImageSize, 4.0));
            painter.end();
            EXPECT_TRUE(panel.save(QDir(directory).filePath(QString::fromLatin1(p.name))));
        }
    }
}

TEST(StatusBarImagesTest, ColouredStatesAreLeftAsDrawn) {
    const StatusIcon icon = statusBarImage("google_meet_color");
    ASSERT_FALSE(icon.isNull());
    EXPECT_TRUE(icon.symbolicName.isEmpty());
    EXPECT_EQ(icon.forLightPanel.pixmap(statusBarImageSize, 1.0).toImage(),
              icon.forDarkPanel.pixmap(statusBarImageSize, 1.0).toImage());
}

} // namespace
