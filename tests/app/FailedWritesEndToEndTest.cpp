// Writes that fail, against the local back-end: the user is told where they acted, and what is
// shown is what the back-end holds. A stop whose answer is lost is sent again and done; a start
// or a goal add is sent once, and a lost answer is checked by reading.

#include "account/FocusSessionRegistering.h"
#include "account/UserProfileManagement.h"
#include "core/PreferenceKeys.h"
#include "core/routing/SettingsElement.h"
#include "design/controls/CheckBox.h"
#include "focus/FocusActionViewModel.h"
#include "focus/GoalsAggregating.h"
#include "local-backend/LocalBackend.h"
#include "menu/goals/NewGoalView.h"
#include "menu/goals/NewGoalViewModel.h"
#include "platform/PreferenceStore.h"
#include "settings/MenuBarSettingsView.h"
#include "settings/MenuBarSettingsViewModel.h"
#include "settings/NotificationSettingsView.h"
#include "settings/NotificationSettingsViewModel.h"
#include "settings/SettingsPages.h"
#include "settings/SlackSettingsView.h"
#include "settings/SlackSettingsViewModel.h"
#include "support/AppOnLocalBackend.h"
#include "support/Await.h"
#include "support/FocusStartOutcomes.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace kavri;
using namespace kavri::test;

namespace {

// How a write fails: an error status, or a connection closed once the answer began (which is
// never sent again, as the request may have been carried out).
struct Failure {
    const char* name;
    std::function<void(backend::LocalBackend&, const std::string& path)> arm;
};

const Failure kFailures[] = {
    {"status 503",
     [](backend::LocalBackend& b, const std::string& path) { b.respondNext(1, 503, "", path); }},
    {"answer cut off", [](backend::LocalBackend& b, const std::string& path) { b.dropNext(1, path); }},
};

class FailedWritesEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
        ASSERT_GT(backend.start(), 0);
        registerAppOnLocalBackend(container, backend, clock, std::make_shared<MemoryKeychain>(),
                                  QStringLiteral("failed-writes-key"));
        ASSERT_NO_FATAL_FAILURE(signInOnLocalBackend(container, backend));
        users = container.resolve<UserProfileManagement>();
        const auto fetched = await(users->fetchProfile(QStringLiteral("a test")));
        ASSERT_EQ(fetched.values.size(), 1u);
        ASSERT_TRUE(fetched.values[0].isSuccess());
    }
    void TearDown() override { Preferences::setStore(std::make_shared<MemoryPreferenceStore>()); }

    QJsonObject backEndSettings() { return backend.state().profile().value("settings").toObject(); }

    // The back-end stamps sessions with the real time: the clock starts there.
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(QDateTime::currentDateTimeUtc());
    backend::LocalBackend backend;
    Container container;
    std::shared_ptr<UserProfileManagement> users;
};

} // namespace

TEST_F(FailedWritesEndToEndTest, ASettingThatDidNotSaveGoesBackOnItsPageAndSaysSo) {
    // Connected, so that the chat-workspace page shows its options.
    backend.state().setSlackIntegration(true);
    ASSERT_TRUE(await(users->fetchProfile(QStringLiteral("a test"))).finished);
    std::unique_ptr<QWidget> notificationsPage(makeSettingsPage(container, SettingsElement::notifications));
    std::unique_ptr<QWidget> menuBarPage(makeSettingsPage(container, SettingsElement::menubar));
    auto* notifications = qobject_cast<NotificationSettingsView*>(notificationsPage.get());
    auto* menuBar = qobject_cast<MenuBarSettingsView*>(menuBarPage.get());
    std::unique_ptr<QWidget> slackPage(makeSettingsPage(container, SettingsElement::slack));
    auto* slack = qobject_cast<SlackSettingsView*>(slackPage.get());
    ASSERT_TRUE(notifications && menuBar && slack);
    notifications->show();
    menuBar->show();
    const bool pauseOnBackEnd = backEndSettings().value("slack_pauseNotificationsInFocus").toBool();
    ASSERT_EQ(slack->viewModel().slackPauseNotifications(), pauseOnBackEnd);
    const JoinEventNotificationTime leadTime = notifications->viewModel().eventNotificationTiming();
    const qint64 backEndLead =
        backEndSettings().value("meetings_sendNotificationBeforeMeetingInSec").toInteger();
    ASSERT_EQ(toRaw(leadTime), backEndLead);
    const bool pastShown = menuBar->viewModel().showPastEvents();

    for (const Failure& failure : kFailures) {
        SCOPED_TRACE(failure.name);
        const QJsonObject before = backEndSettings();

        failure.arm(backend, "/me/settings");
        const auto picked = leadTime == JoinEventNotificationTime::fiveMinuteBefore
                                ? JoinEventNotificationTime::minuteBefore
                                : JoinEventNotificationTime::fiveMinuteBefore;
        notifications->viewModel().setEventNotificationTiming(picked);
        ASSERT_TRUE(waitUntil([&] { return notifications->leadTimeError()->isVisible(); }));
        EXPECT_FALSE(notifications->leadTimeError()->text().isEmpty());
        EXPECT_EQ(notifications->viewModel().eventNotificationTiming(), leadTime);
        EXPECT_EQ(Preferences::get(PreferenceKeys::joinEventNotificationTime), leadTime)
            << "the reminders keep the lead time the back-end holds";

        failure.arm(backend, "/me/settings");
        menuBar->checkBox(0)->setSelected(!menuBar->checkBox(0)->isSelected());
        ASSERT_TRUE(waitUntil([&] { return menuBar->flagsError()->isVisible(); }));
        EXPECT_EQ(menuBar->checkBox(0)->isSelected(), pastShown);
        EXPECT_EQ(menuBar->viewModel().showPastEvents(), pastShown);

        failure.arm(backend, "/me/settings");
        slack->pauseBox()->setSelected(!pauseOnBackEnd);
        ASSERT_TRUE(waitUntil([&] { return slack->optionsError()->isVisibleTo(slack); }));
        EXPECT_EQ(slack->pauseBox()->isSelected(), pauseOnBackEnd);
        EXPECT_EQ(slack->viewModel().slackPauseNotifications(), pauseOnBackEnd);

        EXPECT_EQ(backEndSettings(), before);
    }

    // The next change that saves takes the notice away.
    const QJsonObject held = backEndSettings();
    menuBar->checkBox(0)->setSelected(!menuBar->checkBox(0)->isSelected());
    ASSERT_TRUE(waitUntil([&] { return backEndSettings() != held; }));
    EXPECT_FALSE(menuBar->flagsError()->isVisible());
    EXPECT_EQ(menuBar->checkBox(0)->isSelected(), !pastShown);
}

