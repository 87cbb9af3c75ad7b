/*
 * Drives the notification settings model and its page with in-memory collaborators, then compares
 * three results: the stored preference, the calls the collaborators recorded and the analytics
 * events. The lead time is settled while the model is being built, so a test prepares the profile
 * and the stored value before makeModel. Permission answers travel through the event loop and are
 * readable only after processEvents. The model tests call setters and selections directly, while
 * the page test clicks real widgets and then watches what becomes visible.
 */
#include "SettingsTestKit.h"

#include "core/PreferenceKeys.h"
#include "design/controls/ColoredToggle.h"
#include "settings/NotificationSettingsView.h"
#include "settings/NotificationSettingsViewModel.h"
#include "support/QtPrinters.h"
#include "support/RecordingSoundPlayer.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

using namespace kavri;
using namespace kavri::test;

namespace {

using Selection = DropdownView::ItemSelection;

class NotificationSettingsTest : public ::testing::Test {
protected:
    // Every call builds a fresh model over the same shared collaborators, so a test can create,
    // drop and recreate models without losing what was recorded.
    std::unique_ptr<NotificationSettingsViewModel> makeModel() {
        return std::make_unique<NotificationSettingsViewModel>(users, updates, notifications, sounds);
    }
    // Replaces the whole profile. With nullopt the settings object is still there and only the
    // lead time is missing, which is the case the third row of the creation test needs. Call it
    // before makeModel, because the value is adopted at creation.
    void serverLeadTime(std::optional<JoinEventNotificationTime> time) {
        UserProfile profile;
        profile.email = QStringLiteral("ann@example.com");
        profile.settings = SettingsResponse{};
        profile.settings->meetings_sendNotificationBeforeMeetingInSec = time;
        users->profile = profile;
    }

    // Declared first, so it is built before the collaborators below and destroyed after them.
    SettingsWorld world;
    std::shared_ptr<SettingsUserService> users = std::make_shared<SettingsUserService>();
    std::shared_ptr<RecordingSettingsUpdates> updates = std::make_shared<RecordingSettingsUpdates>();
    std::shared_ptr<PermissionNotifications> notifications = std::make_shared<PermissionNotifications>();
    std::shared_ptr<RecordingSoundPlayer> sounds = std::make_shared<RecordingSoundPlayer>();
};

} // namespace

// A lead time from the server replaces the stored one and is neither sent nor logged. Without one,
// the stored value is not kept either: three minutes becomes atStart, which is stored, sent as 5
// seconds and logged once.
TEST_F(NotificationSettingsTest, TheServerLeadTimeWinsAtCreation) {
    struct Case {
        const char* why;
        std::optional<JoinEventNotificationTime> server;
        JoinEventNotificationTime stored;
        // Lead times in seconds, in the order the update service received them; an empty list
        // means that creation sent nothing.
        std::vector<qint64> sent;
        QStringList events;
    };
    const Case cases[] = {
        // The server's own value is adopted and stored, not sent back to it.
        {"server differs",
         JoinEventNotificationTime::fiveMinuteBefore,
         JoinEventNotificationTime::atStart,
         {},
         {}},
        {"server agrees",
         JoinEventNotificationTime::minuteBefore,
         JoinEventNotificationTime::minuteBefore,
         {},
         {}},
        {"no server value",
         std::nullopt,
         JoinEventNotificationTime::threeMinuteBefore,
         {5},
         {"setJoinEventNotificationTime newValue=atStart"}},
    };
    // The rows share one fixture, so the recorded events and lead times are cleared first;
    // otherwise the third row would be compared with leftovers of the earlier ones.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        world.analytics->events.clear();
        updates->leadTimes.clear();
        serverLeadTime(c.server);
        // In the first and last rows this differs from the expected result, so a model that simply
        // kept the stored preference would fail there.
        Preferences::set(PreferenceKeys::joinEventNotificationTime, c.stored);
        auto model = makeModel();
        EXPECT_EQ(model->eventNotificationTiming(), c.server.value_or(JoinEventNotificationTime::atStart));
        EXPECT_EQ(Preferences::get(PreferenceKeys::joinEventNotificationTime),
                  model->eventNotificationTiming());
        EXPECT_EQ(updates->leadTimes, c.sent);
        EXPECT_EQ(world.events(), c.events);
    }
}

// Index 0 is atStart and index 2 is threeMinuteBefore. Picking 2 twice sends 180 seconds once;
// clearing the selection and picking index 7, which is past the end of the list, change nothing,
// so 2 stays selected.
TEST_F(NotificationSettingsTest, PickingALeadTimeSendsItOnceAndTheSameOneNothing) {
    serverLeadTime(JoinEventNotificationTime::atStart);
    auto model = makeModel();
    auto selection = model->eventNotificationTimingSelection();
    EXPECT_EQ(selection.get(), Selection::selected(0));
    selection.set(Selection::selected(2));
    selection.set(Selection::selected(2));
    selection.set(Selection::clear());
    selection.set(Selection::selected(7));
    EXPECT_EQ(selection.get(), Selection::selected(2));
    EXPECT_EQ(updates->leadTimes, std::vector<qint64>{180});
    EXPECT_EQ(world.events(), QStringList{"setJoinEventNotificationTime newValue=threeMinuteBefore"});
}

