// The login window as its router builds it, drawn off screen in both schemes. With
// KAVRI_SCREENSHOT_DIR set the pictures are written there (docs/screenshots keeps them).

#include "app/LoginRouter.h"
#include "design/tokens/ColorScheme.h"
#include "onboarding/LoginView.h"
#include "onboarding/LoginViewModel.h"
#include "support/FakeUserService.h"
#include "support/ManualClock.h"
#include "support/RecordingMailComposer.h"
#include "support/RecordingUrlOpener.h"

#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace kavri;

namespace {

QImage grabSignInWindow(ColorScheme scheme, const QString& typed) {
    auto users = std::make_shared<test::FakeUserService>();
    auto model = std::make_shared<LoginViewModel>(users, std::make_shared<test::RecordingMailComposer>(),
                                                  std::make_shared<test::ManualClock>());
    // The factory captures the model by reference, which holds because the model is declared first
    // and so outlives the router.
    LoginRouter router([&] { return new LoginView(model, std::make_shared<test::RecordingUrlOpener>()); });
    router.openLoginWindow();
    RouterWindow* window = router.window();
    overrideColorScheme(window, scheme);
    auto* view = window->findChild<LoginView*>();
    // Sends one key event per character to the field, so the text passes through its input
    // handling instead of being set directly.
    QTest::keyClicks(view->emailField(), typed);
    QCoreApplication::processEvents();
    // The returned image stands on its own, so it stays valid after the router goes out of scope.
    return window->grab().toImage();
}

// How many distinct colours the picture holds: a blank or one-colour window has one.
int distinctColors(const QImage& image) {
    // Samples every third pixel both ways: a 450 by 412 picture gives 150 * 138 = 20700 samples. A
    // colour found only between them is missed, so the result is a lower bound.
    QSet<QRgb> colors;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            colors.insert(image.pixel(x, y));
    return colors.size();
}

} // namespace

TEST(SignInWindowScreenshot, BothSchemesDrawTheFormOnTheirOwnBackground) {
    const QImage light = grabSignInWindow(ColorScheme::light, "ada.lindqvist@example.com");
    const QImage dark = grabSignInWindow(ColorScheme::dark, "ada.lindqvist@example");
    // The image is measured in device pixels, so this size assumes a device pixel ratio of 1; a
    // ratio of 2 would give 900 by 824.
    ASSERT_EQ(light.size(), QSize(450, 412));
    EXPECT_GT(distinctColors(light), 20);
    EXPECT_GT(distinctColors(dark), 20);
    // A pixel near the corner stands for the background; qGray runs from 0 (black) to 255 (white).
    EXPECT_GT(qGray(light.pixel(2, 2)), 200) << "light background";
    EXPECT_LT(qGray(dark.pixel(2, 2)), 60) << "dark background";

    const QString directory = qEnvironmentVariable("KAVRI_SCREENSHOT_DIR");
    if (directory.isEmpty())
        return;
    EXPECT_TRUE(light.save(QDir(directory).filePath("sign-in-light.png")));
    EXPECT_TRUE(dark.save(QDir(directory).filePath("sign-in-dark.png")));
}
