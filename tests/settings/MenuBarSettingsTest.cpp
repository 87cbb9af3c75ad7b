/*
 * Checks the menu-bar settings, which come in two kinds. The event flags arrive from the server
 * inside the user profile and leave through the update sender as complete sets, and while a change
 * is on its way the user's values win over any profile that arrives. The other settings are local
 * and end in Preferences and the event log. The tests play the server by publishing profiles and
 * by ending the sender's changes oldest first, then look at the model or at the real page's boxes
 * and lists.
 */
#include "SettingsTestKit.h"

#include "core/PreferenceKeys.h"
#include "design/buttons/StyledButton.h"
#include "design/controls/CheckBox.h"
#include "design/controls/ColoredToggle.h"
#include "settings/MenuBarSettingsView.h"
#include "settings/MenuBarSettingsViewModel.h"
#include "settings/SettingsUpdateSender.h"
#include "support/ManualClock.h"
#include "support/QtPrinters.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

using namespace kavri;
using namespace kavri::test;
using namespace std::chrono_literals;

namespace {

using Selection = DropdownView::ItemSelection;
using Flags = EventDisplayPreferences;

// A user service whose profile the test sends; flag changes go through the page's sender.
class FlagsUserService final : public UserServicing {
public:
    // Starts without a profile, which stands for being signed out. The subject keeps its last
    // value, so a model built after an answer can still read it.
    CurrentValueSubject<std::optional<UserProfile>> profile{std::nullopt};

    // Publishes a whole new profile, so the reply to a change and a profile fetched for another
    // reason reach the model by the same road.
    void answer(const Flags& flags) { profile.send(profileWith(flags)); }
    static UserProfile profileWith(const Flags& f) {
        UserProfile p;
        p.email = QStringLiteral("ada@example.com");
        // The settings are optional and must be given a value before a field in them is written.
        p.settings = SettingsResponse{};
        p.settings->meetings_showEvents = shownEventKinds(f);
        return p;
    }

    std::optional<UserProfile> currentUserProfile() const override { return profile.value(); }
    Publisher<std::optional<UserProfile>> currentUserProfilePublisher() const override {
        return profile.publisher();
    }
    void setProfile(const UserProfile& value) override { profile.send(value); }
    ProfileRequestMark profileRequestLeaves() override { return {}; }
    // Publishes each answer and ignores the mark, so nothing is held back here as outdated.
    // Keeping older answers from moving the boxes is left to the code under test.
    UserProfile setProfileAnswer(const UserProfile& answer, ProfileRequestMark) override {
        setProfile(answer);
        return answer;
    }
    Publisher<RequestResult<UserProfile>> fetchProfile(const QString&) override { return {}; }
    Publisher<EmptyResponse, NetworkingError> sendMagicLink(const QString&) override { return {}; }
    Publisher<RequestResult<AuthenticationResponse>> authenticate(const QString&) override { return {}; }
    Publisher<EmptyResponse, NetworkingError> logout(const QString&) override { return {}; }
    Publisher<EmptyResponse, NetworkingError> logoutAll() override { return {}; }
    Publisher<RequestResult<UserProfile>> updateFocusEventCalendar(const QString&) override { return {}; }
    void updateSlackPauseNotificationsInFocus(bool) override {}
    void updateSlackShareFocusGoalInStatus(bool) override {}
    // Reaching this fails the test, because a flag change sent straight to the service would
    // bypass the sender that keeps track of the changes on their way.
    void updateShowEvents(std::optional<bool>, std::optional<bool>, std::optional<bool>, std::optional<bool>,
                          std::optional<bool>, std::optional<bool>) override {
        ADD_FAILURE() << "flag changes go through the sender";
    }
    void updateEventNotificationTime(qint64) override {}
    Publisher<EmptyResponse, NetworkingError> inviteFriend(const QString&) override { return {}; }
    Publisher<QString, NetworkingError> referralLink() override { return {}; }
};

void clickRow(QWidget* row) {
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
}

// By position, the first flag is past events, the second tomorrow's, the third declined ones and
// the last all-day ones. Declined events are the only kind off by default.
const Flags defaults{true, true, false, true, true, true};

class MenuBarSettingsTest : public ::testing::Test {
protected:
    // Every model shares the same service and sender, so a change sent by one model is still known
    // after that model is gone.
    std::unique_ptr<MenuBarSettingsViewModel> makeModel() {
        return std::make_unique<MenuBarSettingsViewModel>(users, updates);
    }
    SettingsWorld world;
    std::shared_ptr<FlagsUserService> users = std::make_shared<FlagsUserService>();
    std::shared_ptr<RecordingSettingsUpdates> updates = std::make_shared<RecordingSettingsUpdates>();
    // Ends the oldest change on its way, answered with its flags.
    void answerOldest() { users->answer(updates->endOldest()); }
};

} // namespace

