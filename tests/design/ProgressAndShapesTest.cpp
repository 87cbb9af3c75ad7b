/*
 * Checks drawn shapes in two ways: as rectangles and paths computed from a size alone, and as
 * pixels sampled from grabbed widgets. Grabbed images are measured in device pixels, so sizes and
 * sample points take the device pixel ratio into account where it matters. The strike-through test
 * also replaces real time with a hand-moved clock, so its delay and growth can be stopped at
 * chosen moments.
 */
#include "DesignTestSupport.h"
#include "ManualAnimationDriver.h"

#include "design/drawing/EmojiScrollView.h"
#include "design/drawing/ProgressBars.h"
#include "design/drawing/RoundedCornersShape.h"
#include "design/drawing/StrikeThroughBar.h"
#include "design/tokens/NamedColor.h"

#include <QLabel>
#include <QScrollArea>

#include <gtest/gtest.h>

namespace kavri::test {
namespace {

using Block = FocusProgressBar::Block;

struct Frame { // the shape of a focus time frame
    bool isBreak;
    int duration;
};

TEST(FocusProgressBarTest, BlocksTakeTheirShareOfTheTotal) {
    const QSizeF size(300, 6);
    struct Row {
        std::vector<Frame> frames;
        std::vector<std::pair<qreal, NamedColor>> widths;
    };
    // In the second row the total is 1800, so the blocks get 300 * 1500 / 1800 = 250 and 300 * 300
    // / 1800 = 50.
    const Row rows[] = {
        {{{false, 1500}}, {{300, NamedColor::backgroundTertiary}}},
        {{{false, 1500}, {true, 300}},
         {{250, NamedColor::backgroundTertiary}, {50, NamedColor::backgroundQuarternary}}},
        {{}, {}},
        {{{false, 0}, {true, 0}}, {}}, // no time at all: no blocks, and no NaN widths
    };
    for (const Row& row : rows) {
        const FocusProgressBar bar(FocusProgressBar::blocksOf(row.frames), NamedColor::brandGreen);
        const auto blocks = bar.blockRects(size);
        // This has to be fatal: the loop indexes both lists with the same i and would run past the
        // shorter one.
        ASSERT_EQ(blocks.size(), row.widths.size());
        // Sums the widths so far, so each block must start exactly where the one before it ended.
        qreal x = 0;
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            EXPECT_DOUBLE_EQ(blocks[i].rect.left(), x);
            EXPECT_DOUBLE_EQ(blocks[i].rect.width(), row.widths[i].first);
            EXPECT_EQ(blocks[i].rect.height(), 6);
            EXPECT_EQ(blocks[i].color, row.widths[i].second);
            x += blocks[i].rect.width();
        }
    }
}

TEST(FocusProgressBarTest, TheElapsedBarIsTenHighAndNeverWiderThanTheBar) {
    // A widget lower than 10 and one higher give the same rectangle, so the bar's height plays no
    // part in it; only the width follows the fraction, 300 * 0.5 = 150.
    for (const qreal height : {4.0, 30.0})
        EXPECT_EQ(FocusProgressBar::elapsedRect(QSizeF(300, height), 0.5f), QRectF(0, 0, 150, 10));
    EXPECT_EQ(FocusProgressBar::elapsedRect(QSizeF(300, 6), 0).width(), 0);
    EXPECT_EQ(FocusProgressBar::elapsedRect(QSizeF(300, 6), 1.7f).width(), 300);
    // Unlike the elapsed bar, this one fills the full height it is given. Fractions outside 0 to 1
    // are held to that range: 2.0 fills all 200 and -1.0 fills nothing.
    EXPECT_EQ(ProgressBar::filledRect(QSizeF(200, 4), 2.0f), QRectF(0, 0, 200, 4));
    EXPECT_EQ(ProgressBar::filledRect(QSizeF(200, 4), 0.25f), QRectF(0, 0, 50, 4));
    EXPECT_EQ(ProgressBar::filledRect(QSizeF(200, 4), -1.0f).width(), 0);

    // Drawn: the elapsed bar over a short plan reaches below the blocks.
    FocusProgressBar bar({{false, 60}}, NamedColor::brandGreen);
    bar.setTimePassed(0.5f);
    bar.resize(100, 4);
    const QImage image = bar.grab().toImage();
    EXPECT_EQ(image.height(), 4 * qRound(image.devicePixelRatio())); // the widget keeps its size
    // Half of the 100 wide bar has elapsed, so a sample near the left edge shows the elapsed
    // colour and one just inside the right edge shows the block beneath.
    EXPECT_EQ(image.pixelColor(10, 1), namedColor(NamedColor::brandGreen, ColorScheme::light));
    EXPECT_EQ(image.pixelColor(image.width() - 2, 1),
              namedColor(NamedColor::backgroundTertiary, ColorScheme::light));
}

TEST(RoundedCornersShapeTest, RoundsOnlyTheChosenCorners) {
    const QRectF rect(0, 0, 100, 50);
    // Each point lies 1 in from both sides of its corner. With radius 10 the arc's centre is 9
    // away in each direction, about 12.7 in all, so a rounded corner leaves the point outside and
    // a sharp one contains it.
    const QPointF topLeft(1, 1), topRight(99, 1), bottomRight(99, 49), bottomLeft(1, 49);
    struct Row {
        RectCorner corners;
        std::array<bool, 4> sharp; // top left, top right, bottom right, bottom left
    };
    const Row rows[] = {
        {allCorners, {false, false, false, false}},
        {{}, {true, true, true, true}},
        {RectCorner(RectCornerBit::topLeft) | RectCornerBit::topRight, {false, false, true, true}},
        {RectCorner(RectCornerBit::bottomRight), {true, true, false, true}},
    };
    for (const Row& row : rows) {
        const QPainterPath path = RoundedCornersShape{10, row.corners}.path(rect);
        EXPECT_EQ(path.contains(topLeft), row.sharp[0]);
        EXPECT_EQ(path.contains(topRight), row.sharp[1]);
        EXPECT_EQ(path.contains(bottomRight), row.sharp[2]);
        EXPECT_EQ(path.contains(bottomLeft), row.sharp[3]);
        EXPECT_TRUE(path.contains(QPointF(50, 25)));
        // Rounding takes away only corner areas; the path still touches all four sides.
        EXPECT_EQ(path.boundingRect(), rect);
    }
    // The radius is used as given, also past half the shorter side.
    const RoundedCornersShape wide{40, allCorners};
    EXPECT_FALSE(wide.path(rect).contains(QPointF(3, 45)));
}

TEST(StrikeThroughBarTest, AbsentBeforeItsDelayThenGrowsLinearly) {
    // Declared first, so the clock is installed before the modifier can start an animation and is
    // uninstalled only after the window is gone.
    ManualAnimationDriver clock;
    TestWindow window;
    auto* label = new QLabel(QStringLiteral("Write the plan"), window.get());
    label->setGeometry(10, 10, 200, 20);
    auto* strike = new StrikeThroughBarModifier(label, true, 0.5, 1.0);
    window.showActive();
    // The delay is 500 ms and the growth 1000 ms. At 480 ms the flag is already set but nothing
    // has grown; at 1000 ms the growth is 500 ms in, hence 0.5, with a tolerance worth 50 ms; at
    // 1600 ms it is past its end at 1500 ms.
    clock.advanceBy(480);
    EXPECT_TRUE(strike->flag());
    EXPECT_EQ(strike->fraction(), 0);
    clock.advanceBy(520); // half-way through the growth
    EXPECT_NEAR(strike->fraction(), 0.5, 0.05);
    clock.advanceBy(600);
    EXPECT_EQ(strike->fraction(), 1);
    // The bar's top edge, not its centre line, sits at half the height.
    EXPECT_EQ(strikeThroughBarRect(QSizeF(200, 20), 1), QRectF(0, 10, 200, 1.2));

    // Drawn across the middle in "textTertiary".
    const QImage image = strike->grab().toImage();
    // The sample point is given in widget coordinates and must be scaled to the image's device
    // pixels.
    const qreal scale = image.devicePixelRatio();
    EXPECT_EQ(image.pixelColor(QPoint(100 * scale, 10 * scale)), namedColor(NamedColor::textTertiary, label));

    // Shown again (a view kept between openings of a menu), it stays across: a done goal stays
    // struck.
    label->hide();
    label->show();
    // This is longer than delay and growth together, so the checks see the settled state.
    clock.advanceBy(2000);
    EXPECT_TRUE(strike->flag());
    EXPECT_EQ(strike->fraction(), 1);
}

TEST(EmojiScrollViewTest, DrawsColourGlyphsAndAttachesItsProxy) {
    auto proxy = std::make_shared<ListScrollingProxy>();
    TestWindow window;
    auto* reel = new EmojiScrollView(
        {{1, QStringLiteral("🍒")}, {2, QStringLiteral("🍋")}, {3, QStringLiteral("🎉")}}, proxy, window.get());
    // Keeps the width the view chose for itself and sets only the height.
    reel->setGeometry(10, 10, reel->width(), 56);
    window.showActive();
    EXPECT_EQ(proxy->scrollView(), reel->scrollArea());

    const QImage image = reel->grab().toImage();
    int coloured = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Greys have nearly equal channels, so a gap above 40 between neighbouring channels
            // marks a pixel as coloured. Plain text drawn in grey would leave the count near zero.
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - c.green()) > 40 || qAbs(c.green() - c.blue()) > 40)
                ++coloured;
        }
    EXPECT_GT(coloured, 20) << "the tiles' glyphs were drawn in one grey";

    // Without tiles the view leaves its proxy unattached, even once shown.
    auto unused = std::make_shared<ListScrollingProxy>();
    EmojiScrollView empty({}, unused);
    empty.show();
    EXPECT_EQ(unused->scrollView(), nullptr);
}

} // namespace
} // namespace kavri::test
