/*
 * Drives a toggle and a check box with synthetic mouse and key input and checks the state,
 * geometry and colours they report. Both fixtures hold a light-scheme window that is the control's
 * parent, so Qt deletes the control with the window and the raw pointers are never freed here. The
 * control is built and placed first, then the window is shown and activated, and input comes after
 * that. Toggle animations are moved by setting their time, so no test waits for the clock.
 */
#include "DesignTestSupport.h"

#include "design/buttons/IconButtonStyle.h"
#include "design/buttons/StyledButton.h"
#include "design/controls/CheckBox.h"
#include "design/controls/ColoredToggle.h"
#include "design/controls/FocusRing.h"

#include <QLabel>
#include <QSignalSpy>
#include <QVariantAnimation>

#include <gtest/gtest.h>

namespace kavri::test {
namespace {

const ColoredToggleStyle settingsStyle{NamedColor::brandGreen, NamedColor::textDisabled, Qt::white};

class ToggleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Created before the window is shown, so it appears along with it; a child added to a
        // visible window stays hidden until it is shown itself.
        toggle = new ColoredToggle(settingsStyle, window.get());
        toggle->move(20, 20);
        // A fatal failure in SetUp keeps the test body from running, so no input goes to an
        // inactive window.
        ASSERT_TRUE(window.showActive());
    }
    // Jumps a running animation to its end, which also stops it. The const_cast is needed because
    // the toggle hands out its animation read-only.
    void finishAnimation() {
        auto* animation = const_cast<QVariantAnimation*>(toggle->animation());
        animation->setCurrentTime(animation->duration());
    }
    TestWindow window;
    ColoredToggle* toggle = nullptr;
};

// The thumb's end position follows from the sizes: 32 wide, less a 12 thumb and a margin of 2,
// leaves 18 as its left edge when on.
TEST_F(ToggleTest, ClickSlidesTheThumbRightOverATenthOfASecond) {
    EXPECT_EQ(toggle->size(), QSize(32, 16));
    EXPECT_EQ(toggle->thumbRect(), QRectF(2, 2, 12, 12));
    EXPECT_EQ(toggle->trackColor(), namedColor(NamedColor::textDisabled, ColorScheme::light));

    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_TRUE(toggle->isChecked());
    const QVariantAnimation* animation = toggle->animation();
    EXPECT_EQ(animation->state(), QAbstractAnimation::Running);
    EXPECT_EQ(animation->duration(), 100);
    EXPECT_EQ(animation->easingCurve().type(), QEasingCurve::InOutQuad);
    EXPECT_EQ(toggle->thumbRect().left(), 2); // still at the start

    // Halfway through the 100 ms the thumb only has to be strictly between its two ends, so the
    // check does not depend on the curve's exact value.
    const_cast<QVariantAnimation*>(animation)->setCurrentTime(50);
    EXPECT_GT(toggle->thumbRect().left(), 2);
    EXPECT_LT(toggle->thumbRect().left(), 18);
    finishAnimation();
    EXPECT_EQ(toggle->thumbRect(), QRectF(18, 2, 12, 12));
    EXPECT_EQ(toggle->trackColor(), namedColor(NamedColor::brandGreen, ColorScheme::light));
}

TEST_F(ToggleTest, AChangeMadeElsewhereAnimatesTooUnlessAskedNotTo) {
    toggle->setChecked(true);
    EXPECT_EQ(toggle->animation()->state(), QAbstractAnimation::Running);
    finishAnimation();
    EXPECT_EQ(toggle->thumbRect().left(), 18);

    // Starts from a finished slide at 18, so a left edge of 2 straight after the call shows that
    // the thumb jumped.
    toggle->setCheckedWithoutAnimation(false);
    EXPECT_NE(toggle->animation()->state(), QAbstractAnimation::Running);
    EXPECT_EQ(toggle->thumbRect().left(), 2);

    // The keyboard flips it like a click.
    toggle->setFocus();
    QTest::keyClick(toggle, Qt::Key_Space);
    EXPECT_TRUE(toggle->isChecked());
}

// Has no fixture because the toggle must never be shown: the same setChecked call that animates in
// a visible window has to place the thumb at 18 immediately here.
TEST(ToggleOffScreen, ShowsItsValueAtOnceBeforeItIsShown) {
    ColoredToggle toggle(settingsStyle);
    toggle.setChecked(true);
    EXPECT_EQ(toggle.thumbRect().left(), 18);
}

class CheckBoxTest : public ::testing::Test {
protected:
    CheckBox* make(std::optional<QString> title) {
        auto* box = new CheckBox(NamedColor::brandPrimaryPurple, std::move(title), window.get());
        box->move(20, 20);
        box->resize(box->sizeHint());
        // ASSERT_TRUE returns no value, so it cannot be used in a function that returns a pointer;
        // the failure is recorded and the box is still returned.
        if (!window.showActive())
            ADD_FAILURE() << "window did not become active";
        return box;
    }
    TestWindow window;
};

