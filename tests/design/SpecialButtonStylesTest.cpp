/*
 * Checks the colours, shadows and scale that four button styles give for a button's state. A style
 * is asked for its look directly, with a state written by hand or taken from a real button that
 * the pointer has hovered or pressed. Expected colours are looked up by name and scheme, so the
 * tests fix which name and which scheme a style picks, not the colour values themselves. The
 * disabled flag of the first three styles is passed to the style and leaves the widget enabled, so
 * such a button still reports hover and press.
 */
#include "DesignTestSupport.h"

#include "design/buttons/SpecialButtonStyles.h"
#include "design/buttons/StyledButton.h"

#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace kavri::test {
namespace {

using C = NamedColor;
constexpr auto light = ColorScheme::light;
constexpr auto dark = ColorScheme::dark;

// Puts the scheme first, so the tables below read as a colour in light or in dark.
QColor in(ColorScheme scheme, NamedColor name) {
    return namedColor(name, scheme);
}

// Holds the window of the latest button. The button is the window's child, so a second make()
// destroys the first button, and pointers to it must not be used after that.
struct Fixture : ::testing::Test {
    // The margins are set before sizeHint() is read, so that the size can take them in. The
    // pointer is moved away last, so each button starts without hover wherever the previous case
    // left the pointer.
    StyledButton* make(std::shared_ptr<const ButtonStyle> style, ColorScheme scheme = light) {
        window = std::make_unique<TestWindow>(scheme);
        auto* button = new StyledButton(QStringLiteral("Start focus"), std::move(style), window->get());
        button->setContentsMargins(12, 6, 12, 6);
        button->move(40, 40);
        button->resize(button->sizeHint());
        // A fatal gtest assertion needs a void function, so this one records a failure and still
        // returns the button.
        if (!window->showActive())
            ADD_FAILURE() << "window did not become active";
        pointAway(button);
        return button;
    }
    std::unique_ptr<TestWindow> window;
};

TEST_F(Fixture, CustomCornerFlipsWhenActiveAndCastsItsShadowOnlyWhilePressed) {
    struct Row {
        bool disabled, hover, press;
        ColorScheme content;
        NamedColor label, fill;
        qreal shadow;
    };
    const Row rows[] = {
        {false, false, false, light, C::textWhite, C::brandPrimaryPurple, 0},
        {false, true, false, dark, C::textWhite, C::brandPrimaryPurple, 0}, // hover alone: no shadow
        {false, true, true, dark, C::textWhite, C::brandPrimaryPurple, 0.02},
        {true, true, true, light, C::textDisabled, C::strokeSecondary, 0.02}, // disabled: no flip, shadow
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.disabled << row.hover << row.press);
        const CustomCornerButtonStyle style(row.disabled, 8);
        // The button gets its own copy of the style, and the local one stays at hand for asking
        // its look.
        auto* button = make(std::make_shared<CustomCornerButtonStyle>(style));
        if (row.hover)
            pointAt(button);
        if (row.press)
            QTest::mousePress(button, Qt::LeftButton);
        const auto look = style.look(button->state());
        EXPECT_EQ(look.contentScheme, row.content);
        EXPECT_EQ(look.label, in(row.content, row.label));
        EXPECT_EQ(look.fill, in(row.content, row.fill));
        EXPECT_EQ(look.shadowOpacity, row.shadow);
        const auto shadows = style.outerShadows(*button);
        ASSERT_EQ(shadows.size(), 1u);
        // The shadow is in the list at rest too, with opacity 0, so visibility has to be asked of
        // the shadow and not read from the list's size.
        EXPECT_EQ(shadows[0].shadow.isVisible(), row.shadow > 0);
        EXPECT_EQ(shadows[0].shadow.radius, 8);
        EXPECT_EQ(shadows[0].shadow.offset, QPointF(0, -4)); // upwards
        if (row.press)
            QTest::mouseRelease(button, Qt::LeftButton);
    }
}

