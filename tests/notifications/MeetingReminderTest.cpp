// The meeting reminder on the manual clock with the real toast window (off screen).

#include "notifications/MeetingReminder.h"
#include "calendar/MeetingLinkRouting.h"
#include "calendar/fakes/EventTestKit.h"
#include "core/PreferenceKeys.h"
#include "design/buttons/PrimaryButtonStyle.h"
#include "design/buttons/SecondaryButtonStyle.h"
#include "design/buttons/StyledButton.h"
#include "notifications/MeetingReminderView.h"
#include "notifications/ToastDispatcher.h"
#include "platform/Preferences.h"
#include "support/RecordingSoundPlayer.h"

#include <QLabel>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace kavri::test {
namespace {

using namespace std::chrono_literals;

// Takes the join reminder through whole meetings on a clock the tests move by hand. Tests make a
// meeting some seconds ahead, hand it to the reminder, step the clock to the edge of a moment and
// read the toast that the dispatcher has up. Reminder, dispatcher and meetings share one clock, so
// a single advance can run the prepare, show, title and auto-close steps together. Button clicks
// end in the recording router and the list of logged names. Tests that need a reminder without
// history build a fresh one on the same dispatcher.
class RecordingRouter final : public MeetingLinkRouting {
public:
    void openMeetingURL(std::optional<MeetingServices>, const QUrl& url,
                        const std::optional<Browser>& browser) override {
        // One call adds to both lists, so equal indexes belong together until a test clears just
        // one of them, as the test with two meetings does with opened.
        opened.push_back(url);
        browsers.push_back(browser.has_value());
    }
    void silenceUntilMeetingEnds(const AnyEventPtr& event) override { silenced.push_back(event); }
    std::vector<QUrl> opened;
    std::vector<bool> browsers;
    std::vector<AnyEventPtr> silenced;
};

const QString meetLink = QStringLiteral("https://meet.google.com/abc-defg-hij");

class MeetingReminderTest : public ::testing::Test {
protected:
    // The preference store is process-wide, and clicking Join writes to it, so each test starts
    // and ends with an empty one. This body runs after the member initialisers: the reminder and
    // dispatcher are built before the store set here is in place.
    MeetingReminderTest() { Preferences::setStore(std::make_shared<MemoryPreferenceStore>()); }
    ~MeetingReminderTest() override { Preferences::setStore(std::make_shared<MemoryPreferenceStore>()); }

    // The start counts from the clock's present time, not from the start of the test, so
    // meeting(600) made after an advance is again ten minutes ahead. The end is half an hour after
    // the start. The id stays the same by default while the start moves.
    AnyEventPtr meeting(qint64 startsInSeconds, const QString& location = meetLink,
                        const QString& id = "standup", const QString& title = "Standup") {
        auto record = withTimes(eventRecord(id), world.at(startsInSeconds), world.at(startsInSeconds + 1800));
        record.title = title;
        return world.make(withLocation(record, location));
    }

    // The lead time is measured back from the start. Even atStart has one: five seconds, so a
    // meeting 600 s ahead is due at 595 s.
    static EventNotificationPromptPreferences lead(JoinEventNotificationTime time, bool enabled = true) {
        return {enabled, time};
    }

    // Null when no toast is up and also when the toast holds other content, such as the goal
    // reminder. Tests assert on it before reading labels, since a closed toast would otherwise
    // mean a null dereference.
    MeetingReminderView* view() const {
        return toasts->window() ? qobject_cast<MeetingReminderView*>(toasts->window()->content()) : nullptr;
    }

