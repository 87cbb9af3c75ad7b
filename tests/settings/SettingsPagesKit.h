/*
 * Seeds the preferences and builds settings pages on demand around one set of shared fakes.
 * Constructing a SettingsPagesKit writes fixed values to Preferences, and make() then turns a
 * SettingsElement into a new page wired to the kit's members. Pages made from one kit share its
 * user service, opener and clock, so what one page does to a fake is visible to the next. The
 * tests build the kit before the window and use make() inside the page factory given to
 * SettingsView. UnusedRouter has empty overrides, but its inherited pipeline is what the tests
 * feed to SettingsViewModel.
 */
#pragma once

// The real settings pages over the doubles of the settings tests, for pictures and timings.

#include "SettingsTestKit.h"

#include "core/PreferenceKeys.h"
#include "core/routing/SettingsWindowRouting.h"
#include "settings/FeedbackSettingsView.h"
#include "settings/MeetingSettingsView.h"
#include "settings/MeetingSettingsViewModel.h"
#include "settings/NotificationSettingsView.h"
#include "settings/NotificationSettingsViewModel.h"
#include "settings/PreferencesSettingsView.h"
#include "settings/PreferencesSettingsViewModel.h"
#include "settings/ReferAFriendSettingsView.h"
#include "settings/ReferAFriendSettingsViewModel.h"
#include "settings/ShareKavriViewModel.h"
#include "support/ManualClock.h"
#include "support/RecordingMailComposer.h"
#include "support/RecordingSoundPlayer.h"
#include "support/RecordingUrlOpener.h"

namespace kavri::test {

class UnusedRouter final : public SettingsWindowRouting {
public:
    void openSettingsWindow() override {}
    QWidget* window() const override { return nullptr; }
};

// The real pages over doubles.
struct SettingsPagesKit {
    // The values go to the static Preferences store, not into the kit, so the kit has to exist
    // before a page reads them. Members are initialised before this body runs, which is why
    // notifications can be used here although it is declared below.
    SettingsPagesKit() {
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
    // The widget has no parent and the kit keeps no pointer to it, so the caller must take
    // ownership. Each call gives a fresh page with its own view model.
    QWidget* make(SettingsElement element) {
        switch (element) {
        case SettingsElement::preferences:
            return new PreferencesSettingsView(
                std::make_unique<PreferencesSettingsViewModel>(PreferencesSettingsViewModel::Dependencies{
                    std::make_shared<RecordingUpdater>(), std::make_shared<LinkMetaService>(),
                    std::make_shared<MemoryTokens>(), std::make_shared<PendingSignOut>(), opener, nullptr}));
        case SettingsElement::notifications:
            return new NotificationSettingsView(std::make_unique<NotificationSettingsViewModel>(
                                                    users, std::make_shared<RecordingSettingsUpdates>(),
                                                    notifications, std::make_shared<RecordingSoundPlayer>()),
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
        // Elements without a case, such as calendar, get an empty widget, so the caller still has
        // a page to show.
        default:
            return new QWidget;
        }
    }
    std::shared_ptr<SettingsUserService> users = std::make_shared<SettingsUserService>();
    std::shared_ptr<PermissionNotifications> notifications = std::make_shared<PermissionNotifications>();
    std::shared_ptr<RecordingUrlOpener> opener = std::make_shared<RecordingUrlOpener>();
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
};

} // namespace kavri::test