// Two choices are made in turn. The ambient scheme picks the names: purple on transparent in
// light, white on purple in dark. An active state then reads those names in the opposite scheme,
// so a pressed button in dark shows the light values of white and purple. Disabled uses its own
// pair of names and skips the flip.
TEST(StartFocusLooks, NamesFollowTheAmbientSchemeAndTheFlipPicksTheirValues) {
    struct Row {
        bool disabled;
        ButtonState state;
        QColor label, fill;
    };
    const Row rows[] = {
        {false, {false, false, light}, in(light, C::brandPrimaryPurple), QColor(Qt::transparent)},
        {false, {true, false, light}, in(dark, C::brandPrimaryPurple), QColor(Qt::transparent)},
        {false, {false, false, dark}, in(dark, C::textWhite), in(dark, C::brandPrimaryPurple)},
        {false, {false, true, dark}, in(light, C::textWhite), in(light, C::brandPrimaryPurple)},
        {true, {true, true, light}, in(light, C::textDisabled), in(light, C::strokeSecondary)},
        {true, {true, false, dark}, in(dark, C::textDisabled), in(dark, C::strokeSecondary)},
    };
    for (const Row& row : rows) {
        const auto look = StartFocusButtonStyle(row.disabled).look(row.state);
        EXPECT_EQ(look.label, row.label);
        EXPECT_EQ(look.fill, row.fill);
    }
}

TEST_F(Fixture, ReflectFlipsOnlyItsLabelAndShadowsItsOutlineWhenHovered) {
    const ReflectButtonStyle style(C::textPrimary, false);
    auto* button = make(std::make_shared<ReflectButtonStyle>(style), dark);
    auto look = style.look(ButtonState{false, false, dark});
    EXPECT_EQ(look.label, in(dark, C::textPrimary));
    EXPECT_EQ(look.shadowOpacity, 0);
    pointAt(button);
    look = style.look(button->state());
    EXPECT_EQ(look.labelScheme, light);
    EXPECT_EQ(look.label, in(light, C::textPrimary));
    EXPECT_EQ(look.fill, in(dark, C::backgroundSecondary)); // fill and outline keep the scheme
    EXPECT_EQ(look.outline, in(dark, C::strokeSecondary));
    EXPECT_EQ(look.shadowOpacity, 0.2);

    // The disabled look keeps its label in the ambient scheme even with the active flag set, but
    // the shadow still appears.
    const auto disabled = ReflectButtonStyle(C::textPrimary, true).look(ButtonState{true, false, dark});
    EXPECT_EQ(disabled.label, in(dark, C::textDisabled));
    EXPECT_EQ(disabled.fill, in(dark, C::strokeSecondary));
    EXPECT_EQ(disabled.shadowOpacity, 0.2);
}

TEST_F(Fixture, JackpotShrinksWhilePressedDimsWhenDisabledAndKeepsItsBounds) {
    auto style = std::make_shared<JackpotButtonStyle>(120, 120, 30, 60, 12, C::brandGreen, C::textWhite);
    auto* button = make(style);
    EXPECT_EQ(button->width(), 120); // min and max width both 120, whatever the label
    const QSize laidOut = button->size();

    // Pressed: the drawing shrinks around its centre; the widget keeps its size.
    const QImage before = button->grab().toImage();
    QTest::mousePress(button, Qt::LeftButton);
    EXPECT_EQ(style->look(button->state(), true).scale, 0.9);
    const QImage pressed = button->grab().toImage();
    EXPECT_EQ(button->size(), laidOut);
    // grab() returns device pixels, so the logical offsets below are multiplied by the pixel
    // ratio.
    const int scale = qRound(before.devicePixelRatio());
    EXPECT_EQ(before.pixelColor(1 * scale, before.height() / 2), in(light, C::brandGreen));
    // At 0.9 the 120 px drawing is 108 px wide, which leaves 6 px free on each side. Column 1 was
    // fill before and now lies outside it, while the point near the top centre is still inside.
    EXPECT_NE(pressed.pixelColor(1 * scale, pressed.height() / 2), in(light, C::brandGreen));
    EXPECT_EQ(pressed.pixelColor(pressed.width() / 2, 8 * scale), in(light, C::brandGreen));
    QTest::mouseRelease(button, Qt::LeftButton);

    // A disabled container disables it: label at 50 %, fill at 90 %.
    window->get()->setEnabled(false);
    const auto look = style->look(button->state(), button->isEnabled());
    // Alpha is stored as an integer in QColor, so 0.5 and 0.9 come back slightly rounded.
    EXPECT_NEAR(look.label.alphaF(), 0.5, 0.01);
    EXPECT_NEAR(look.fill.alphaF(), 0.9, 0.01);
}

} // namespace
} // namespace kavri::test