// Flags that come from the server must not be sent back to it, even when the same profile arrives
// twice.
TEST_F(MenuBarSettingsTest, FlagsFollowTheServerWithoutEchoingIt) {
    auto model = makeModel();
    // Signed out: the defaults, and a change is still sent.
    EXPECT_EQ(model->flags(), defaults);
    // Differs from the defaults in the first, third, fourth and last flag, so the comparison below
    // cannot pass on the defaults by accident.
    const Flags server{false, true, true, false, true, false};
    users->answer(server);
    EXPECT_EQ(model->flags(), server);
    users->answer(server);
    // Writing the value the server holds sends nothing.
    model->setShowDeclinedEvents(true);
    EXPECT_TRUE(updates->flags.empty());
    EXPECT_TRUE(world.events().isEmpty());

    model->setShowPastEvents(true);
    // One setter sends the complete set: the server's flags with only the first turned from false
    // to true.
    EXPECT_EQ(updates->flags, (std::vector<Flags>{{true, true, true, false, true, false}}));
    EXPECT_EQ(world.events(), QStringList{"pastEventSetting newValue=true"});
}

// Three quick changes are on their way together. Each set sent builds on the one before it and not
// on the server's flags, which are still the defaults.
TEST_F(MenuBarSettingsTest, QuickTogglesGoToTheSenderAndOlderAnswersDoNotMoveTheBoxes) {
    users->answer(defaults);
    auto model = makeModel();
    int changes = 0;
    QObject::connect(model.get(), &MenuBarSettingsViewModel::changed, [&] { ++changes; });
    model->setShowPastEvents(false);
    model->setShowTomorrowEvents(false);
    model->setShowPastEvents(true);
    const Flags first{false, true, false, true, true, true};
    const Flags second{false, false, false, true, true, true};
    const Flags third{true, false, false, true, true, true};
    EXPECT_EQ(updates->flags, (std::vector<Flags>{first, second, third}));
    EXPECT_EQ(changes, 3);

    // The first answer says past events off and tomorrow's on, the opposite of what the user has
    // chosen by now. Applying it would flip both boxes back while two changes are still on their
    // way.
    answerOldest();
    EXPECT_EQ(model->flags(), third);
    // A profile fetched meanwhile with the old flags moves nothing.
    users->answer(defaults);
    EXPECT_EQ(model->flags(), third);
    // These end the second and third change. The last answer equals what the model already shows,
    // so the count of changes stays at three.
    answerOldest();
    answerOldest();
    EXPECT_EQ(model->flags(), third);
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(world.events(),
              (QStringList{"pastEventSetting newValue=false", "tomorrowEventSetting newValue=false",
                           "pastEventSetting newValue=true"}));
    // Nothing on its way: the server's word counts again.
    users->answer(defaults);
    // With no change left, the profile turns tomorrow's events back on. Following the server is no
    // change by the user, so the sender still holds three sets.
    EXPECT_EQ(model->flags(), defaults);
    EXPECT_EQ(updates->flags.size(), 3u);
}

TEST_F(MenuBarSettingsTest, AChangeStillOnItsWayCountsForAPageBuiltMeanwhile) {
    users->answer(defaults);
    // This model lives only for this statement. Its change survives in the shared sender, while
    // the service still holds the defaults.
    makeModel()->setShowAllDayEvents(false);
    // The page was rebuilt; the change is still on its way.
    auto model = makeModel();
    EXPECT_EQ(model->flags(), (Flags{true, true, false, true, true, false}));
    // Undoing it is a change of its own.
    model->setShowAllDayEvents(true);
    // Switching back to the server's value is sent here, because it differs from the set on its
    // way. Dropping it as unchanged would let the earlier change win.
    EXPECT_EQ(updates->flags.size(), 2u);
    EXPECT_EQ(updates->flags.back(), defaults);
}

