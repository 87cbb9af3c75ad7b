// The focus suggestions on the events kit's manual clock: when the daily suggestion is due,
// the window it stores, the schedule writers, the belated tour and the blocker colour.

#include "focus/FocusSuggestionRepository.h"
#include "../calendar/fakes/EventTestKit.h"
#include "core/PreferenceKeys.h"
#include "platform/PreferenceStore.h"
#include "platform/Preferences.h"

#include <gtest/gtest.h>

using namespace kavri;
using namespace kavri::test;
using namespace std::chrono_literals;

namespace {

// A working day under way whose only variable is timeLeft, in seconds. Exactly 3600 still counts
// as an hour left and 3599 does not, which the boundary rows below depend on.
class HourLeft final : public WorkDayOperating {
public:
    std::optional<std::vector<Interval>> todayIntervals() const override { return std::nullopt; }
    bool isWorkDayStarted() const override { return true; }
    bool isWorkDayOver() const override { return false; }
    double workDayTimeLeft() const override { return timeLeft; }
    std::optional<QDateTime> workDayEndDate() const override { return std::nullopt; }
    bool isWorkWeekOver() const override { return false; }
    bool hasHourLeftInInterval() const override { return timeLeft >= 3600; }
    std::optional<QDateTime> dateToday(const QString&) const override { return std::nullopt; }
    double timeLeft = 7200;
};

class FocusSuggestionRepositoryTest : public ::testing::Test {
protected:
    // The store is put in place before make(), because the repository reads and writes
    // preferences; otherwise it would work on whatever store was set before.
    void SetUp() override {
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
        make();
    }

    // Also serves as a restart: a second call builds a new repository over the same preferences,
    // clock and profile subject.
    void make() {
        repository = FocusSuggestionRepository::make(
            {workDay, profile.publisher(), [] { return QTimeZone::utc(); }, world.clock});
    }

    double now() const { return double(world.now().toSecsSinceEpoch()); }
    // Events last 30 minutes. A negative offset gives one already running: -600 began ten minutes
    // ago and ends in 1200 s.
    AnyEventPtr eventIn(qint64 seconds) {
        return world.make(withTimes(eventRecord(), world.at(seconds), world.at(seconds + 1800)));
    }
    const FocusSuggestion& suggestion() const { return repository->focusSuggestionSubject().value(); }
    DailyFocusSuggestion stored() const { return Preferences::get(PreferenceKeys::dailyFocusSuggestion); }
    void store(const DailyFocusSuggestion& record) {
        Preferences::set(PreferenceKeys::dailyFocusSuggestion, record);
    }

