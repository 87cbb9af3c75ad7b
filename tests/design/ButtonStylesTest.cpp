/*
 * Tests button styles from two sides: by asking a style what it would draw in a given state, and
 * by driving a StyledButton in an active window with pointer events. A state carries hover, press
 * and the surrounding colour scheme, and look() turns it into colours, shadow strengths and, for
 * some styles, a flipped scheme. The fixture's make() builds window and button and moves the
 * pointer away, after which a test points, presses and compares. Other tests cover padding, the
 * style modifier, the kept label and the widget that draws a pressed button's shadow.
 */
#include "DesignTestSupport.h"

#include "design/buttons/AlternatedIconButtonStyle.h"
#include "design/buttons/ButtonStyleModifier.h"
#include "design/buttons/IconButtonStyle.h"
#include "design/buttons/PrimaryButtonStyle.h"
#include "design/buttons/SecondaryButtonStyle.h"
#include "design/buttons/SmallGrayButtonStyle.h"
#include "design/buttons/StyledButton.h"
#include "design/buttons/TertiaryButtonStyle.h"
#include "design/drawing/Shadow.h"
#include "design/drawing/VectorImage.h"

#include <QFontMetrics>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace kavri::test {
namespace {

using C = NamedColor;
constexpr auto light = ColorScheme::light;
constexpr auto dark = ColorScheme::dark;

QColor in(ColorScheme scheme, NamedColor name) {
    return namedColor(name, scheme);
}

// A styled button in a shown, active window, driven by real pointer events.
class ButtonFixture : public ::testing::Test {
protected:
    StyledButton* make(std::shared_ptr<const ButtonStyle> style, ColorScheme scheme = light,
                       const QString& text = QStringLiteral("Join")) {
        // Replacing window_ destroys the TestWindow of the previous call, so a test should use
        // only the button from its latest make().
        window_ = std::make_unique<TestWindow>(scheme);
        // The window is the button's parent and so owns it; nothing here deletes it.
        auto* button = new StyledButton(text, std::move(style), window_->get());
        button->move(40, 40);
        button->resize(button->sizeHint());
        // ADD_FAILURE records the problem and carries on. The ASSERT macros return without a
        // value, so they cannot be used in a function that returns one.
        if (!window_->showActive())
            ADD_FAILURE() << "window did not become active";
        pointAway(button); // the pointer may still rest where an earlier test left it
        return button;
    }
    std::unique_ptr<TestWindow> window_;
};

TEST_F(ButtonFixture, PrimaryLooksFollowHoverPressAndDisabled) {
    struct Row {
        ColorScheme scheme;
        bool disabled;
        bool hover;
        bool press;
        ColorScheme content;
        NamedColor label;
        NamedColor fill;
        qreal halo;
        qreal drop;
    };
    // Hover or press draws the content in the opposite scheme, and both together still flip it
    // once. A disabled button keeps the surrounding scheme, yet pressing it still brings the halo
    // of 4 and the drop shadow of 0.4, because these two follow the press alone.
    const Row rows[] = {
        {light, false, false, false, light, C::textWhite, C::brandPrimaryPurple, 0, 0},
        {light, false, true, false, dark, C::textWhite, C::brandPrimaryPurple, 0, 0},
        {dark, false, true, false, light, C::textWhite, C::brandPrimaryPurple, 0, 0},
        {light, false, false, true, dark, C::textWhite, C::brandPrimaryPurple, 4, 0.4},
        {dark, false, true, true, light, C::textWhite, C::brandPrimaryPurple, 4, 0.4}, // flips once
        {light, true, true, false, light, C::textDisabled, C::strokeSecondary, 0, 0},
        {dark, true, true, true, dark, C::textDisabled, C::strokeSecondary, 4, 0.4},
    };
    for (const Row& row : rows) {
        // The button gets a copy, and this one is kept for direct questions. The two agree because
        // look() works from the style's settings and the state passed in.
        PrimaryButtonStyle style(ButtonStyleFont::major, row.disabled);
        auto* button = make(std::make_shared<PrimaryButtonStyle>(style), row.scheme);
        if (row.hover)
            pointAt(button);
        if (row.press)
            QTest::mousePress(button, Qt::LeftButton);
        // The state is read while the mouse button is still down, so the release has to stay after
        // the checks.
        const auto look = style.look(button->state());
        SCOPED_TRACE(::testing::Message() << "hover " << row.hover << " press " << row.press << " disabled "
                                          << row.disabled << " dark " << (row.scheme == dark));
        EXPECT_EQ(look.contentScheme, row.content);
        EXPECT_EQ(look.label, in(row.content, row.label));
        EXPECT_EQ(look.fill, in(row.content, row.fill));
        EXPECT_EQ(look.haloRadius, row.halo);
        EXPECT_EQ(look.dropShadowOpacity, row.drop);
        if (row.press)
            QTest::mouseRelease(button, Qt::LeftButton);
    }
}

TEST_F(ButtonFixture, PrimaryHoverEndsWhenThePointerLeavesAndDisabledStillClicks) {
    // Disabled is a flag of the style here and changes the look alone. The widget itself stays
    // enabled, so it still tracks hover and emits clicked; setEnabled(false) would stop the
    // clicks.
    auto* button = make(std::make_shared<PrimaryButtonStyle>(ButtonStyleFont::minor, true));
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    pointAt(button);
    EXPECT_TRUE(button->isHovering());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
    pointAway(button);
    EXPECT_FALSE(button->isHovering());
}

TEST(ButtonPadding, DefaultsByFontStyleAndGivenPaddingUnchanged) {
    // QMargins lists left, top, right, bottom: both fonts get 24 at the sides, while major gets 12
    // above and below and minor gets 8.
    EXPECT_EQ(PrimaryButtonStyle(ButtonStyleFont::major).padding(), QMargins(24, 12, 24, 12));
    EXPECT_EQ(PrimaryButtonStyle(ButtonStyleFont::minor).padding(), QMargins(24, 8, 24, 8));
    // Passing an empty QMargins() asks for no padding at all, which is not the same as leaving the
    // argument out.
    EXPECT_EQ(PrimaryButtonStyle(ButtonStyleFont::minor, false, QMargins()).padding(), QMargins());
    EXPECT_EQ(SecondaryButtonStyle(ButtonStyleFont::minor, C::brandPrimaryPurple, false).padding(),
              QMargins(24, 8, 24, 8));
    EXPECT_EQ(SecondaryButtonStyle(ButtonStyleFont::minor, C::brandPrimaryPurple, false, QMargins(4, 4, 4, 4))
                  .padding(),
              QMargins(4, 4, 4, 4));

    // The label sits inside the padding, in the style's font.
    StyledButton button(QStringLiteral("Join"), std::make_shared<PrimaryButtonStyle>(ButtonStyleFont::minor));
    const QFontMetrics metrics(Typography::buttonMinor().font());
    // The default minor padding adds 24 + 24 = 48 to the text's width and 8 + 8 = 16 to its
    // height.
    EXPECT_EQ(button.sizeHint(),
              QSize(metrics.horizontalAdvance(QStringLiteral("Join")) + 48, metrics.height() + 16));
    button.resize(button.sizeHint());
    EXPECT_EQ(button.labelRect(), button.rect().marginsRemoved(QMargins(24, 8, 24, 8)));
}

TEST_F(ButtonFixture, SecondaryFlipsOnlyItsOutlineAndShadowsEvenWhenDisabled) {
    SecondaryButtonStyle enabled(ButtonStyleFont::major, C::brandPrimaryPurple, false);
    auto* button = make(std::make_shared<SecondaryButtonStyle>(enabled), dark);
    auto look = enabled.look(button->state());
    EXPECT_EQ(look.outline, in(dark, C::brandPrimaryPurple));
    // An alpha of 0 means that no fill is seen: at rest the style shows just its outline and
    // label.
    EXPECT_EQ(look.fill.alpha(), 0);
    EXPECT_EQ(look.shadowOpacity, 0.0);
    pointAt(button);
    QTest::mousePress(button, Qt::LeftButton);
    look = enabled.look(button->state());
    EXPECT_EQ(look.outlineScheme, light); // pressed and hovered flip once
    EXPECT_EQ(look.outline, in(light, C::brandPrimaryPurple));
    EXPECT_EQ(look.label, in(dark, C::brandPrimaryPurple)); // the label keeps the ambient scheme
    EXPECT_EQ(look.shadowOpacity, 0.4);
    QTest::mouseRelease(button, Qt::LeftButton);

    const SecondaryButtonStyle disabled(ButtonStyleFont::major, C::brandPrimaryPurple, true);
    // Disabled turns the look round: a solid fill and a transparent outline. The state here is
    // hovered but not pressed, and that is enough for the 0.4 shadow, while the outline's scheme
    // no longer flips.
    look = disabled.look(ButtonState{true, false, light});
    EXPECT_EQ(look.label, in(light, C::textDisabled));
    EXPECT_EQ(look.fill, in(light, C::strokeSecondary));
    EXPECT_EQ(look.outline.alpha(), 0);
    EXPECT_EQ(look.outlineScheme, light);
    EXPECT_EQ(look.shadowOpacity, 0.4);
}

TEST_F(ButtonFixture, TertiaryUnderlinesUnderTheTextAtItsFirstShownWidth) {
    const TertiaryButtonStyle style(ButtonStyleFont::major, C::brandPrimaryPurple, false, true,
                                    QMargins(24, 12, 24, 12));
    // The line spans the width inside the padding, 120 - 24 - 24 = 72, starting at 24. It is 1
    // high and rests on the bottom padding: 40 - 12 - 1 = 27.
    EXPECT_EQ(style.underlineRect(120, 40), QRectF(24, 27, 72, 1));
    // Subtracting the padding from a width of 0 would give -48; the result is held at 0.
    EXPECT_EQ(style.underlineRect(0, 40).width(), 0);

    auto* button = make(std::make_shared<TertiaryButtonStyle>(style));
    // Handles the pending show and paint events, so that the button has a first shown size before
    // its text changes.
    QApplication::processEvents();
    const QSize shown = button->size();
    EXPECT_EQ(button->firstShownSize(), shown);
    button->setText(QStringLiteral("A much longer label than before"));
    button->resize(button->sizeHint());
    // repaint() draws at once, at the new and wider size, which must not replace the remembered
    // one.
    button->repaint();
    EXPECT_EQ(button->firstShownSize(), shown);
}

TEST(TertiaryLooks, InversionUnderlineAndDisabled) {
    struct Row {
        bool invert;
        bool disabled;
        ButtonState state;
        ColorScheme scheme;
        bool underline;
    };
    // The underline appears on hover or press whether or not invert is set; invert decides whether
    // the scheme flips as well. Disabled suppresses both, as the last row shows with hover and
    // press together.
    const Row rows[] = {
        {true, false, {false, false, light}, light, false}, {true, false, {true, false, light}, dark, true},
        {true, false, {false, true, dark}, light, true},    {false, false, {true, false, light}, light, true},
        {true, true, {true, true, light}, light, false},
    };
    for (const Row& row : rows) {
        const TertiaryButtonStyle style(ButtonStyleFont::minor, C::brandPrimaryPurple, row.disabled,
                                        row.invert, QMargins(24, 12, 24, 12));
        const auto look = style.look(row.state);
        EXPECT_EQ(look.scheme, row.scheme);
        EXPECT_EQ(look.underline, row.underline);
        EXPECT_EQ(look.label, in(row.scheme, row.disabled ? C::textDisabled : C::brandPrimaryPurple));
    }
}

TEST(ButtonStyleModifierTest, PicksTheStyleForEveryButtonInside) {
    QWidget content;
    // Both buttons start without a style, so whatever they hold later came from apply().
    auto* first = new StyledButton(QStringLiteral("One"), nullptr, &content);
    auto* second = new StyledButton(QStringLiteral("Two"), nullptr, &content);
    ButtonStyleModifier{ButtonStyleModifier::CustomButtonType::tertiary, ButtonStyleFont::minor}.apply(
        &content);
    ASSERT_NE(first->buttonStyleAs<TertiaryButtonStyle>(), nullptr);
    EXPECT_EQ(first->buttonStyle()->padding(), QMargins(24, 12, 24, 12)); // not the minor default
    // The two buttons hold the very same style object. Anything that belongs to one button
    // therefore has to come in through its state and cannot be kept in the style.
    EXPECT_EQ(second->buttonStyle(), first->buttonStyle());

    // apply() also works when the widget passed in is itself a button. Secondary keeps the minor
    // default of 8 above and below, where tertiary had 12.
    ButtonStyleModifier{ButtonStyleModifier::CustomButtonType::secondary, ButtonStyleFont::minor}.apply(
        first);
    EXPECT_NE(first->buttonStyleAs<SecondaryButtonStyle>(), nullptr);
    EXPECT_EQ(first->buttonStyle()->padding(), QMargins(24, 8, 24, 8));
    // makeStyle() yields a style with no widget involved, so the choice can be checked by type
    // alone.
    const ButtonStyleModifier primary{ButtonStyleModifier::CustomButtonType::primary, ButtonStyleFont::major};
    EXPECT_NE(dynamic_cast<const PrimaryButtonStyle*>(primary.makeStyle().get()), nullptr);
}

TEST_F(ButtonFixture, SmallGrayDarkensItsLabelWhenHoveredOrPressed) {
    const SmallGrayButtonStyle style;
    auto* button = make(std::make_shared<SmallGrayButtonStyle>(style));
    EXPECT_EQ(style.look(button->state()).label, in(light, C::textTertiary));
    EXPECT_EQ(style.look(button->state()).fill, in(light, C::backgroundTertiary));
    // Pressed without hover (the press arrives with the pointer elsewhere).
    button->setDown(true);
    // setDown() changes the pressed state without any pointer event, which is how press is tested
    // apart from hover.
    EXPECT_FALSE(button->isHovering());
    EXPECT_EQ(style.look(button->state()).label, in(light, C::textSecondary));
    // The press is undone before pointing, so the next check sees hover alone.
    button->setDown(false);
    pointAt(button);
    EXPECT_EQ(style.look(button->state()).label, in(light, C::textSecondary));
    // The pointer is still on the button here, so these checks also show that the disabled colours
    // win over the hover colour.
    const SmallGrayButtonStyle disabled(true);
    EXPECT_EQ(disabled.look(button->state()).label, in(light, C::textDisabled));
    EXPECT_EQ(disabled.look(button->state()).fill, in(light, C::strokeSecondary));
    // No padding: the label (with the caller's margins) decides the size.
    EXPECT_EQ(style.padding(), QMargins());
}

// A label is laid out and tinted once and kept: what changes afterwards must still be drawn as a
// button made with it from the start would draw it.
TEST_F(ButtonFixture, AKeptLabelFollowsItsTextFontIconAndColour) {
    // grab() renders the widget itself, so other windows lying over it do not matter. Images are
    // compared pixel by pixel.
    const auto picture = [](StyledButton* button) { return button->grab().toImage(); };
    // Underlined and drawn in the other scheme's colour while hovered.
    const auto style = [](ButtonStyleFont font) {
        return std::make_shared<TertiaryButtonStyle>(font, C::textSecondary, false, true, QMargins());
    };
    const auto built = [&](const QString& text, ButtonStyleFont font, const QIcon& icon) {
        // Builds a reference: a new button that has its final text, font and icon before its
        // picture is taken. The image alone is kept, as the next make() replaces the window.
        auto* fresh = make(style(font), light, text);
        fresh->setIcon(icon);
        // One fixed size for all the buttons keeps the images comparable; their own size hints
        // would differ with text and font.
        fresh->resize(160, 40);
        pointAway(fresh); // the wider button may now lie under the pointer
        return picture(fresh);
    };
    const QIcon alert = vectorIcon(QStringLiteral("alertSign"));
    const QIcon quit = vectorIcon(QStringLiteral("Quit"));
    // Neighbouring entries differ in one property, in the order of the steps below, so the first
    // mismatch names the change that the kept label missed.
    const QImage wanted[] = {
        built(QStringLiteral("Join"), ButtonStyleFont::minor, alert),
        built(QStringLiteral("Leave now"), ButtonStyleFont::minor, alert),
        built(QStringLiteral("Leave now"), ButtonStyleFont::major, alert),
        built(QStringLiteral("Leave now"), ButtonStyleFont::major, quit),
    };
    // This comes after the references because make() replaces the window. From here on a single
    // button is altered step by step and never rebuilt.
    auto* button = make(style(ButtonStyleFont::minor));
    button->setIcon(alert);
    button->resize(160, 40);
    pointAway(button);
    // Taking this picture also makes the button lay out its label, so the later changes meet one
    // that is already kept.
    EXPECT_EQ(picture(button), wanted[0]);
    button->setText(QStringLiteral("Leave now"));
    EXPECT_EQ(picture(button), wanted[1]) << "a new text";
    button->setButtonStyle(style(ButtonStyleFont::major));
    // Setting the size again keeps the picture as large as its reference, whatever the new style
    // does to the layout.
    button->resize(160, 40);
    EXPECT_EQ(picture(button), wanted[2]) << "a new font";
    button->setIcon(quit);
    EXPECT_EQ(picture(button), wanted[3]) << "a new icon";

    // Hovered, text and icon take the other colour.
    const auto style0 = style(ButtonStyleFont::major);
    // rgb() leaves out transparency, so the colour can equal the opaque pixels of the RGB32 image
    // below.
    const QColor before = style0->look(button->state()).label.rgb();
    pointAt(button);
    const QColor after = style0->look(button->state()).label.rgb();
    // If both schemes gave the same colour, the counts below could not tell an old label from a
    // new one.
    ASSERT_NE(before, after);
    const QImage hovered = picture(button).convertToFormat(QImage::Format_RGB32);
    int inBefore = 0, inAfter = 0;
    for (int y = 0; y < hovered.height(); ++y)
        for (int x = 0; x < hovered.width(); ++x) {
            inBefore += hovered.pixelColor(x, y) == before;
            inAfter += hovered.pixelColor(x, y) == after;
        }
    // Not one pixel may keep the resting colour. Smoothed edges blend into other shades and match
    // neither colour, so the second check asks for just over 20 solid pixels.
    EXPECT_EQ(inBefore, 0);
    EXPECT_GT(inAfter, 20);
}

TEST_F(ButtonFixture, IconButtonShadowsItsBorderOnlyWhileHovered) {
    const IconButtonStyle style(C::strokeSecondary, false, QMargins(), ButtonStyleFont::major,
                                BorderType::circle, 4);
    auto* button = make(std::make_shared<IconButtonStyle>(style));
    // A frame wider than high makes the height the limit for the circle border.
    button->resize(60, 20);
    EXPECT_EQ(style.look(button->state()).shadowOpacity, 0.0);
    pointAt(button);
    QTest::mousePress(button, Qt::LeftButton);
    const auto look = style.look(button->state()); // pressing changes nothing
    QTest::mouseRelease(button, Qt::LeftButton);
    EXPECT_EQ(look.shadowOpacity, 0.38);
    EXPECT_EQ(look.border, in(light, C::strokeSecondary));
    // The button is still hovered after the release, so its shadow is present in the list.
    const auto shadows = style.outerShadows(*button);
    ASSERT_EQ(shadows.size(), 1u);
    EXPECT_EQ(shadows[0].shadow.radius, 4);
    EXPECT_EQ(shadows[0].shadow.offset, QPointF(0, 2));

    // The largest centred circle: its line as wide as the frame is high.
    const QRectF circle = style.borderPath(QRectF(0, 0, 60, 20)).boundingRect();
    // In the 60 by 20 frame the circle is 20 across and centred at x = 30, so it runs from 20 to
    // 40. The tolerance is there because QPainterPath builds circles from curves that only
    // approximate them.
    EXPECT_NEAR(circle.width(), 20, 0.01);
    EXPECT_NEAR(circle.center().x(), 30, 0.01);

    const IconButtonStyle borderless(C::strokeSecondary, false, QMargins(), ButtonStyleFont::major,
                                     BorderType::none, 4);
    // The pointer still rests on the button, so it is the missing border, and not a missing hover,
    // that leaves the opacity at 0 and the list empty.
    EXPECT_TRUE(borderless.borderPath(QRectF(0, 0, 60, 20)).isEmpty());
    EXPECT_EQ(borderless.look(button->state()).shadowOpacity, 0.0);
    EXPECT_TRUE(borderless.outerShadows(*button).empty());
    const IconButtonStyle disabled(C::strokeSecondary, true, QMargins(), ButtonStyleFont::major,
                                   BorderType::roundedRectangle, 0);
    // Disabled recolours the border but does not take away the hover shadow.
    EXPECT_EQ(disabled.look(button->state()).border, in(light, C::textDisabled));
    EXPECT_EQ(disabled.look(button->state()).shadowOpacity, 0.38);
}

TEST(AlternatedIconLooks, TileTurnsPurpleOnHoverAndLiftsOnlyWhilePressed) {
    const AlternatedIconButtonStyle style;
    const AlternatedIconButtonStyle disabled(true);
    struct Row {
        // Held by reference, so the two style objects above must outlive the table.
        const AlternatedIconButtonStyle& style;
        ButtonState state;
        NamedColor label;
        NamedColor tile;
        qreal shadow;
    };
    // Hover alone changes the colours and press alone adds the shadow. The disabled style keeps
    // its own two colours in either case but still lifts when pressed, even without hover. The
    // surrounding scheme is dark throughout, so a flip would show as light colours.
    const Row rows[] = {
        {style, {false, false, dark}, C::textTertiary, C::backgroundTertiary, 0},
        {style, {true, false, dark}, C::textWhite, C::brandPrimaryPurple, 0},
        {style, {true, true, dark}, C::textWhite, C::brandPrimaryPurple, 0.4},
        {disabled, {true, false, dark}, C::textDisabled, C::strokeSecondary, 0},
        {disabled, {false, true, dark}, C::textDisabled, C::strokeSecondary, 0.4},
    };
    for (const Row& row : rows) {
        const auto look = row.style.look(row.state);
        EXPECT_EQ(look.label, in(dark, row.label)); // never flipped
        EXPECT_EQ(look.tile, in(dark, row.tile));
        EXPECT_EQ(look.dropShadowOpacity, row.shadow);
    }
}

TEST_F(ButtonFixture, PressedShadowsAreCastOutsideTheButtonUnderIt) {
    auto* button = make(std::make_shared<PrimaryButtonStyle>());
    // Looked up afresh at each use, because no underlay exists until the first press.
    auto underlay = [&] { return window_->get()->findChild<ShadowUnderlay*>(); };
    EXPECT_EQ(underlay(), nullptr); // nothing cast at rest
    QTest::mousePress(button, Qt::LeftButton);
    ASSERT_NE(underlay(), nullptr);
    EXPECT_TRUE(underlay()->isVisible());
    // The button's rectangle is grown by 1 on each side, so the underlay has to reach beyond it. A
    // widget cannot paint outside its own bounds, which is why the shadow needs a widget of its
    // own.
    EXPECT_TRUE(underlay()->geometry().contains(button->geometry().adjusted(-1, -1, 1, 1)));
    const auto siblings = window_->get()->children();
    // Qt keeps child widgets in stacking order from bottom to top, so the place just before the
    // button's is the one directly beneath it.
    EXPECT_EQ(siblings.indexOf(underlay()) + 1, siblings.indexOf(button)); // stacked right under it
    // Moved while still pressed: the underlay has to follow, or the shadow would stay behind at
    // the old place.
    button->move(100, 100);
    EXPECT_TRUE(underlay()->geometry().contains(button->geometry()));
    QTest::mouseRelease(button, Qt::LeftButton);
    // Releasing hides the underlay but does not delete it, so the lookup here still finds it.
    EXPECT_FALSE(underlay()->isVisible());
}

} // namespace
} // namespace kavri::test
