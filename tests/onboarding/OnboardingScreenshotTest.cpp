// The welcome, events, notifications and community screens at the window's size for their
// step, in both schemes. With KAVRI_SCREENSHOT_DIR set the pictures are written there
// (docs/screenshots keeps them).

#include "OnboardingTestKit.h"
#include "design/drawing/DrawingBlocks.h"
#include "design/drawing/VectorImageView.h"
#include "design/tokens/ColorScheme.h"
#include "onboarding/NotificationsWalkthroughViewModel.h"
#include "onboarding/OnboardingStepContainerView.h"
#include "support/RecordingProcessLauncher.h"

#include <QDir>
#include <QVBoxLayout>

using namespace kavri;
using namespace kavri::test;

namespace {

class OnboardingScreenshot : public OnboardingWorld {
protected:
    // The step's screen as shown in a window of `size`; `inspect` looks at it while it is up.
    QImage grabStep(qint64 code, QSize size, ColorScheme scheme,
                    const std::function<void(QWidget&)>& inspect = {}) {
        Preferences::set(PreferenceKeys::onboardingCurrentStep, code);
        Container container([this](Container& c) {
            fill(c);
            // A desktop with a notification settings program, so the page shows its link.
            c.add<NotificationsWalkthroughViewModel>([](Container&) {
                return std::make_shared<NotificationsWalkthroughViewModel>(
                    nullptr, std::make_shared<RecordingProcessLauncher>(),
                    NotificationSettingsCommand{"gnome-control-center", {"notifications"}});
            });
        });
        ColorBox window(NamedColor::backgroundPrimary);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new OnboardingStepContainerView(container));
        window.setFixedSize(size);
        overrideColorScheme(&window, scheme);
        window.show();
        QCoreApplication::processEvents();
        if (inspect)
            inspect(window);
        return window.grab().toImage();
    }
};

TEST_F(OnboardingScreenshot, WelcomeEventsNotificationsAndCommunityInBothSchemes) {
    struct Screen {
        const char* name;
        qint64 code;
        QSize size;
    };
    const Screen screens[] = {{"welcome", 0, {560, 580}},
                              {"events", 22, {560, 580}},
                              {"notifications", 24, {560, 580}},
                              {"community", 30, {560, 418}}};
    const QString directory = qEnvironmentVariable("KAVRI_SCREENSHOT_DIR");
    for (auto scheme : {ColorScheme::light, ColorScheme::dark}) {
        const QString suffix = scheme == ColorScheme::light ? "light" : "dark";
        for (const Screen& screen : screens) {
            const QImage image = grabStep(screen.code, screen.size, scheme);
            EXPECT_EQ(image.size(), screen.size);
            const int grey = qGray(image.pixel(4, 4));
            EXPECT_TRUE(scheme == ColorScheme::light ? grey > 150 : grey < 110)
                << screen.name << " " << suffix.toStdString();
            if (!directory.isEmpty()) {
                const QString file = QString("onboarding-%1-%2.png").arg(screen.name, suffix);
                EXPECT_TRUE(image.save(QDir(directory).filePath(file)));
            }
        }
    }
}

// The walkthrough's illustrations (its pictures larger than an icon) are drawn on the page's
// surfaces: light on a light page, dark on a dark one.
TEST_F(OnboardingScreenshot, IllustrationsFollowTheScheme) {
    const auto meanGrey = [](const QImage& image) {
        qint64 sum = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                sum += qGray(image.pixel(x, y));
        return sum / std::max<qint64>(1, qint64(image.width()) * image.height());
    };
    for (auto scheme : {ColorScheme::light, ColorScheme::dark})
        for (const qint64 code : {22, 24}) {
            int illustrations = 0;
            grabStep(code, {560, 580}, scheme, [&](QWidget& window) {
                for (auto* picture : window.findChildren<VectorImageView*>()) {
                    if (!picture->isVisible() || picture->width() <= 64)
                        continue;
                    ++illustrations;
                    const auto grey = meanGrey(picture->grab().toImage());
                    EXPECT_TRUE(scheme == ColorScheme::light ? grey > 150 : grey < 110)
                        << picture->imageName().toStdString() << " in step " << code << ": " << grey;
                }
            });
            EXPECT_GT(illustrations, 0) << "step " << code;
        }
}

} // namespace