    // Members are built in the order declared, and the dispatcher and reminder below take the
    // clock from here, so this must stay above them. They are destroyed in reverse, the reminder
    // first.
    EventWorld world;
    std::shared_ptr<RecordingSoundPlayer> sound = std::make_shared<RecordingSoundPlayer>();
    std::shared_ptr<ToastDispatcher> toasts = std::make_shared<ToastDispatcher>(
        ToastDispatcher::Dependencies{sound, nullptr, nullptr, world.clock});
    std::shared_ptr<RecordingRouter> router = std::make_shared<RecordingRouter>();
    // Read through a lambda at the time the reminder asks, so a test can change it after the
    // reminder is built. Null means no meeting has been joined.
    AnyEventPtr joined;
    // Only the names are kept; the parameter map passed with each one is dropped.
    std::vector<QString> events;
    std::shared_ptr<MeetingReminder> reminder =
        std::make_shared<MeetingReminder>(MeetingReminder::Dependencies{
            world.clock, [this] { return toasts; }, router, [this] { return joined; },
            [this](const QString& name, const QMap<QString, QString>&) { events.push_back(name); }});
};

TEST_F(MeetingReminderTest, ToastComesUpAtStartMinusLeadWithItsTitleAndButtons) {
    struct Case {
        JoinEventNotificationTime time;
        qint64 leadSeconds;
        const char* title;
        bool autoJoin;
    };
    const Case cases[] = {
        {JoinEventNotificationTime::atStart, 5, "Standup is starting now", false},
        {JoinEventNotificationTime::minuteBefore, 60, "Standup starts in 1 minute", true},
        {JoinEventNotificationTime::threeMinuteBefore, 180, "Standup starts in 3 minutes", true},
        {JoinEventNotificationTime::fiveMinuteBefore, 300, "Standup starts in 5 minutes", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // A toast left up would keep the next row from arming, so each row starts with none.
        toasts->close();
        const auto event = meeting(600);
        reminder->scheduleJoinReminder(event, lead(c.time));
        // Refreshes re-arm the same reminder; it still fires once.
        world.clock->advance(20s);
        reminder->scheduleJoinReminder(event, lead(c.time));
        // Stops one millisecond short of the moment. With a 60 s lead: 20 s have gone by, then 600
        // - 20 - 60 = 520 s less 1 ms, so the clock stands at 540 s less 1 ms and the next
        // millisecond must bring the toast.
        world.clock->advance(std::chrono::seconds(600 - 20 - c.leadSeconds) - 1ms);
        EXPECT_FALSE(toasts->shown());
        world.clock->advance(1ms);
        ASSERT_TRUE(toasts->shown());
        ASSERT_NE(view(), nullptr);
        EXPECT_EQ(view()->titleLabel()->text(), c.title);
        // The Auto-join button exists only when there is time left to wait for; at the start the
        // accessor gives null.
        EXPECT_EQ(view()->autoJoinButton() != nullptr, c.autoJoin);
        // At the start one filled Join; earlier an outlined Join and a filled Auto-join.
        EXPECT_EQ(view()->joinButton()->buttonStyleAs<PrimaryButtonStyle>() != nullptr, !c.autoJoin);
        EXPECT_EQ(view()->joinButton()->buttonStyleAs<SecondaryButtonStyle>() != nullptr, c.autoJoin);
        EXPECT_EQ(view()->width(), MeetingReminderView::toastWidth);
        if (c.autoJoin) {
            // QRect::right() is the last pixel inside the button, so right() + 1 is the first one
            // outside. Being greater than that demands at least one free pixel: with right() at
            // 99, the next button may begin at 101 but not at 100.
            EXPECT_GT(view()->autoJoinButton()->geometry().left(),
                      view()->joinButton()->geometry().right() + 1)
                << "the two buttons do not touch";
        }
        // Moves past the start and well past the ten-minute auto-close, so timers of this row have
        // run before the next one begins.
        world.clock->advance(std::chrono::seconds(c.leadSeconds) + 1h);
    }
}

TEST_F(MeetingReminderTest, TheTitleStaysTrueAsTheStartNearsAndPasses) {
    const auto event = meeting(600);
    reminder->scheduleJoinReminder(event, lead(JoinEventNotificationTime::fiveMinuteBefore));
    world.clock->advance(300s);
    ASSERT_NE(view(), nullptr);
    EXPECT_EQ(view()->titleLabel()->text(), "Standup starts in 5 minutes");
    struct Step {
        std::chrono::milliseconds after;
        const char* title;
    };
    // Each wait counts from the step before. The toast comes up 300 s before the start; the first
    // two steps bring it to 180 s left, where the title drops from 5 to 3 minutes without naming
    // 4. The rest pass 60 s, 5 s and 0 s left, then 1, 2 and 4 minutes after. The sum is 540 s,
    // inside the ten minutes the toast stays up.
    const Step steps[] = {
        {120s - 1ms, "Standup starts in 5 minutes"},
        {1ms, "Standup starts in 3 minutes"},
        {120s, "Standup starts in 1 minute"},
        {55s, "Standup is starting now"},
        {5s, "Standup is starting now"},
        {60s - 1ms, "Standup is starting now"},
        {1ms, "Standup started 1 minute ago"},
        {60s, "Standup started 2 minutes ago"},
        {120s, "Standup started 4 minutes ago"},
    };
    for (const auto& step : steps) {
        world.clock->advance(step.after);
        ASSERT_NE(view(), nullptr);
        EXPECT_EQ(view()->titleLabel()->text(), step.title);
    }
}

// A reminder at the start stays up ten minutes: eight minutes in, it says so.
TEST_F(MeetingReminderTest, AReminderAtTheStartSaysHowLongAgoItStarted) {
    const auto event = meeting(600);
    reminder->scheduleJoinReminder(event, lead(JoinEventNotificationTime::atStart));
    world.clock->advance(595s);
    ASSERT_NE(view(), nullptr);
    EXPECT_EQ(view()->titleLabel()->text(), "Standup is starting now");
    // From 595 s to 1080 s, which is 480 s after the start at 600 s. The auto-close would come at
    // 1195 s, so the toast must still be there.
    world.clock->advance(485s);
    ASSERT_TRUE(toasts->shown());
    EXPECT_EQ(view()->titleLabel()->text(), "Standup started 8 minutes ago");
}

// Meetings on whole minutes with whole-minute leads: the next reminder falls on a minute of the
// earlier meeting's "started N minutes ago". Each toast hears only its own meeting's title.
TEST_F(MeetingReminderTest, ALaterReminderNamesItsOwnMeetingWhateverTheEarlierToastSaid) {
    const QString checkInLink = QStringLiteral("https://meet.google.com/xyz-uvwx-rst");
    // Both ways of closing are tried, because either must stop the first meeting's title updates
    // from reaching a later toast.
    for (const char* closedBy : {"Join", "its close button"}) {
        SCOPED_TRACE(closedBy);
        toasts->close();
        router->opened.clear();
        const auto sync = meeting(600, meetLink, "sync", "Product sync");
        reminder->scheduleJoinReminder(sync, lead(JoinEventNotificationTime::minuteBefore));
        world.clock->advance(540s);
        ASSERT_NE(view(), nullptr);
        ASSERT_EQ(view()->titleLabel()->text(), "Product sync starts in 1 minute");
        // Wrapping one side in std::string compares the text; two plain char pointers would
        // compare addresses.
        if (closedBy == std::string("Join"))
            QTest::mouseClick(view()->joinButton(), Qt::LeftButton);
        else
            QTest::mouseClick(toasts->window()->closeButton(), Qt::LeftButton);
        ASSERT_FALSE(toasts->shown());

        // Check-in 1 starts nine minutes after Product sync; its reminder a minute before.
        const auto checkIn = meeting(600, checkInLink, "check-in", "Check-in 1");
        reminder->scheduleJoinReminder(checkIn, lead(JoinEventNotificationTime::minuteBefore));
        world.clock->advance(540s);
        ASSERT_TRUE(toasts->shown());
        EXPECT_EQ(view()->titleLabel()->text(), "Check-in 1 starts in 1 minute");
        // The check-in starts 60 s after its toast appears, so these stops are 5 s before the
        // start, then one and two minutes after it. They fall on whole minutes of Product sync
        // too: at the second stop that meeting began ten minutes ago.
        for (const auto after : {55s, 65s, 60s}) {
            world.clock->advance(after);
            ASSERT_NE(view(), nullptr);
            EXPECT_TRUE(view()->titleLabel()->text().startsWith("Check-in 1 "))
                << view()->titleLabel()->text().toStdString();
        }
        // In the Join round the list already holds the first meeting's link, so it is emptied to
        // show that this click opens the check-in's link and nothing else.
        router->opened.clear();
        QTest::mouseClick(view()->joinButton(), Qt::LeftButton);
        EXPECT_EQ(router->opened, std::vector<QUrl>{checkIn->meetingLink()->url});
        world.clock->advance(1h);
    }
}

TEST_F(MeetingReminderTest, TheToastIsBuiltAheadSoItsTimerOnlyShowsIt) {
    const auto event = meeting(600);
    reminder->scheduleJoinReminder(event, lead(JoinEventNotificationTime::atStart));
    // The show is due at 595 s and the window is built prepareLead before that. One millisecond
    // earlier nothing may exist yet.
    world.clock->advance(595s - MeetingReminder::prepareLead - 1ms);
    EXPECT_EQ(toasts->preparedWindow(), nullptr);
    world.clock->advance(1ms);
    // A QPointer turns null if the window is destroyed, so the comparisons further down cannot
    // match a stale address.
    const QPointer<ToastWindow> prepared = toasts->preparedWindow();
    ASSERT_NE(prepared, nullptr);
    EXPECT_FALSE(prepared->isVisible());
    EXPECT_FALSE(toasts->shown());
    // A refresh in between re-arms the reminder and keeps what was built.
    world.clock->advance(1s);
    reminder->scheduleJoinReminder(event, lead(JoinEventNotificationTime::atStart));
    // With the 1 s already spent, this lands 1 ms before the show. It needs prepareLead to be
    // longer than a second, or the step would be negative.
    world.clock->advance(MeetingReminder::prepareLead - 1s - 1ms);
    EXPECT_EQ(toasts->preparedWindow(), prepared);
    EXPECT_FALSE(toasts->shown());
    world.clock->advance(1ms);
    ASSERT_TRUE(toasts->shown());
    // The window shown is the very one prepared, and it leaves the prepared slot as it goes up.
    EXPECT_EQ(toasts->window(), prepared);
    EXPECT_TRUE(prepared->isVisible());
    EXPECT_EQ(toasts->preparedWindow(), nullptr);
    ASSERT_NE(view(), nullptr);
    EXPECT_EQ(view()->titleLabel()->text(), "Standup is starting now");
}

TEST_F(MeetingReminderTest, APreparedToastWhoseShowDoesNotComeIsGivenBack) {
    const auto event = meeting(600);
    reminder->scheduleJoinReminder(event, lead(JoinEventNotificationTime::atStart));
    world.clock->advance(595s - MeetingReminder::prepareLead);
    const QPointer<ToastWindow> prepared = toasts->preparedWindow();
    ASSERT_NE(prepared, nullptr);
    // The meeting moved an hour later: its show is an hour away.
    reminder->scheduleJoinReminder(meeting(3600 + 3), lead(JoinEventNotificationTime::atStart));
    // The new show is 3598 s away, so its own preparation has not begun. The window built for the
    // old time has to go once its lifetime runs out.
    world.clock->advance(ToastDispatcher::preparedLifetime);
    EXPECT_EQ(toasts->preparedWindow(), nullptr);
    // The window is freed through a deferred delete, which waits for the event loop. No loop runs
    // here, so the event is delivered by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(prepared.isNull());
    EXPECT_FALSE(toasts->shown());
    // Another toast shown meanwhile also gives a prepared one back.
    world.clock->advance(3600s - MeetingReminder::prepareLead - ToastDispatcher::preparedLifetime - 2s);
    // After the move the clock has gone 3600 s - prepareLead - 2 s. The show is due 3603 - 5 =
    // 3598 s after the move, so this is exactly the moment its window is built.
    ASSERT_NE(toasts->preparedWindow(), nullptr);
    const QPointer<ToastWindow> second = toasts->preparedWindow();
    toasts->showGoalSettingReminder(nullptr, nullptr);
    EXPECT_EQ(toasts->preparedWindow(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(second.isNull());
}

// The armed timer counts running time, which stands still while the machine sleeps: at wake the
// reminder follows the wall clock.
TEST_F(MeetingReminderTest, AfterASleepTheReminderKeepsToTheWallClock) {
    struct Case {
        const char* reason;
        std::chrono::seconds sleep;
        const char* titleAtWake; // nullptr: no toast at wake
        std::chrono::seconds thenAdvance;
        const char* titleThen; // nullptr: still no toast
    } cases[] = {
        {"woke before the moment: shown at it, not a sleep later", 120s, nullptr, 420s,
         "Standup starts in 1 minute"},
        {"the moment passed in the sleep, the meeting is ahead: shown at wake", 570s,
         "Standup starts in 1 minute", 0s, "Standup starts in 1 minute"},
        {"slept through the moment and the start: never shown", 700s, nullptr, 3600s, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        toasts->close();
        // A new reminder per row, so nothing armed or shown in an earlier row counts. It gets no
        // event logger, as these rows click no button.
        auto fresh = std::make_shared<MeetingReminder>(MeetingReminder::Dependencies{
            world.clock, [this] { return toasts; }, router, [this] { return joined; }, nullptr});
        fresh->scheduleJoinReminder(meeting(600, meetLink, c.reason),
                                    lead(JoinEventNotificationTime::minuteBefore));
        // Moves the wall clock without the running time. With the moment at 540 s, sleeping 120 s
        // leaves 420 s to go; a timer that only counted running time would fire at 660 s, after
        // the start.
        world.clock->sleep(c.sleep);
        ASSERT_EQ(toasts->shown(), c.titleAtWake != nullptr);
        if (c.titleAtWake) {
            EXPECT_EQ(view()->titleLabel()->text(), c.titleAtWake);
        }
        world.clock->advance(c.thenAdvance);
        ASSERT_EQ(toasts->shown(), c.titleThen != nullptr);
        if (c.titleThen) {
            EXPECT_EQ(view()->titleLabel()->text(), c.titleThen);
        }
        world.clock->advance(1h);
    }
}

// A refresh that comes after the moment (the status item moved on to this meeting only after a
// jump of the clock, or a little late) still shows it: within a minute of the moment, or when
// the moment fell into the jump and the meeting is ahead. Once shown, never again.
TEST_F(MeetingReminderTest, AMomentJustPassedOrSkippedIsShownLateOnce) {
    struct Case {
        const char* reason;
        std::chrono::seconds jumpFirst; // the wall clock jumps this far before the call
        qint64 startsInMs;
        bool shown;
    } cases[] = {
        {"due in 0.4 s", 0s, 300'400, true},
        {"passed 30 s ago", 0s, 270'000, true},
        {"passed 61 s ago", 0s, 239'000, false},
        {"passed 3 min ago, inside the jump, the meeting ahead", 600s, 120'000, true},
        {"passed 3 min ago, no jump", 0s, 120'000, false},
        {"passed inside the jump, but the meeting started", 600s, -10'000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        toasts->close();
        auto fresh = std::make_shared<MeetingReminder>(MeetingReminder::Dependencies{
            world.clock, [this] { return toasts; }, router, [this] { return joined; }, nullptr});
        // The jump happens after the reminder is built and before it is asked, so a moment three
        // minutes back lies inside a jump of 600 s. The start is then taken from the clock after
        // the jump.
        if (c.jumpFirst > 0s)
            world.clock->sleep(c.jumpFirst);
        const QDateTime start = world.clock->now().addMSecs(c.startsInMs);
        // The times go through text, and the format with milliseconds matters: plain ISO would cut
        // 300'400 ms to whole seconds and lose the 0.4 s that the first row is about.
        const auto event =
            world.make(withLocation(withTimes(eventRecord(c.reason), start.toString(Qt::ISODateWithMs),
                                              start.addSecs(1800).toString(Qt::ISODateWithMs)),
                                    meetLink));
        fresh->scheduleJoinReminder(event, lead(JoinEventNotificationTime::fiveMinuteBefore));
        // In these rows the reminder is either shown during the call or dropped, so no timer
        // remains in either case.
        EXPECT_FALSE(fresh->reminderArmed());
        EXPECT_EQ(toasts->shown(), c.shown);
        toasts->close();
        world.clock->advance(20s);
        // By now the first two rows are about 20 s and 50 s past their moment, still within the
        // minute that allows a late show. Only having been shown already keeps them away.
        fresh->scheduleJoinReminder(event, lead(JoinEventNotificationTime::fiveMinuteBefore));
        EXPECT_FALSE(toasts->shown()) << "the next refresh does not bring it back";
        world.clock->advance(1h);
    }
}

TEST_F(MeetingReminderTest, ArmsOnlyWhenEveryTestPasses) {
    struct Case {
        const char* reason;
        qint64 startsIn;
        QString location;
        bool enabled;
        bool toastUp;
        bool alreadyJoined;
        int delayMs; // extra over start − 5 min
        bool arms;
    };
    const Case cases[] = {
        {"plain", 600, meetLink, true, false, false, 0, true},
        {"switched off", 600, meetLink, false, false, false, 0, false},
        {"no link", 600, QStringLiteral("Room 4"), true, false, false, 0, false},
        {"a toast is up", 600, meetLink, true, true, false, 0, false},
        {"joined already", 600, meetLink, true, false, true, 0, false},
        {"starts within the lead", 240, meetLink, true, false, false, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        auto fresh = std::make_shared<MeetingReminder>(MeetingReminder::Dependencies{
            world.clock, [this] { return toasts; }, router, [this] { return joined; }, nullptr});
        toasts->close();
        // Plain content is enough: a toast of any kind on screen must prevent arming.
        if (c.toastUp)
            toasts->showContent([] { return new QWidget; });
        const auto event = meeting(c.startsIn, c.location);
        // Made by a second call with the same id and times, so the joined meeting has to be
        // recognised without relying on the same pointer.
        joined = c.alreadyJoined ? meeting(c.startsIn, c.location) : nullptr;
        fresh->scheduleJoinReminder(event, lead(JoinEventNotificationTime::fiveMinuteBefore, c.enabled));
        EXPECT_EQ(fresh->reminderArmed(), c.arms);
    }
}

TEST_F(MeetingReminderTest, HalfASecondIsTheShortestDelay) {
    // The lead for atStart is 5 s, so a start 5000 + ms ahead leaves a delay of exactly ms: 500
    // still arms a timer, 400 does not.
    auto event = [this](int ms) {
        auto record =
            withTimes(eventRecord(), world.clock->now().addMSecs(5000 + ms).toString(Qt::ISODateWithMs),
                      world.at(3600));
        return world.make(withLocation(record, meetLink));
    };
    reminder->scheduleJoinReminder(event(500), lead(JoinEventNotificationTime::atStart));
    EXPECT_TRUE(reminder->reminderArmed());
    EXPECT_FALSE(toasts->shown());
    // Below it no timer is armed: the reminder shows at once.
    reminder->scheduleJoinReminder(event(400), lead(JoinEventNotificationTime::atStart));
    EXPECT_TRUE(toasts->shown());
}

TEST_F(MeetingReminderTest, JoinOpensTheLinkWithoutABrowserChoiceAndClosesTheToast) {
    const auto event = meeting(300);
    // Shows the toast directly, with no scheduling, so the click can be tested without moving the
    // clock.
    reminder->showJoinReminder(event, QStringLiteral("Standup"), lead(JoinEventNotificationTime::atStart));
    ASSERT_NE(view(), nullptr);
    EXPECT_EQ(view()->joinButton()->text(), "Join");
    QTest::mouseClick(view()->joinButton(), Qt::LeftButton);

    EXPECT_EQ(router->opened, std::vector<QUrl>{event->meetingLink()->url});
    // False records that no browser was passed, which leaves the choice to the router.
    EXPECT_EQ(router->browsers, std::vector<bool>{false});
    ASSERT_EQ(router->silenced.size(), 1u);
    EXPECT_TRUE(Preferences::get(PreferenceKeys::focusBelatedTourUserInteracted));
    EXPECT_FALSE(toasts->shown());
    EXPECT_EQ(events, std::vector<QString>{"joinClickedCustomNotification"});
}

TEST_F(MeetingReminderTest, AutoJoinOpensAtTheStartNotBefore) {
    const auto event = meeting(60);
    reminder->showJoinReminder(event, QStringLiteral("Standup"),
                               lead(JoinEventNotificationTime::minuteBefore));
    QTest::mouseClick(view()->autoJoinButton(), Qt::LeftButton);
    // The click closes the toast and logs at once; only the opening of the link waits for the
    // start.
    EXPECT_FALSE(toasts->shown());
    EXPECT_EQ(events, std::vector<QString>{"autoJoinClickedCustomNotification"});

    world.clock->advance(60s - 1ms);
    EXPECT_TRUE(router->opened.empty());
    world.clock->advance(1ms);
    EXPECT_EQ(router->opened.size(), 1u);

    // After the start it opens at once.
    reminder->autoJoin(event);
    EXPECT_EQ(router->opened.size(), 2u);
}

TEST_F(MeetingReminderTest, ButtonsOfAReleasedReminderOnlyLog) {
    const auto event = meeting(60);
    reminder->showJoinReminder(event, QStringLiteral("Standup"),
                               lead(JoinEventNotificationTime::minuteBefore));
    auto* join = view()->joinButton();
    // Drops the fixture's reference while the toast stays up in the dispatcher. The buttons must
    // not keep the reminder alive, or the click would still open the link; logging works without
    // it.
    reminder.reset();
    QTest::mouseClick(join, Qt::LeftButton);
    EXPECT_EQ(events, std::vector<QString>{"joinClickedCustomNotification"});
    EXPECT_TRUE(router->opened.empty());
    EXPECT_TRUE(toasts->shown());
}

TEST_F(MeetingReminderTest, AutoCloseAfterTenMinutesClosesOnlyItsOwnToast) {
    reminder->showJoinReminder(meeting(300), QStringLiteral("Standup"),
                               lead(JoinEventNotificationTime::atStart));
    world.clock->advance(600s);
    EXPECT_FALSE(toasts->shown());

    reminder->showJoinReminder(meeting(300), QStringLiteral("Standup"),
                               lead(JoinEventNotificationTime::atStart));
    world.clock->advance(300s);
    // Takes the place of the reminder halfway through its ten minutes. The reminder's auto-close
    // still runs 300 s later and must compare identities before closing.
    const ToastIdentity later = toasts->showGoalSettingReminder(nullptr, nullptr);
    world.clock->advance(300s);
    EXPECT_TRUE(toasts->isShown(later)) << "the meeting reminder's timer leaves a later toast alone";
    EXPECT_EQ(toasts->pendingAutoCloses(), 0u) << "each auto-close leaves once it ran";
}

} // namespace
} // namespace kavri::test
