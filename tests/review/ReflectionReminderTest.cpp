// The reflection reminder on the manual clock: when it arms, the tests that stop the toast, the
// four answers, the auto-close of its own toast, a suspend across the deadline, a zone change.

#include "review/ReflectionReminder.h"
#include "ReviewDoubles.h"
#include "core/PreferenceKeys.h"
#include "design/buttons/StyledButton.h"
#include "platform/PreferenceStore.h"
#include "platform/Preferences.h"
#include "review/ReflectionReminderView.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

using namespace kavri;
using namespace kavri::test;
using namespace std::chrono_literals;

namespace {

// Runs a ReflectionReminder on a manual clock with recording toasts, a settable working day and an
// in-memory preference store. Scheduling turns the working day's end and the events' ends into one
// armed moment; when the clock reaches it, the reminder checks whether a toast may show, and an
// answer or the auto-close then marks the day as dealt with. These marks live in the process-wide
// preferences, so a case that wants a fresh day installs a new store. Times are built in UTC on
// one fixed day, and the last cases exercise the toast's view by itself.
QDateTime at(int h, int m, int s = 0) {
    return QDateTime(QDate(2026, 3, 10), QTime(h, m, s), QTimeZone::utc());
}

class ReflectionReminderTest : public ::testing::Test {
protected:
    // The store and the analytics clients are process-wide, so both are replaced before the
    // reminder is created and can read or report anything.
    ReflectionReminderTest() {
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
        setAnalyticsClients({analytics, nullptr, nullptr, nullptr});
        workDay->end = at(17, 0);
        // The toast's content is a bare widget without buttons, so the cases give the answers by
        // calling the reminder directly.
        reminder = ReflectionReminder::create({toasts, workDay, i18n, events, clock, [this] { ++menuOpened; },
                                               [](ReflectionReminderActions) { return new QWidget; }});
    }
    // Detaches the recorder and drops the stored marks, so that neither reaches the next test in
    // the same process.
    ~ReflectionReminderTest() override {
        setAnalyticsClients({});
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
    }
    // Arming is finished by queued work, so shouldExecuteAt is read only after it has run.
    void schedule(std::vector<EventEnd> ends = {}) {
        reminder->scheduleReminder(ends);
        clock->runPending();
    }

