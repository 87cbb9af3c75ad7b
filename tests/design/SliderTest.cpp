/*
 * Drives CocoaSlider by value, mouse and keyboard, and checks the range it works in, the
 * rectangles it lays out and the signals it sends. The slider counts in steps, so its own range is
 * the given bounds divided by the step. The fixture shows one slider in an active window and
 * records both signals from the start, so each test judges counts over its whole run.
 */
#include "DesignTestSupport.h"

#include "design/controls/CocoaSlider.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace kavri::test {
namespace {

TEST(CocoaSliderRange, DividedByTheStepOnceAndKnobCapped) {
    struct Case {
        double lower, upper;
        int step;
        double min, max;
    };
    for (const Case& c : {Case{15, 240, 5, 3, 48}, Case{0, 15, 1, 0, 15}}) {
        CocoaSlider slider(c.lower, c.upper, c.step);
        EXPECT_EQ(slider.minValue(), c.min);
        EXPECT_EQ(slider.maxValue(), c.max);
    }
    // The knob is capped at 21: a request for 30 is cut to it, while 12 is below it and stays.
    EXPECT_EQ(CocoaSlider(0, 15, 1, {}, 4, 30).knobSize(), 21);
    EXPECT_EQ(CocoaSlider(0, 15, 1, {}, 4, 12).knobSize(), 12);
    // A range without width keeps the knob at the start instead of dividing by zero.
    CocoaSlider flat(5, 5, 1);
    flat.resize(100, 20);
    EXPECT_EQ(flat.fraction(), 0);
    EXPECT_EQ(flat.knobRect().left(), 0);
}

class CocoaSliderTest : public ::testing::Test {
protected:
    void SetUp() override {
        slider = new CocoaSlider(15, 240, 5, {}, 4, 12, window.get());
        slider->setGeometry(10, 10, 212, 20);
        changes = std::make_unique<QSignalSpy>(slider, &CocoaSlider::valueChanged);
        ends = std::make_unique<QSignalSpy>(slider, &CocoaSlider::changeEnded);
        ASSERT_TRUE(window.showActive());
    }
    // The pointer x that puts the knob's centre at fraction f.
    int xAt(double f) const { return static_cast<int>(6 + f * 200); }

    TestWindow window;
    CocoaSlider* slider = nullptr;
    std::unique_ptr<QSignalSpy> changes;
    std::unique_ptr<QSignalSpy> ends;
};

// Both rectangles are centred in the 20 px height: the knob at (20 - 12) / 2 = 4, the track at (20
// - 4) / 2 = 8.
TEST_F(CocoaSliderTest, GeometryFollowsTheValue) {
    slider->setValue(3);
    EXPECT_EQ(slider->fillRect().width(), 0);
    EXPECT_EQ(slider->knobRect(), QRectF(0, 4, 12, 12));
    EXPECT_EQ(slider->trackRect(), QRectF(0, 8, 212, 4));
    slider->setValue(48);
    EXPECT_EQ(slider->fillRect().width(), 212 - 8);
    EXPECT_EQ(slider->knobRect().right(), 212);
    EXPECT_EQ(changes->count(), 0); // the owner's value drives the slider silently
}

TEST_F(CocoaSliderTest, ADragReportsEveryChangeAndItsEndOnceOnRelease) {
    slider->setValue(3);
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(xAt(0), 10));
    QTest::mouseMove(slider, QPoint(xAt(0.25), 10));
    QTest::mouseMove(slider, QPoint(xAt(0.5), 10));
    EXPECT_EQ(ends->count(), 0);
    const int beforeRelease = changes->count();
    // The press counts as a change too, so one press and two moves give at least three.
    EXPECT_GE(beforeRelease, 3);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(xAt(0.52), 10));
    EXPECT_EQ(changes->count(), beforeRelease + 1);
    ASSERT_EQ(ends->count(), 1);
    const double released = ends->at(0).at(0).toDouble();
    EXPECT_DOUBLE_EQ(released, slider->value());
    // x = 110 is 104 of 200 px along, so 3 + 0.52 * 45 = 26.4. One pixel is worth 0.225, far more
    // than the tolerance.
    EXPECT_NEAR(released, 3 + 0.52 * 45, 0.01); // not snapped to a step
    EXPECT_NE(released, std::round(released));
}

// Arrow keys go 10, 11, 12, 11: three changes, but no end, which belongs to a mouse release.
TEST_F(CocoaSliderTest, TheKeyboardMovesOneStepAndNeverEndsAChange) {
    slider->setValue(10);
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Right);
    QTest::keyClick(slider, Qt::Key_Right);
    QTest::keyClick(slider, Qt::Key_Left);
    EXPECT_EQ(slider->value(), 11);
    EXPECT_EQ(changes->count(), 3);
    EXPECT_EQ(ends->count(), 0);
    QTest::keyClick(slider, Qt::Key_End);
    EXPECT_EQ(slider->value(), 48);
}

} // namespace
} // namespace kavri::test
