// The onboarding's help glyph, the focus page's chat-workspace mark and the signed-out menu's quit
// icon read against what lies around them in both schemes, also after the scheme changed while
// they showed.

#include "OnboardingTestKit.h"
#include "design/buttons/StyledButton.h"
#include "design/drawing/DrawingBlocks.h"
#include "design/tokens/ColorScheme.h"
#include "onboarding/FocusWalkthroughView.h"
#include "onboarding/LoginView.h"
#include "onboarding/MenuEmbeddedLoginView.h"
#include "onboarding/MenuEmbeddedLoginViewModel.h"
#include "onboarding/OnboardingStepContainerView.h"
#include "support/ColorContrast.h"

#include <QVBoxLayout>

#include <functional>

using namespace kavri;
using namespace kavri::test;

namespace {

// Shows three widgets in turn and measures how strongly one control in each stands out as the
// scheme changes under it. A table row supplies one function that builds the window and one that
// finds the control inside it, and a single loop does the rest. Each widget is first shown in
// light, then taken to dark and back to light without being rebuilt, so a colour fixed at
// construction would show up as a low contrast.
class SchemeContrast : public OnboardingWorld {
protected:
    // Runs also when an ASSERT leaves the loop while the scheme is dark, so the application-wide
    // setting does not leak into the next test.
    void TearDown() override {
        setApplicationColorScheme(ColorScheme::light);
        OnboardingWorld::TearDown();
    }
    Container container{[this](Container& c) { fill(c); }};
};

TEST_F(SchemeContrast, GlyphsAndIconsReadInBothSchemes) {
    // The name goes into the picture's file name, the description into failure messages. What make
    // returns is owned by the loop; control returns a pointer into that widget, good only while it
    // lives.
    struct Row {
        const char* name;
        const char* what;
        std::function<std::unique_ptr<QWidget>()> make;
        std::function<QWidget*(QWidget&)> control;
    };
    const Row rows[] = {
        {"onboarding-help", "the walkthrough's help glyph",
         [&] {
             // Stored before the window is built, so the step is in place when the view first
             // looks for it.
             Preferences::set(PreferenceKeys::onboardingCurrentStep, qint64(22));
             auto window = std::make_unique<OnboardingStepContainerView>(container);
             window->resize(560, 580);
             return std::unique_ptr<QWidget>(std::move(window));
         },
         [](QWidget& window) -> QWidget* {
             return window.findChild<StyledButton*>(QStringLiteral("onboardingHelpButton"));
         }},
        {"signed-out-quit", "the signed-out menu's quit icon",
         [&] {
             auto prompt = std::make_unique<MenuEmbeddedLoginView>(
                 std::make_shared<MenuEmbeddedLoginViewModel>(nullptr),
                 new LoginView(container.resolve<LoginViewModel>(), browser));
             prompt->resize(392, 520);
             return std::unique_ptr<QWidget>(std::move(prompt));
         },
         [](QWidget& prompt) -> QWidget* {
             // The cast holds because the same row's make function built this type.
             return static_cast<MenuEmbeddedLoginView&>(prompt).quitButton();
         }},
        {"onboarding-focus", "the focus page's chat-workspace mark",
         [&] {
             auto window = std::make_unique<ColorBox>(NamedColor::backgroundPrimary);
             auto* layout = new QVBoxLayout(window.get());
             layout->setContentsMargins(0, 0, 0, 0);
             // The layout makes the box the page's parent, which then deletes it.
             layout->addWidget(new FocusWalkthroughView(
                 {std::make_shared<FocusWalkthroughViewModel>(
                      FocusWalkthroughViewModel::Dependencies{nullptr, nullptr, users, browser}),
                  nullptr,
                  nullptr,
                  {}}));
             window->resize(560, 580);
             return std::unique_ptr<QWidget>(std::move(window));
         },
         [](QWidget& window) { return window.findChild<QWidget*>(QStringLiteral("slackMark")); }},
    };
    for (const Row& row : rows) {
        // The inner loop begins with dark, so starting from light makes its first step a real
        // change.
        setApplicationColorScheme(ColorScheme::light);
        const auto shown = row.make();
        shown->show();
        QWidget* control = row.control(*shown);
        ASSERT_NE(control, nullptr) << row.what;
        for (const ColorScheme scheme : {ColorScheme::dark, ColorScheme::light}) {
            setApplicationColorScheme(scheme);
            QCoreApplication::processEvents(); // the application palette's change is posted
            // The first row, for example, gives onboarding-help-switched-dark and then
            // onboarding-help-switched-light.
            saveWindowPicture(control, QStringLiteral("%1-switched-%2")
                                           .arg(QString::fromLatin1(row.name),
                                                scheme == ColorScheme::dark ? "dark" : "light"));
            // Just inside the outline, beside the centred glyph; icons need the guidelines' 3:1.
            EXPECT_GE(drawnContrast(control, QPoint(2, control->height() / 2)), 3.0)
                << row.what << (scheme == ColorScheme::dark ? " in the dark" : " in the light");
        }
    }
}

} // namespace