TEST_F(CheckBoxTest, OnlyTheBoxFlipsTheValue) {
    CheckBox* check = make(QStringLiteral("Remind me"));
    QSignalSpy changed(check, &CheckBox::selectedChanged);
    QTest::mouseClick(check->box(), Qt::LeftButton);
    EXPECT_TRUE(check->isSelected());
    ASSERT_NE(check->titleLabel(), nullptr);
    QTest::mouseClick(check->titleLabel(), Qt::LeftButton);
    EXPECT_TRUE(check->isSelected());
    QTest::mouseClick(check->box(), Qt::LeftButton);
    EXPECT_FALSE(check->isSelected());
    // Three clicks but two signals: the one on the title changes nothing and must not be announced
    // either.
    EXPECT_EQ(changed.count(), 2);

    EXPECT_EQ(check->titleLabel()->text(), QStringLiteral("Remind me"));
    EXPECT_EQ(check->titleLabel()->font().pixelSize(), 13);
    EXPECT_EQ(check->titleLabel()->palette().color(QPalette::WindowText),
              namedColor(NamedColor::textSecondary, ColorScheme::light));
    EXPECT_GE(check->titleLabel()->x(), CheckBox::boxSize + 8);
}

TEST_F(CheckBoxTest, WithoutTitleItIsTheBoxAloneWithAHoverShadowOnItsBorder) {
    CheckBox* check = make(std::nullopt);
    EXPECT_EQ(check->sizeHint(), QSize(18, 18));
    EXPECT_EQ(check->titleLabel(), nullptr);
    const auto* style = check->box()->buttonStyleAs<IconButtonStyle>();
    ASSERT_NE(style, nullptr);
    // Puts the pointer in a known place first, since it may already rest over the box, and the
    // shadow is expected only under it.
    pointAway(check->box());
    EXPECT_EQ(style->look(check->box()->state()).shadowOpacity, 0.0);
    pointAt(check->box());
    const auto look = style->look(check->box()->state());
    EXPECT_EQ(look.shadowOpacity, 0.38);
    EXPECT_EQ(look.border, namedColor(NamedColor::strokeSecondary, ColorScheme::light));
    // Stops the test here unless there is exactly one shadow, because the next line indexes the
    // first.
    ASSERT_EQ(style->outerShadows(*check->box()).size(), 1u);
    EXPECT_EQ(style->outerShadows(*check->box())[0].shadow.radius, 2);
    // Selecting does not change the border.
    check->setSelected(true);
    // Compares with the look taken before selecting, while the pointer still rests on the box, so
    // the selection is the only difference.
    EXPECT_EQ(style->look(check->box()->state()).border, look.border);
}

// The box lies at its parent's edge: its ring is laid over the window, whole, and goes with a click.
TEST_F(CheckBoxTest, TheFocusRingOfABoxAtItsEdgeIsWholeAndGoesWithAClick) {
    CheckBox* check = make(QStringLiteral("Past"));
    // The window's activation gave the box the focus, without a ring.
    EXPECT_FALSE(FocusRing::isShownAround(check->box()));
    // Dropping the focus lets Tab hand it over afresh; focus that arrives by key shows the ring,
    // unlike the focus from activation.
    check->box()->clearFocus();
    QTest::keyClick(window.get(), Qt::Key_Tab);
    ASSERT_TRUE(check->box()->hasFocus());
    ASSERT_TRUE(FocusRing::isShownAround(check->box()));
    const auto* ring = window.get()->findChild<FocusRing*>();
    ASSERT_NE(ring, nullptr);
    // Both rectangles are mapped to window coordinates, as each widget's own position is relative
    // to its parent.
    const QRect box(check->box()->mapTo(window.get(), QPoint(0, 0)), check->box()->size());
    const QRect drawn(ring->mapTo(window.get(), QPoint(0, 0)), ring->size());
    EXPECT_TRUE(
        drawn.contains(box.adjusted(-FocusRing::gap, -FocusRing::gap, FocusRing::gap, FocusRing::gap)))
        << "cut by the check box's edges";
    // The click lands on the title, so the ring has to go even when the box itself is not pressed.
    QTest::mouseClick(check->titleLabel(), Qt::LeftButton);
    EXPECT_FALSE(FocusRing::isShownAround(check->box()));
}

TEST_F(CheckBoxTest, TheTitleFollowsTheColourScheme) {
    CheckBox* check = make(QStringLiteral("Block focus time"));
    // The scheme changes after the check box was built in light, so the title has to update its
    // palette in place.
    overrideColorScheme(window.get(), ColorScheme::dark);
    EXPECT_EQ(check->titleLabel()->palette().color(QPalette::WindowText),
              namedColor(NamedColor::textSecondary, ColorScheme::dark));
}

} // namespace
} // namespace kavri::test