// Each switch is compared with the value it would replace: the repeated false for reflection adds
// no second event. The expected list also fixes the order of the events.
TEST_F(NotificationSettingsTest, SwitchesStoreAndLogRealChanges) {
    auto model = makeModel();
    model->setReflectionNotificationEnabled(false);
    model->setReflectionNotificationEnabled(false);
    model->setEventNotificationsEnabled(false);
    model->setGoalSettingNotificationEnabled(false);
    model->setPlaySoundForNotificationsEnabled(false);
    // The focus switch is shared with the focus page: the stored value decides.
    Preferences::set(PreferenceKeys::shownotifications, false);
    // The preference was just set to false behind the model, so false is no change here and true
    // is. Only the second call may log.
    model->setShowFocusNotifications(false);
    model->setShowFocusNotifications(true);
    EXPECT_FALSE(Preferences::get(PreferenceKeys::reflectionNotificationEnabled));
    EXPECT_FALSE(Preferences::get(PreferenceKeys::joinEventNotification));
    EXPECT_EQ(world.events(), (QStringList{"reflectionNotificationEnabled newValue=false",
                                           "joinEventNotification newValue=false",
                                           "goalSettingNotificationEnabled newValue=false",
                                           "playSoundForNotificationsEnabled newValue=false",
                                           "setShowFocusNotifications newValue=true"}));
}

// Storing and logging a sound do not depend on the sound switch; only playing does. Index 2 stores
// and plays the bell. With the switch off, index 1 is still logged as blipSound but the list of
// played sounds does not grow.
TEST_F(NotificationSettingsTest, PickingASoundStoresItAndPlaysItWhileSoundsAreOn) {
    auto model = makeModel();
    auto sound = model->soundSelection();
    sound.set(Selection::selected(2));
    EXPECT_EQ(Preferences::get(PreferenceKeys::selectedSoundForNotification),
              NotificationSoundOptions::bellSound);
    EXPECT_EQ(sounds->played, QStringList{"notification_sound_bell"});
    model->setPlaySoundForNotificationsEnabled(false);
    sound.set(Selection::selected(1));
    EXPECT_EQ(sounds->played, QStringList{"notification_sound_bell"});
    EXPECT_EQ(world.events(), (QStringList{"setSoundForNotification newValue=bellSound",
                                           "playSoundForNotificationsEnabled newValue=false",
                                           "setSoundForNotification newValue=blipSound"}));
}

TEST_F(NotificationSettingsTest, PermissionAnswersArriveLaterAndAreDroppedForAGoneModel) {
    notifications->allowed = false;
    auto model = makeModel();
    // Until the answer is delivered the model reports notifications as enabled, so a page does not
    // begin with a warning that may prove wrong.
    EXPECT_TRUE(model->userNotificationsEnabled());
    QCoreApplication::processEvents();
    EXPECT_FALSE(model->userNotificationsEnabled());

    notifications->allowed = true;
    // This check is still unanswered when the model is destroyed. Processing events afterwards
    // delivers the answer with no model left, and the test passes if that callback leaves the
    // freed object alone.
    model->checkNotificationPermission();
    model.reset();
    QCoreApplication::processEvents();
}

TEST_F(NotificationSettingsTest, PageShowsOneOpenListAndTheTipOnlyWithoutAServer) {
    notifications->allowed = false;
    // Declared before the view, whose callback holds a reference to it, so the counter outlives
    // the view.
    int opened = 0;
    NotificationSettingsView view(makeModel(), [&opened] { ++opened; });
    view.resize(395, 600);
    // isVisible is true only when the parents are shown as well, so the page has to be shown for
    // the visibility checks below to mean anything.
    view.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(view.permissionTip()->isVisible());

    QTest::mouseClick(view.meetingDropdown()->boxRow(), Qt::LeftButton);
    EXPECT_TRUE(view.meetingDropdownIsShown());
    // Clicking the second box must also close the list opened by the first, since the page keeps
    // at most one of the two open.
    QTest::mouseClick(view.soundDropdown()->boxRow(), Qt::LeftButton);
    EXPECT_TRUE(view.soundDropdownIsShown());
    EXPECT_FALSE(view.meetingDropdownIsShown());

    auto* link = view.findChild<QWidget*>("openSettings");
    ASSERT_TRUE(link);
    QTest::mouseClick(link, Qt::LeftButton);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(notifications->requests, 1);
    EXPECT_EQ(world.events(), QStringList{"openSystemPreferencesClicked"});

    // The reminder switch off removes its list.
    auto* reminders = view.findChild<ColoredToggle*>("settings_notifications_send_notification_title");
    ASSERT_TRUE(reminders);
    QTest::mouseClick(reminders, Qt::LeftButton);
    EXPECT_FALSE(view.meetingDropdown()->isVisible());

    notifications->allowed = true;
    // The tip does not react to the changed flag by itself: a new check has to run and its answer
    // has to pass through the event loop before the page hides it.
    view.viewModel().checkNotificationPermission();
    QCoreApplication::processEvents();
    EXPECT_FALSE(view.permissionTip()->isVisible());
}