// Ten calls leave four events. Repeats of the stored value, the clear and undetermined selections
// and position 9, which is out of range, neither store nor log.
TEST_F(MenuBarSettingsTest, LocalSettingsStoreAndLogOnlyWhatDiffersFromTheStoredValue) {
    Preferences::set(PreferenceKeys::statusbarEventTitleLength, qint64(12));
    Preferences::set(PreferenceKeys::timeFormat, TimeFormat::military);
    auto model = makeModel();
    auto length = model->statusbarTitleLengthSelection();
    auto upcoming = model->upcomingMeetingSelection();
    auto time = model->timeFormatSelection();
    // 12 is not a step: the first entry shows, the stored value stays.
    EXPECT_EQ(length.get(), Selection::selected(0));
    EXPECT_EQ(Preferences::get(PreferenceKeys::statusbarEventTitleLength), 12);
    EXPECT_EQ(upcoming.get(), Selection::selected(5));
    EXPECT_EQ(time.get(), Selection::selected(1));

    // Position 4 stores a length of 25. The same pick again and the two selections without a
    // position leave it there.
    length.set(Selection::selected(4));
    length.set(Selection::selected(4));
    length.set(Selection::clear());
    length.set(Selection::notDetermined());
    upcoming.set(Selection::selected(1));
    upcoming.set(Selection::selected(9));
    // Position 1 is the military format already stored, so only the move to position 0 is logged.
    time.set(Selection::selected(1));
    time.set(Selection::selected(0));
    model->setShowEventTitle(true);
    model->setShowEventTitle(false);
    EXPECT_EQ(Preferences::get(PreferenceKeys::statusbarEventTitleLength), 25);
    EXPECT_EQ(Preferences::get(PreferenceKeys::showUpcomingMeetingOptions),
              ShowUpcomingMeetingOptions::thirty_min_before);
    EXPECT_EQ(Preferences::get(PreferenceKeys::timeFormat), TimeFormat::am_pm);
    EXPECT_FALSE(Preferences::get(PreferenceKeys::showEventTitleInStatusBar));
    EXPECT_EQ(world.events(), (QStringList{"statusbarEventTitleLengthSetting newValue=25",
                                           "showUpcomingMeetingOptions newValue=thirty_min_before",
                                           "timeFormatSetting newValue=am_pm",
                                           "eventTitleInStatusBarSetting newValue=false"}));
    EXPECT_TRUE(updates->flags.empty());
}

// Drives the real page: boxes write to the model and follow the server, opening one list closes
// the other, and hiding a row moves nothing.
TEST_F(MenuBarSettingsTest, PageBindsItsBoxesAndKeepsOneListOpen) {
    users->answer(defaults);
    MenuBarSettingsView page(makeModel());
    page.resize(560, 600);
    page.show();
    // Checking a box changes its own flag only.
    page.checkBox(2)->box()->click();
    EXPECT_TRUE(page.viewModel().showDeclinedEvents());
    ASSERT_EQ(updates->flags.size(), 1u);
    EXPECT_EQ(updates->flags[0], (Flags{true, true, true, true, true, true}));
    // The server's flags reach the boxes.
    answerOldest();
    // The pending change was ended first, since otherwise these flags would not move the boxes.
    // The sender still holds one set afterwards, so moving a box from the server's side is not
    // taken for a click.
    users->answer(Flags{false, true, true, true, true, true});
    EXPECT_FALSE(page.checkBox(0)->isSelected());
    EXPECT_TRUE(page.checkBox(2)->isSelected());
    EXPECT_EQ(updates->flags.size(), 1u);

    using D = MenuBarSettingsView;
    // Each click on another list's row must close the list that was open, so the page never has to
    // show two at once.
    clickRow(page.dropdown(D::upcomingMeetings)->boxRow());
    EXPECT_TRUE(page.isShown(D::upcomingMeetings));
    clickRow(page.dropdown(D::statusBarLength)->boxRow());
    EXPECT_TRUE(page.isShown(D::statusBarLength));
    EXPECT_FALSE(page.isShown(D::upcomingMeetings));
    clickRow(page.dropdown(D::timeFormat)->boxRow());
    EXPECT_FALSE(page.isShown(D::statusBarLength));

    // Switched off, the length row hides but keeps its place.
    const QPoint switchAt = page.titleSwitch()->mapTo(&page, QPoint());
    // Position and height are taken while the row is visible and compared once the layout has run
    // again. A hidden row that gave up its space would change them.
    const int height = page.sizeHint().height();
    page.titleSwitch()->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(Preferences::get(PreferenceKeys::showEventTitleInStatusBar));
    EXPECT_FALSE(page.lengthRow()->isVisible());
    EXPECT_EQ(page.titleSwitch()->mapTo(&page, QPoint()), switchAt);
    EXPECT_EQ(page.sizeHint().height(), height);
}