TEST_F(FailedWritesEndToEndTest, AStopThatFailedSaysSoAndTheSessionRunsOn) {
    const auto focus = container.resolve<FocusSessionRegistering>();
    const auto card = container.resolve<FocusActionViewModel>();
    bool started = false;
    focus->startFocusSession(QStringLiteral("Report"), 25, {},
                             kavri::test::whenStarted([&] { started = true; }));
    ASSERT_TRUE(waitUntil([&] { return started; }));

    for (const Failure& failure : kFailures) {
        SCOPED_TRACE(failure.name);
        failure.arm(backend, "/focus/end");
        card->endSession(true);
        ASSERT_TRUE(waitUntil([&] { return !card->actionError().isEmpty(); }));
        EXPECT_TRUE(backend.state().focusSession().has_value());
        EXPECT_TRUE(focus->currentFocusSessionSubject().value().has_value());
        EXPECT_FALSE(focus->timerPausedSubject().value());
        EXPECT_FALSE(card->timerIsPaused());
        ASSERT_TRUE(card->focusSession().has_value());
    }

    // An answer lost after the back-end ended it: the stop is sent again, and done.
    backend.loseAnswerNext(1, "/focus/end");
    card->endSession(true);
    ASSERT_TRUE(waitUntil([&] { return !focus->currentFocusSessionSubject().value().has_value(); }));
    EXPECT_TRUE(card->actionError().isEmpty());
    EXPECT_FALSE(backend.state().focusSession().has_value());
}

// The back-end started the session and wrote its blocker event; the answer was lost. Sent again,
// the start would write a second event into the user's calendar.
TEST_F(FailedWritesEndToEndTest, AStartWhoseAnswerWasLostIsToldAsStartedWithOneCalendarEvent) {
    const auto focus = container.resolve<FocusSessionRegistering>();
    const auto blockers = [this] {
        int count = 0;
        for (const auto& event : backend.calendar().events())
            count += event.toObject().value("title").toString() == QLatin1String("Focus: Report");
        return count;
    };
    backend.loseAnswerNext(1, "/focus/start");
    bool started = false;
    focus->startFocusSession(QStringLiteral("Report"), 25, {},
                             kavri::test::whenStarted([&] { started = true; }));
    ASSERT_TRUE(waitUntil([&] { return started; }));
    EXPECT_EQ(backend.requests().forPath("/focus/start").size(), 1u);
    EXPECT_EQ(blockers(), 1);
    ASSERT_TRUE(backend.state().focusSession().has_value());
    ASSERT_TRUE(focus->currentFocusSessionSubject().value().has_value());
    EXPECT_EQ(focus->currentFocusSessionSubject().value()->id,
              backend.state().focusSession()->value("id").toString());

    // Never reached: the profile holds no new session, so it is sent once more.
    bool ended = false;
    focus->endFocusSession(
        true, [&] { ended = true; }, nullptr);
    ASSERT_TRUE(waitUntil([&] { return ended; }));
    backend.leaveUnservedNext(1, "/focus/start");
    started = false;
    focus->startFocusSession(QStringLiteral("Report"), 25, {},
                             kavri::test::whenStarted([&] { started = true; }));
    ASSERT_TRUE(waitUntil([&] { return started; }));
    EXPECT_EQ(backend.requests().forPath("/focus/start").size(), 3u);
    EXPECT_EQ(blockers(), 2) << "one for each session";
}

// A kept connection the back-end no longer serves: the add never reached it, the list read again
// says so, and the add is sent once more.
TEST_F(FailedWritesEndToEndTest, AGoalAddOnADeadKeptConnectionIsStoredOnceAndShownAsAdded) {
    const auto goals = container.resolve<GoalsAggregating>();
    ASSERT_TRUE(waitUntil([&] { return !goals->goalsPipeline().value().empty(); }));
    int hidden = 0;
    NewGoalView entry(container.resolve<NewGoalViewModel>(), clock, [&] { ++hidden; });
    entry.show();
    QApplication::setActiveWindow(&entry);
    entry.textField()->setFocus();
    QTest::keyClicks(entry.textField(), "Ship the notes");

    backend.leaveUnservedNext(1, "/me/goals");
    QTest::keyClick(entry.textField(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return hidden == 1; }));
    EXPECT_EQ(entry.viewState(), GoalViewState::success);
    EXPECT_EQ(backend.goals().countWithText(QStringLiteral("Ship the notes")), 1);
    const auto& shown = goals->goalsPipeline().value();
    EXPECT_EQ(std::count_if(shown.begin(), shown.end(),
                            [](const GoalResponse& g) { return g.goal == QLatin1String("Ship the notes"); }),
              1);
}
