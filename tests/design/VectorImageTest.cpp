/*
 * Compares the recorded vector pictures with the SVG files they stand for, and checks the icons
 * and tinted images made from them. The main test draws each picture and its source into equal
 * blank images at several scales and counts the pixels that differ. The others cover names that do
 * not exist, the pixel density of icons, the grey disabled state and single-colour tinting. Tests
 * that count pixels also demand a minimum number, so an empty drawing can't pass.
 */
#include "design/drawing/VectorImage.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QSvgRenderer>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace kavri;

namespace {

// A new QImage holds uninitialised memory, so it has to be cleared before it is drawn on or
// compared.
QImage blank(QSize pixels) {
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Pixels whose channels differ by more than a rounding step of the antialiasing.
int differingPixels(const QImage& a, const QImage& b) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            // A difference of 8 in a channel is still accepted and 9 is not. One channel over the
            // limit is enough to count the pixel. Both images must have the same size, as the
            // loops follow the first.
            if (std::abs(qRed(p) - qRed(q)) > 8 || std::abs(qGreen(p) - qGreen(q)) > 8 ||
                std::abs(qBlue(p) - qBlue(q)) > 8 || std::abs(qAlpha(p) - qAlpha(q)) > 8)
                ++count;
        }
    return count;
}

} // namespace

// Each image is drawn from its recorded picture as the SVG renderer draws its source, at the
// sizes and densities the views ask for, fractional ones included.
TEST(VectorImageTest, EveryPictureDrawsLikeItsSvgSource) {
    const QDir sources(QStringLiteral(KAVRI_IMAGES_DIR));
    const QStringList files = sources.entryList({QStringLiteral("*.svg")}, QDir::Files);
    // Guards against a wrong folder: with no files the loop would check nothing and pass.
    ASSERT_GT(files.size(), 50);
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        QSvgRenderer svg(sources.filePath(file));
        const VectorImage picture(QFileInfo(file).completeBaseName());
        ASSERT_TRUE(picture.isValid());
        EXPECT_EQ(picture.defaultSize(), QSizeF(svg.defaultSize()));
        for (const qreal scale : {0.5, 1.0, 1.25, 2.0}) {
            const QSizeF target = picture.defaultSize() * scale;
            // The image is rounded to whole pixels but the target is not: 17 px at 1.25 gives a 21
            // px image and a 21.25 px target, the same for both drawings.
            QImage expected = blank(target.toSize()), drawn = blank(target.toSize());
            {
                // Each painter has its own block, so it has finished before the pixels are read.
                QPainter painter(&expected);
                painter.setRenderHint(QPainter::Antialiasing);
                svg.render(&painter, QRectF(QPointF(), target));
            }
            {
                QPainter painter(&drawn);
                painter.setRenderHint(QPainter::Antialiasing);
                picture.render(painter, QRectF(QPointF(), target));
            }
            // The allowance is 1 % of the area plus 4 pixels: a 16 x 16 image has 256 pixels, so 2
            // + 4 = 6 may differ.
            const int area = drawn.width() * drawn.height();
            // A few edge pixels may round the other way at the smallest sizes.
            EXPECT_LE(differingPixels(expected, drawn), area / 100 + 4) << "at " << scale << "x";
        }
    }
}

TEST(VectorImageTest, UnknownNamesAreInvalidAndDrawNothing) {
    for (const QString& name :
         {QString(), QStringLiteral("noSuchImage"), QStringLiteral("../strings/core.json")}) {
        EXPECT_FALSE(VectorImage::exists(name));
        EXPECT_FALSE(VectorImage(name).isValid());
        EXPECT_TRUE(vectorIcon(name).isNull());
        EXPECT_TRUE(tintedImage(name, QSizeF(16, 16), 1.0, Qt::red).isNull());
    }
    QImage image = blank(QSize(8, 8));
    QPainter painter(&image);
    VectorImage(QStringLiteral("noSuchImage")).render(painter, QRectF(0, 0, 8, 8));
    // Ends the painting before the image is compared, as the painter is still in scope.
    painter.end();
    EXPECT_EQ(image, blank(QSize(8, 8)));
}

// Icons come in the density asked for, keep the image's aspect, and grey out when disabled.
TEST(VectorImageTest, IconsDrawAtTheAskedDensityAndGreyOutWhenDisabled) {
    const QIcon icon = vectorIcon(QStringLiteral("AppColorIcon"));
    ASSERT_FALSE(icon.isNull());
    const QSizeF natural = VectorImage(QStringLiteral("AppColorIcon")).defaultSize();
    // The aspect is kept inside the square, so a 20 x 10 image would become 32 x 16.
    const QSize fitted = natural.scaled(QSizeF(32, 32), Qt::KeepAspectRatio).toSize();
    EXPECT_EQ(icon.actualSize(QSize(32, 32)), fitted);

    const QPixmap doubled = icon.pixmap(QSize(32, 32), 2.0);
    // The requested size is logical, so at density 2 the pixmap has twice as many pixels each way.
    EXPECT_EQ(doubled.size(), fitted * 2);
    EXPECT_EQ(doubled.devicePixelRatio(), 2.0);

    const auto saturatedPixels = [](const QImage& image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixelColor(x, y).alpha() > 0 && image.pixelColor(x, y).hsvSaturationF() > 0.3;
        return count;
    };
    // Shows that the normal icon has colour, without which a count of zero for the disabled one
    // would prove nothing.
    EXPECT_GT(saturatedPixels(icon.pixmap(QSize(32, 32), 1.0).toImage()), 100);
    const QPixmap disabled = icon.pixmap(QSize(32, 32), 1.0, QIcon::Disabled);
    EXPECT_EQ(disabled.size(), fitted);
    EXPECT_EQ(saturatedPixels(disabled.toImage()), 0);
}

TEST(VectorImageTest, TintedImagesPaintEveryVisiblePixelInTheTint) {
    const QImage tinted = tintedImage(QStringLiteral("check"), QSizeF(16, 16), 1.5, QColor(10, 200, 30));
    ASSERT_EQ(tinted.size(), QSize(24, 24));
    EXPECT_EQ(tinted.devicePixelRatio(), 1.5);
    int visible = 0;
    for (int y = 0; y < tinted.height(); ++y)
        for (int x = 0; x < tinted.width(); ++x) {
            const QColor pixel = QColor::fromRgba(tinted.pixel(x, y));
            // Partly transparent edge pixels are skipped, because their colour can be rounded when
            // it is stored multiplied by alpha.
            if (pixel.alpha() < 255)
                continue;
            ++visible;
            EXPECT_EQ(pixel.rgb(), QColor(10, 200, 30).rgb());
        }
    EXPECT_GT(visible, 10);
}