    // Held in local time while the cases write UTC. QDateTime compares instants, so the two match
    // on a machine in any zone.
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(at(9, 0).toLocalTime());
    std::shared_ptr<RecordingToasts> toasts = std::make_shared<RecordingToasts>(clock);
    std::shared_ptr<SettableWorkDay> workDay = std::make_shared<SettableWorkDay>();
    std::shared_ptr<ZoneInternationalizing> i18n = std::make_shared<ZoneInternationalizing>();
    std::shared_ptr<FetchedFlag> events = std::make_shared<FetchedFlag>();
    std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
    // Created in the constructor's body, once the doubles declared above it exist.
    std::shared_ptr<ReflectionReminder> reminder;
    int menuOpened = 0;
};

TEST_F(ReflectionReminderTest, MomentIsTheLatestEndOfRemainingTimedEvents) {
    const QDateTime now = at(9, 0);
    struct Case {
        const char* why;
        std::vector<EventEnd> events;
        QDateTime expected;
    };
    // The moment is the later of the working day's end and the last end among timed events not yet
    // over at 09:00. An end at 16:00 therefore leaves 17:00, and one at 18:00 replaces it.
    const std::vector<Case> cases{
        {"no events: the working day's end", {}, at(17, 0)},
        {"an earlier meeting does not move it", {{false, at(16, 0)}}, at(17, 0)},
        {"a later meeting moves it", {{false, at(18, 0)}}, at(18, 0)},
        {"an all-day event never moves it", {{true, at(23, 59)}}, at(17, 0)},
        {"a meeting that ended never moves it", {{false, at(8, 30)}}, at(17, 0)},
        // An event without an end between two others: sorting with an order that is not strict
        // weak would leave the 17:30 event last and fire during the 18:00 meeting.
        {"an event without an end is ignored",
         {{false, at(18, 0)}, {false, std::nullopt}, {false, at(17, 30)}},
         at(18, 0)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReflectionReminder::reminderMoment(at(17, 0), c.events, now), c.expected) << c.why;
    // Without an end of the working day there is no moment at all, rather than some default time.
    EXPECT_FALSE(ReflectionReminder::reminderMoment(std::nullopt, {}, now));
}

TEST_F(ReflectionReminderTest, ArmsForTheMomentAndShowsTheToastThen) {
    // The meeting ends after the working day's 17:00, so 17:30 is armed. The clock then stops one
    // second short, to show that the toast is not early.
    schedule({{false, at(17, 30)}});
    EXPECT_EQ(reminder->shouldExecuteAt(), at(17, 30));
    clock->advanceTo(at(17, 29, 59));
    EXPECT_EQ(toasts->shows, 0);
    clock->advanceTo(at(17, 30));
    EXPECT_EQ(toasts->shows, 1);
    // The task ran; the same moment arms nothing again.
    schedule({{false, at(17, 30)}});
    clock->advance(1h);
    EXPECT_EQ(toasts->shows, 1);
}

TEST_F(ReflectionReminderTest, NothingIsArmedFromNineInTheEveningOrWithoutAWorkingDay) {
    schedule();
    ASSERT_TRUE(reminder->shouldExecuteAt());
    // A moment too late in the evening does more than fail to arm: it also takes back the 17:00
    // already armed, or the toast would show by 22:00.
    schedule({{false, at(21, 15)}});
    EXPECT_FALSE(reminder->shouldExecuteAt()) << "a moment at 21:15 cancels the armed one";
    clock->advanceTo(at(22, 0));
    EXPECT_EQ(toasts->shows, 0);

    schedule();
    workDay->end.reset();
    schedule();
    EXPECT_FALSE(reminder->shouldExecuteAt());
}

TEST_F(ReflectionReminderTest, StartingAfterTheWorkingDayShowsAtOnce) {
    clock->advanceTo(at(18, 0));
    schedule();
    // The moment itself, 17:00, is past, so the present time is armed in its place.
    EXPECT_EQ(reminder->shouldExecuteAt(), at(18, 0));
    clock->runPending();
    // A timer due now still needs the clock to move; one millisecond is enough.
    clock->advance(1ms);
    EXPECT_EQ(toasts->shows, 1);
}

TEST_F(ReflectionReminderTest, EachTestStopsTheToast) {
    struct Case {
        const char* why;
        std::function<void()> arrange;
    };
    const std::vector<Case> cases{
        {"another toast is up", [this] { toasts->current = 99; }},
        {"no working intervals today", [this] { workDay->intervals = std::vector<Interval>{}; }},
        {"reflected today",
         [] { Preferences::set(PreferenceKeys::summaryViewReflectedLastTime, std::optional(at(12, 0))); }},
        {"reminders switched off",
         [] { Preferences::set(PreferenceKeys::reflectionNotificationEnabled, false); }},
        {"events never fetched", [this] { events->fetched = false; }},
        {"dealt with today",
         [] { Preferences::set(PreferenceKeys::reflectionNotificationShownAt, std::optional(at(8, 0))); }},
    };
    for (const auto& c : cases) {
        // Each round starts with every condition for a toast met, so that the one thing the case
        // arranges is what stops it.
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
        toasts->current = 0;
        toasts->shows = 0;
        workDay->intervals = std::vector<Interval>{Interval{}};
        events->fetched = true;
        c.arrange();
        // Called directly, without arming: the conditions are tested when the toast is about to
        // show, so a change made after scheduling still counts.
        reminder->showReminderToast();
        EXPECT_EQ(toasts->shows, 0) << c.why;
    }
    // Yesterday's marks do not count.
    Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
    toasts->current = 0;
    Preferences::set(PreferenceKeys::reflectionNotificationShownAt, std::optional(at(8, 0).addDays(-1)));
    Preferences::set(PreferenceKeys::summaryViewReflectedLastTime, std::optional(at(20, 0).addDays(-1)));
    // That a toast shows here also proves the starting state above allows one; otherwise the cases
    // could pass for an unrelated reason.
    reminder->showReminderToast();
    EXPECT_EQ(toasts->shows, 1);
}

TEST_F(ReflectionReminderTest, ReflectAndIgnoreDealWithTheDay) {
    for (bool reflect : {true, false}) {
        // The first answer marks the day, and with that mark the second round would get no toast
        // to answer.
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
        reminder->setReflecting(false);
        toasts->current = 0;
        reminder->showReminderToast();
        ASSERT_TRUE(toasts->shown());
        // Both answers close the toast and mark the day; only Reflect sets reflecting and opens
        // the menu, which is why the menu count is 1 after two rounds.
        reflect ? reminder->reflectClicked() : reminder->ignoreTodayClicked();
        EXPECT_FALSE(toasts->shown());
        EXPECT_EQ(reminder->reflecting(), reflect);
        EXPECT_TRUE(Preferences::get(PreferenceKeys::reflectionNotificationShownAt));
        const int shows = toasts->shows;
        reminder->showReminderToast();
        EXPECT_EQ(toasts->shows, shows) << "no second toast that day";
    }
    EXPECT_EQ(menuOpened, 1);
    EXPECT_EQ(analytics->names(), (std::vector<QString>{"reflectionReminderReflectOnYourDayClicked",
                                                        "reflectionReminderIgnoreClicked"}));
}

TEST_F(ReflectionReminderTest, LaterShowsAgainAndTheFirstAutoCloseLeavesTheDayOpen) {
    clock->advanceTo(at(17, 0));
    reminder->showReminderToast();
    clock->advanceTo(at(17, 2));
    // Answered at 17:02, so the toast is due again at 17:32, while the first toast's ten minutes
    // run out at 17:10. That must not mark the day, or the second showing would be stopped.
    reminder->laterIn30MinClicked();
    EXPECT_FALSE(toasts->shown());
    clock->advanceTo(at(17, 10));
    EXPECT_FALSE(Preferences::get(PreferenceKeys::reflectionNotificationShownAt)) << "re-show pending";
    clock->advanceTo(at(17, 32));
    EXPECT_EQ(toasts->shows, 2);
    clock->advanceTo(at(17, 42));
    EXPECT_FALSE(toasts->shown());
    // Ten minutes after the 17:32 showing nobody has answered and no later showing is pending, so
    // this auto-close does mark the day.
    EXPECT_EQ(Preferences::get(PreferenceKeys::reflectionNotificationShownAt), at(17, 42));

    // Clears the mark just set, so a third toast can show and its one-hour answer can be timed.
    Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
    reminder->showReminderToast();
    reminder->laterIn1HourClicked();
    clock->advance(59min);
    EXPECT_EQ(toasts->shows, 3);
    clock->advance(1min);
    EXPECT_EQ(toasts->shows, 4);
}

// A moment already past is armed for "now": the events published again while the answer "later"
// is pending (the poll, each popover opening) neither arm nor show the toast before its own timer.
TEST_F(ReflectionReminderTest, LaterHoldsWhenTheMomentIsAlreadyPast) {
    const auto answerLaterAndPoll = [this](const std::vector<EventEnd>& events) {
        const int shows = toasts->shows;
        reminder->laterIn30MinClicked();
        // Five polls of five minutes cover 25 of the 30 minutes. The extra millisecond after each
        // lets a reminder wrongly armed for now go off, so it would be counted.
        for (int poll = 0; poll < 5; ++poll) {
            clock->advance(5min);
            schedule(events);
            clock->advance(1ms);
        }
        EXPECT_EQ(toasts->shows, shows) << "nothing before the later timer";
        // Together with the five polls this makes 30 minutes and 5 milliseconds, just past the
        // later timer.
        clock->advance(5min);
        EXPECT_EQ(toasts->shows, shows + 1) << "its own timer shows it";
    };
    // A meeting that ran past the working day: once it ended, the moment is the day's end, past.
    const std::vector<EventEnd> meeting{{false, at(17, 30)}};
    schedule(meeting);
    clock->advanceTo(at(17, 30));
    ASSERT_EQ(toasts->shows, 1);
    answerLaterAndPoll(meeting);

    // Started after the working day (a fresh process: nothing stored, no toast up).
    clock->advanceTo(at(18, 30));
    // The toast shown again at 18:00 closed itself at 18:10 and marked the day, so without a new
    // store the second reminder would stay silent.
    Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
    toasts->current = 0;
    reminder = ReflectionReminder::create({toasts, workDay, i18n, events, clock, nullptr,
                                           [](ReflectionReminderActions) { return new QWidget; }});
    schedule();
    clock->advance(1ms);
    // The count runs on through both parts: 17:30, 18:00 and now 18:30.
    ASSERT_EQ(toasts->shows, 3);
    answerLaterAndPoll({});
}

TEST_F(ReflectionReminderTest, AutoCloseClosesOnlyItsOwnToast) {
    reminder->showReminderToast();
    clock->advance(5min);
    // A meeting reminder replaces the reflection toast.
    toasts->showMeetingReminder(nullptr, {}, {}, {});
    // Taken after the replacement, so it names the meeting's toast. The reflection toast's ten
    // minutes end below with this one still up, and the auto-close must recognise that it is not
    // its own.
    const ToastIdentity meeting = toasts->current;
    clock->advance(5min);
    EXPECT_TRUE(toasts->isShown(meeting));
}

TEST_F(ReflectionReminderTest, ASuspendAcrossTheDeadlineShowsOnWake) {
    schedule();
    clock->advanceTo(at(16, 0));
    // The clock goes from 16:00 to 18:00 asleep, past the 17:00 moment, which therefore has to be
    // met by wall-clock time and not by time spent running.
    clock->sleep(2h);
    EXPECT_EQ(toasts->shows, 1);
    // The auto-close counts running time only.
    clock->sleep(20min);
    EXPECT_TRUE(toasts->shown());
    // The 20 minutes asleep used up none of the toast's ten minutes, so it takes a full 600
    // seconds awake to close it.
    clock->advance(600s);
    EXPECT_FALSE(toasts->shown());
}

TEST_F(ReflectionReminderTest, AZoneChangeArmsForTheNewEndOfTheWorkingDay) {
    schedule();
    ASSERT_EQ(reminder->shouldExecuteAt(), at(17, 0));
    // The same working hours an hour earlier in the new zone.
    workDay->end = at(16, 0);
    // Nothing calls schedule after this: the reminder itself listens for the zone and arms again.
    // The new end is set beforehand because arming reads it.
    i18n->change(QTimeZone("Europe/Stockholm"));
    clock->runPending();
    EXPECT_EQ(reminder->shouldExecuteAt(), at(16, 0));
    clock->advanceTo(at(16, 0));
    EXPECT_EQ(toasts->shows, 1);
    // 20:30 UTC is 21:30 in Stockholm: too late.
    workDay->end = at(20, 30);
    schedule();
    EXPECT_FALSE(reminder->shouldExecuteAt());
}

// Reflecting shows the summary whatever else holds. Otherwise the working day must be over, and
// the summary neither closed nor reflected on today.
TEST_F(ReflectionReminderTest, ShouldShowSummary) {
    EXPECT_FALSE(reminder->shouldShowSummary());
    reminder->setReflecting(true);
    EXPECT_TRUE(reminder->shouldShowSummary());
    reminder->setReflecting(false);
    workDay->over = true;
    EXPECT_TRUE(reminder->shouldShowSummary());
    Preferences::set(PreferenceKeys::summaryViewClosedLastTime, std::optional(at(8, 0)));
    EXPECT_FALSE(reminder->shouldShowSummary());
    EXPECT_TRUE(reminder->closedToday());
    // Closed today, yet shown again: choosing to reflect outranks the earlier closing.
    reminder->setReflecting(true);
    EXPECT_TRUE(reminder->shouldShowSummary());
    reminder->setReflecting(false);
    // Moving the closing to yesterday takes it out of play, so the false below can come only from
    // the reflection.
    Preferences::set(PreferenceKeys::summaryViewClosedLastTime, std::optional(at(8, 0).addDays(-1)));
    Preferences::set(PreferenceKeys::summaryViewReflectedLastTime, std::optional(at(8, 0)));
    EXPECT_FALSE(reminder->shouldShowSummary());
    EXPECT_TRUE(reminder->reflectedToday());
}

TEST_F(ReflectionReminderTest, ToastViewRunsItsAnswersFromTheLaterMenu) {
    int later30 = 0, reflect = 0;
    // Only Reflect and the 30-minute answer are wired, being the two that this case triggers.
    ReflectionReminderView view({nullptr, [&] { ++reflect; }, [&] { ++later30; }, nullptr});
    view.show();
    view.reflectButton()->click();
    EXPECT_EQ(reflect, 1);
    view.laterButton()->click();
    ASSERT_TRUE(view.showLaterPopup());
    EXPECT_EQ(analytics->names().back(), "reflectionReminderLaterClicked");
    // The release is sent straight to the menu's first row, inside its corner, so the choice does
    // not depend on where the popup opened on the screen.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view.laterMenu()->row(0), &release);
    EXPECT_EQ(later30, 1);
}

// The two buttons stand apart as on every toast, and the chevron after "Later" is part of its
// button: nothing is drawn beside the button, and a click on the chevron opens the menu.
TEST_F(ReflectionReminderTest, ToastButtonsStandApartAndTheChevronOpensTheLaterMenu) {
    ReflectionReminderView view({});
    view.show();
    // Lets the layout settle before the geometry is read.
    QCoreApplication::processEvents();
    const QRect reflect = view.reflectButton()->geometry();
    const QRect later = view.laterButton()->geometry();
    // QRect::right() is the last pixel inside, hence the extra 1: with Reflect ending at pixel 99
    // and Later starting at 108, eight pixels lie between them.
    EXPECT_EQ(later.left() - reflect.right() - 1, toastButtonGap);
    EXPECT_EQ(view.childAt(later.right() + 2, later.center().y()), nullptr) << "nothing beside the button";
    const QFontMetrics metrics(view.laterButton()->labelFont());
    EXPECT_GE(view.laterButton()->labelRect().width(),
              metrics.horizontalAdvance(view.laterButton()->text()) + 4 + 8)
        << "the button holds the text and the chevron after it";
    // Three pixels in from the label's right edge, at half height: past the text, where the
    // chevron is drawn, and still inside the button.
    const QPoint chevron(view.laterButton()->labelRect().right() - 3, view.laterButton()->height() / 2);
    QTest::mouseClick(view.laterButton(), Qt::LeftButton, Qt::NoModifier, chevron);
    EXPECT_TRUE(view.showLaterPopup());
}

} // namespace