    // The repository is declared last and so destroyed first, while the clock, the working day and
    // the profile subject it was given still exist.
    EventWorld world;
    std::shared_ptr<HourLeft> workDay = std::make_shared<HourLeft>();
    CurrentValueSubject<std::optional<UserProfile>> profile{std::nullopt};
    std::shared_ptr<FocusSuggestionRepository> repository;
};

TEST_F(FocusSuggestionRepositoryTest, DailySuggestionFollowsWorkingHoursNextEventAndSchedule) {
    struct Case {
        const char* name;
        double timeLeft;
        std::optional<qint64> eventIn;
        DailyFocusSuggestion record; // times relative to now
        bool due;
    };
    // In the window rows the end is last shown plus duration: -100 + 100 is now and still open,
    // whatever the next show says, while -101 + 100 is a second past and closed. Once closed, the
    // next show must lie strictly in the past: 0 is not yet due, -1 is.
    const std::vector<Case> cases{
        {"fresh, two hours left, no event", 7200, std::nullopt, {}, true},
        {"interval ends in 3599 s", 3599, std::nullopt, {}, false},
        {"interval ends in 3600 s", 3600, std::nullopt, {}, true},
        {"event in 3599 s", 7200, 3599, {}, false},
        {"event in 3600 s", 7200, 3600, {}, true},
        {"event running", 7200, -600, {}, false},
        {"open window, next show a day ahead", 7200, std::nullopt, {-100, 86400, 100, 0}, true},
        {"window just closed, next show now", 7200, std::nullopt, {-101, 0, 100, 0}, false},
        {"window closed, next show a second ago", 7200, std::nullopt, {-101, -1, 100, 0}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        workDay->timeLeft = c.timeLeft;
        const double t = now();
        // The two moments are shifted to the clock's present; the duration is a length and stays
        // as given.
        store({t + c.record.lastShownTime, t + c.record.nextTimeToShow, c.record.showDuration, 0});
        // Sent last, because a new next event recomputes the suggestion and that must see this
        // row's time left and record.
        repository->nextEventPipeline().send(c.eventIn ? eventIn(*c.eventIn) : nullptr);
        EXPECT_EQ(suggestion().showDailyFocus, c.due);
    }
}

TEST_F(FocusSuggestionRepositoryTest, ShownCardStoresItsWindowOnce) {
    struct Case {
        std::optional<qint64> eventIn;
        double timeLeft;
        double window;
    };
    // The window runs to the next event, 7200 s, but at most four hours, so 18000 becomes 14400.
    // With no event it lasts the working time left, 9000.
    for (const auto& c :
         std::vector<Case>{{7200, 20000, 7200}, {18000, 20000, 14400}, {std::nullopt, 9000, 9000}}) {
        // An empty record closes the previous row's window; left open, it would stay and this
        // row's would not be stored.
        store({});
        workDay->timeLeft = c.timeLeft;
        repository->nextEventPipeline().send(c.eventIn ? eventIn(*c.eventIn) : nullptr);
        repository->openDailySuggestionWindow();
        EXPECT_EQ(stored(), (DailyFocusSuggestion{now(), now() + 86400, c.window, 0}));
    }
    // One minute into the last row's 9000 s window, a second call must not move its beginning.
    world.clock->advance(60s);
    repository->openDailySuggestionWindow();
    EXPECT_EQ(stored().lastShownTime, now() - 60) << "an open window stays";
}

TEST_F(FocusSuggestionRepositoryTest, ScheduleWritersStoreTheirMomentsAndCounts) {
    const double t = 1'700'000'000;
    store({t - 500, 0, 300, 0});
    // A dismissal sets the duration to 0, which ends the open window, and keeps the last shown
    // time. The first one waits seven days and stores count 1, the second thirty days and count 2.
    FocusSuggestionRepository::dismissDailyFocusSuggestion(t);
    EXPECT_EQ(stored(), (DailyFocusSuggestion{t - 500, t + 604800, 0, 1}));
    FocusSuggestionRepository::dismissDailyFocusSuggestion(t);
    EXPECT_EQ(stored(), (DailyFocusSuggestion{t - 500, t + 2592000, 0, 2}));
    // Postponing waits one day and leaves the count at 2, so it does not lengthen later delays.
    FocusSuggestionRepository::postponeDailyFocusSuggestion(t);
    EXPECT_EQ(stored(), (DailyFocusSuggestion{t - 500, t + 86400, 0, 2}));
    // The count is put back to 0 first: rescheduling then waits one day and, unlike a dismissal,
    // leaves the count unchanged.
    store({t, 0, 300, 0});
    FocusSuggestionRepository::rescheduleDailyFocusSuggestion(t);
    EXPECT_EQ(stored(), (DailyFocusSuggestion{t, t + 86400, 0, 0}));
    EXPECT_EQ(suggestion().dailyFocusSuggestion, stored()) << "every write recomputes";
}

TEST_F(FocusSuggestionRepositoryTest, BelatedTourCountsTwoDaysFromAStoredDate) {
    Preferences::set(PreferenceKeys::focusBelatedTourUserInteracted, true);
    // Computes with the interaction flag now set; the tour is still held back, as its stored date
    // is not two days old.
    repository->nextEventPipeline().send(nullptr);
    EXPECT_TRUE(suggestion().showDailyFocus);
    EXPECT_FALSE(suggestion().showBelatedFocusTour);
    const QVariant first = Preferences::store().value(PreferenceKeys::focusBelatedAppInstalledDate.name());
    ASSERT_TRUE(first.isValid()) << "the date is stored when first read";

    // A restart keeps the date: two days later the tour is due.
    repository.reset();
    // The clock moves only while no repository exists, so the new one can know the date from the
    // store alone. Exactly 48 hours is already enough.
    world.clock->advance(48h);
    make();
    EXPECT_TRUE(suggestion().showBelatedFocusTour);

    Preferences::set(PreferenceKeys::focusBelatedFocusNeverUsed, false);
    repository->nextEventPipeline().send(nullptr); // the flags are read at the next computation
    EXPECT_FALSE(suggestion().showBelatedFocusTour);
}

TEST_F(FocusSuggestionRepositoryTest, CalendarColourComesFromTheBlockerCalendar) {
    UserProfile user;
    // The settings are optional and must be filled before the next line reaches through them.
    user.settings = SettingsResponse{};
    user.settings->focusEventCalendar = FocusEventCalendarSettings{"cs-1", QStringLiteral("#7C5CFF")};
    profile.send(user);
    EXPECT_EQ(suggestion().focusCalendarColor, "#7C5CFF");
    // The calendar stays set and only its colour goes; the suggestion must drop the old colour
    // rather than keep the last one known.
    user.settings->focusEventCalendar->cgColor.reset();
    profile.send(user);
    EXPECT_FALSE(suggestion().focusCalendarColor);
}

TEST_F(FocusSuggestionRepositoryTest, StoredScheduleKeepsItsFieldOrder) {
    store({1700000000, 1700086400.5, 3600, 2});
    // Compares the stored text as a whole, so a changed field order or number format fails here:
    // whole seconds are written without a fraction, and the half second keeps its .5.
    EXPECT_EQ(Preferences::store().value("dailyFocusSuggestion").toString(),
              R"({"lastShownTime":1700000000,"nextTimeToShow":1700086400.5,"showDuration":3600,)"
              R"("postponeCount":2})");
    EXPECT_EQ(stored(), (DailyFocusSuggestion{1700000000, 1700086400.5, 3600, 2}));
}

} // namespace
