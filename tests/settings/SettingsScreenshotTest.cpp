// Every page of the settings window drawn off screen in both schemes. With
// KAVRI_SCREENSHOT_DIR set the pictures are written there (docs/screenshots keeps them).

#include "SettingsPagesKit.h"

#include "core/PreferenceKeys.h"
#include "core/routing/SettingsWindowRouting.h"
#include "design/tokens/ColorScheme.h"
#include "settings/FeedbackSettingsView.h"
#include "settings/MeetingSettingsView.h"
#include "settings/MeetingSettingsViewModel.h"
#include "settings/NotificationSettingsView.h"
#include "settings/NotificationSettingsViewModel.h"
#include "settings/PreferencesSettingsView.h"
#include "settings/PreferencesSettingsViewModel.h"
#include "settings/ReferAFriendSettingsView.h"
#include "settings/ReferAFriendSettingsViewModel.h"
#include "settings/SettingsSideMenuView.h"
#include "settings/SettingsView.h"
#include "settings/SettingsViewModel.h"
#include "settings/ShareKavriViewModel.h"
#include "support/ManualClock.h"
#include "support/RecordingMailComposer.h"
#include "support/RecordingSoundPlayer.h"
#include "support/RecordingUrlOpener.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QSet>

#include <gtest/gtest.h>

using namespace kavri;
using namespace kavri::test;

namespace {

// Samples each third pixel across and down, so a 640 by 640 image is read at 214 by 214 points.
// One flat colour gives 1, and an empty image gives 0.
int distinctColors(const QImage& image) {
    QSet<QRgb> colors;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            colors.insert(image.pixel(x, y));
    return colors.size();
}

} // namespace

TEST(SettingsScreenshot, EveryBuiltPageDrawsInBothSchemes) {
    SettingsWorld world;
    // Shared by all ten windows, and declared outside the loops so that it outlives the views,
    // whose factory holds a reference to it.
    SettingsPagesKit pages;
    UnusedRouter router;
    const QString directory = qEnvironmentVariable("KAVRI_SCREENSHOT_DIR");
    for (SettingsElement element :
         {SettingsElement::preferences, SettingsElement::notifications, SettingsElement::meetings,
          SettingsElement::feedback, SettingsElement::referAFriend}) {
        for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
            SCOPED_TRACE(toRaw(element).toStdString());
            SettingsView view(std::make_unique<SettingsViewModel>(router.settingsPipeline().publisher()),
                              SettingsSideMenuViewModel(nullptr),
                              [&pages](SettingsElement e) { return pages.make(e); });
            // The scheme is set before the page is selected, so the page is built for a window
            // that already has it.
            overrideColorScheme(&view, scheme);
            view.resize(640, 640);
            view.viewModel().setSelectedIndex(element);
            view.show();
            // Lets events pending after show() run before the picture is taken.
            QCoreApplication::processEvents();
            const QImage image = view.grab().toImage();
            EXPECT_GT(distinctColors(image), 20);
            // The sampled point lies 10 pixels above the bottom edge of the 640-high window. Its
            // grey value, from 0 to 255, must be above 200 in light and below 80 in dark, so a
            // window stuck in one scheme fails in the other. A failed expectation does not stop
            // the test, so the picture is still written.
            if (scheme == ColorScheme::light)
                EXPECT_GT(qGray(image.pixel(300, 630)), 200);
            else
                EXPECT_LT(qGray(image.pixel(300, 630)), 80);
            if (!directory.isEmpty())
                image.save(QDir(directory).filePath(
                    QStringLiteral("settings-%1-%2.png")
                        .arg(toRaw(element), scheme == ColorScheme::light ? "light" : "dark")));
        }
    }
}
