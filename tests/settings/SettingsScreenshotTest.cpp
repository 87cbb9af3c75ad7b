// Every page of the settings window drawn off screen in both schemes. With
// KAVRI_SCREENSHOT_DIR set the pictures are written there (docs/screenshots keeps them).

#include "SettingsTestKit.h"

#include "app/SettingsWindowRouting.h"
#include "core/PreferenceKeys.h"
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

class UnusedRouter final : public SettingsWindowRouting {
public:
    void openSettingsWindow() override {}
    QWidget* window() const override { return nullptr; }
};

// The real pages over doubles.
struct Pages {
    Pages() {
        Preferences::set(PreferenceKeys::appVersion, QStringLiteral("1.4.0 (83)"));
        Preferences::set(
            PreferenceKeys::browsers,
            std::vector<Browser>{{"Chromium", "/usr/share/applications/chromium.desktop", {}, true},
                                 {"Firefox ESR", "/usr/share/applications/firefox-esr.desktop", {}, true}});
        Preferences::set(PreferenceKeys::createMeetingService, CreateMeetingServices::url);
        Preferences::set(PreferenceKeys::createMeetingServiceUrl,
                         QStringLiteral("https://meet.example.com/ada"));
        notifications->allowed = false;
    }
    QWidget* make(SettingsElement element) {
        switch (element) {
        case SettingsElement::preferences:
            return new PreferencesSettingsView(
                std::make_unique<PreferencesSettingsViewModel>(PreferencesSettingsViewModel::Dependencies{
                    std::make_shared<RecordingUpdater>(), std::make_shared<LinkMetaService>(),
                    std::make_shared<MemoryTokens>(), std::make_shared<PendingSignOut>(), opener, nullptr}));
        case SettingsElement::notifications:
            return new NotificationSettingsView(
                std::make_unique<NotificationSettingsViewModel>(users, notifications,
                                                                std::make_shared<RecordingSoundPlayer>()),
                [] {});
        case SettingsElement::meetings:
            return new MeetingSettingsView(
                std::make_unique<MeetingSettingsViewModel>(std::make_shared<UnusedRouter>(), clock));
        case SettingsElement::feedback:
            return new FeedbackSettingsView(
                FeedbackSettingsViewModel(std::make_shared<RecordingMailComposer>()), opener);
        case SettingsElement::referAFriend:
            return new ReferAFriendSettingsView(std::make_unique<ReferAFriendSettingsViewModel>(users, clock),
                                                new ShareKavriView(std::make_unique<ShareKavriViewModel>(
                                                    users, nullptr, std::make_shared<RecordingMailComposer>(),
                                                    opener, QStringLiteral("twitter.com"))));
        default:
            return new QWidget;
        }
    }
    std::shared_ptr<SettingsUserService> users = std::make_shared<SettingsUserService>();
    std::shared_ptr<PermissionNotifications> notifications = std::make_shared<PermissionNotifications>();
    std::shared_ptr<RecordingUrlOpener> opener = std::make_shared<RecordingUrlOpener>();
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
};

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
    Pages pages;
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
            overrideColorScheme(&view, scheme);
            view.resize(640, 640);
            view.viewModel().setSelectedIndex(element);
            view.show();
            QCoreApplication::processEvents();
            const QImage image = view.grab().toImage();
            EXPECT_GT(distinctColors(image), 20);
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
