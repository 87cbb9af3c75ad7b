// The suggestion cards' models on the events kit's manual clock with a scripted session owner:
// the lengths they start, their analytics, the running-session rule, dismissals, and a failed
// start that gives the buttons back.

#include "../calendar/fakes/EventTestKit.h"
#include "core/PreferenceKeys.h"
#include "focus/FocusSuggestionRepository.h"
#include "focus/FocusSuggestionViewModels.h"
#include "platform/PreferenceStore.h"
#include "platform/Preferences.h"
#include "support/InertFocusSessions.h"

#include <gtest/gtest.h>

using namespace kavri;
using namespace kavri::test;
using namespace std::chrono_literals;

namespace {

// Records each start and lets the test succeed or fail it the way the repository does.
class ScriptedSessions final : public InertFocusSessions {
public:
    // A start that was taken. The outcome callback is kept so the test can answer it later through
    // succeed() or fail(); of the frames only the number is kept.
    struct Start {
        QString goal;
        qint64 minutes;
        size_t frames;
        std::function<void(FocusStartOutcome)> outcome;
    };
    void startFocusSession(const QString& goal, qint64 minutes, const std::vector<FocusTimeFrame>& frames,
                           std::function<void(FocusStartOutcome)> outcome) override {
        // A session that shows first, then one start at a time, as the repository takes them.
        if (session_.value()) {
            outcome(FocusStartOutcome::sessionShows);
            return;
        }
        // A start whose answer is still being looked for refuses the next one as unanswered, one
        // still on its way refuses it as busy. Neither refusal is recorded.
        if (startState_.value() != FocusStartState::none) {
            outcome(startState_.value() == FocusStartState::unanswered ? FocusStartOutcome::unanswered
                                                                       : FocusStartOutcome::busy);
            return;
        }
        // Only a start that was taken gets here, so starts.size() counts accepted starts, not
        // calls.
        starts.push_back({goal, minutes, frames.size(), std::move(outcome)});
        startState_.send(FocusStartState::onItsWay);
        inProgress_.send(true);
    }
    // Answers the latest start, so one must have been recorded: back() on an empty vector is
    // undefined. The session and states change before the callback runs, so the callback already
    // sees the session. It stays until session_reset(), and until then each further start is
    // answered sessionShows.
    void succeed() {
        startState_.send(FocusStartState::none);
        inProgress_.send(false);
        session_.send(ProfileActiveFocusSession{});
        starts.back().outcome(FocusStartOutcome::started);
    }
    // A late failure leaves the state at unanswered, which keeps refusing new starts until
    // readBacksOver(); a plain one returns it to none, and the next start is taken at once.
    void fail(bool late = false) {
        startState_.send(late ? FocusStartState::unanswered : FocusStartState::none);
        inProgress_.send(false);
        starts.back().outcome(late ? FocusStartOutcome::unanswered : FocusStartOutcome::failed);
    }
    void readBacksOver() { startState_.send(FocusStartState::none); }
    // Puts a session in place without any start, as when it was begun elsewhere; the recorded
    // starts stay as they are.
    void run() { session_.send(ProfileActiveFocusSession{}); }
    void session_reset() { session_.send(std::nullopt); }
    std::vector<Start> starts;
};

// Hands the cards two subjects the tests write directly, so a card sees exactly the suggestion
// sent and no repository computes one.
class Suggestions final : public FocusSuggestionRegistering {
public:
    const CurrentValueSubject<AnyEventPtr>& nextEventPipeline() const override { return next; }
    const CurrentValueSubject<FocusSuggestion>& focusSuggestionSubject() const override { return value; }
    CurrentValueSubject<AnyEventPtr> next{nullptr};
    CurrentValueSubject<FocusSuggestion> value{FocusSuggestion{}};
};

// A working day that has started and is not over, with fixed answers except timeLeft. That is in
// seconds: 100 * 60 gives a 100-minute focus in the daily card's test.
class WorkDayLeft final : public WorkDayOperating {
public:
    std::optional<std::vector<Interval>> todayIntervals() const override { return std::nullopt; }
    bool isWorkDayStarted() const override { return true; }
    bool isWorkDayOver() const override { return false; }
    double workDayTimeLeft() const override { return timeLeft; }
    std::optional<QDateTime> workDayEndDate() const override { return std::nullopt; }
    bool isWorkWeekOver() const override { return false; }
    bool hasHourLeftInInterval() const override { return true; }
    std::optional<QDateTime> dateToday(const QString&) const override { return std::nullopt; }
    double timeLeft = 0;
};

class FocusSuggestionCardsTest : public ::testing::Test {
protected:
    // A new in-memory store for each test, so a schedule or count written by one test does not
    // reach the next.
    void SetUp() override { Preferences::setStore(std::make_shared<MemoryPreferenceStore>()); }

    FocusSuggestionCardModel::Dependencies dependencies() {
        return {sessions, world.clock, [this](const QString& e, const AnalyticsProperties& p) {
                    logged.push_back({e, p});
                }};
    }
    // The last source only counts its calls in windows. It writes no schedule, so a record read
    // back after willAppear() holds no stored window.
    std::unique_ptr<FocusDailySuggestionViewModel> daily() {
        return std::make_unique<FocusDailySuggestionViewModel>(
            dependencies(),
            FocusDailySuggestionViewModel::Sources{workDay, suggestions, [this] { ++windows; }});
    }
    AnyEventPtr startingIn(qint64 seconds) {
        return world.make(withTimes(eventRecord(), world.at(seconds), world.at(seconds + 1800)));
    }
    // Whole seconds as a double, to compare directly with the moments kept in the preferences.
    double now() const { return double(world.now().toSecsSinceEpoch()); }

    EventWorld world;
    std::shared_ptr<ScriptedSessions> sessions = std::make_shared<ScriptedSessions>();
    std::shared_ptr<Suggestions> suggestions = std::make_shared<Suggestions>();
    std::shared_ptr<WorkDayLeft> workDay = std::make_shared<WorkDayLeft>();
    std::vector<std::pair<QString, AnalyticsProperties>> logged;
    int windows = 0;
};

TEST_F(FocusSuggestionCardsTest, EventCardFocusesUntilTheEventEnds) {
    FocusSuggestionViewModel card(dependencies());
    // 119 s is one second short of the two minutes a focus needs, and a missing end date is turned
    // away just the same, without a logged event.
    card.startFocus("Write", world.now().addSecs(119));
    card.startFocus("Write", std::nullopt);
    EXPECT_TRUE(sessions->starts.empty()) << "under two minutes nothing happens";
    EXPECT_TRUE(logged.empty());

    // 5 * 3600 s is 18000 s, or 300 minutes, passed on in full; the daily card cuts the same
    // distance to 240.
    card.startFocus("Write", world.now().addSecs(5 * 3600));
    card.startFocus("Write", world.now().addSecs(5 * 3600)); // a second press while starting
    ASSERT_EQ(sessions->starts.size(), 1u);
    EXPECT_EQ(sessions->starts[0].goal, "Write");
    EXPECT_EQ(sessions->starts[0].minutes, 300) << "no four-hour limit";
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].first, "focusSuggestionFocusStarted");
    EXPECT_EQ(logged[0].second.value("currentGoal"), "Write");
    EXPECT_EQ(logged[0].second.value("totalDuration"), "300");
    EXPECT_TRUE(card.requestInProgress());
    sessions->succeed();
    world.clock->runPending();
    EXPECT_FALSE(card.requestInProgress());
    EXPECT_FALSE(card.startFailed());
}

TEST_F(FocusSuggestionCardsTest, DailyCardLengthsAndRunningSession) {
    // Without minutes the row expects no start at all.
    struct Case {
        std::optional<qint64> eventIn;
        double timeLeft;
        std::optional<qint64> minutes;
    };
    // An event 5400 s away gives 90 minutes, and one 18000 s away gives 240, not 300. With no
    // event the working time left decides: 6000 s gives 100 minutes, and 0 gives no start.
    const std::vector<Case> cases{
        {90 * 60, 0, 90}, {5 * 3600, 0, 240}, {std::nullopt, 100 * 60, 100}, {std::nullopt, 0, std::nullopt}};
    for (const auto& c : cases) {
        sessions->starts.clear();
        FocusSuggestion value;
        value.nextEvent = c.eventIn ? startingIn(*c.eventIn) : nullptr;
        suggestions->value.send(value);
        workDay->timeLeft = c.timeLeft;
        auto card = daily();
        card->startDailyFocus();
        if (!c.minutes) {
            EXPECT_TRUE(sessions->starts.empty());
            continue;
        }
        ASSERT_EQ(sessions->starts.size(), 1u);
        EXPECT_EQ(sessions->starts[0].minutes, *c.minutes);
        EXPECT_EQ(sessions->starts[0].goal, "");
        sessions->succeed();
        // The manual clock has not moved since the press, so the next show is exactly one day,
        // 86400 s, after it.
        EXPECT_EQ(Preferences::get(PreferenceKeys::dailyFocusSuggestion).nextTimeToShow, now() + 86400)
            << "rescheduled after a start";
        // Without this the next row's start would be answered sessionShows and never recorded.
        sessions->session_reset();
    }
    EXPECT_EQ(logged.back().first, "focusSuggestionDailyFocusStarted");
    EXPECT_EQ(logged.back().second.value("currentGoal"), "");

    // With a session already running: no request, the flag clears, the suggestion moves on.
    Preferences::set(PreferenceKeys::dailyFocusSuggestion, DailyFocusSuggestion{0, 0, 0, 1});
    // The session runs before the card is made and pressed, so the scripted owner would refuse a
    // request in any case; the checks below are that none is recorded and that the flag does not
    // stay set.
    sessions->run();
    workDay->timeLeft = 3600;
    suggestions->value.send(FocusSuggestion{});
    auto card = daily();
    sessions->starts.clear();
    card->startDailyFocus();
    EXPECT_TRUE(sessions->starts.empty());
    EXPECT_FALSE(card->requestInProgress());
    // The record stored above has a postpone count of 1, which moves the next show seven days
    // ahead, 604800 s, rather than the one day seen after the starts in the rows.
    EXPECT_EQ(Preferences::get(PreferenceKeys::dailyFocusSuggestion).nextTimeToShow, now() + 604800);
}

TEST_F(FocusSuggestionCardsTest, FailedStartGivesTheButtonsBack) {
    FocusSuggestionViewModel card(dependencies());
    card.startFocus("Write", world.now().addSecs(1800));
    ASSERT_TRUE(card.requestInProgress());
    sessions->fail();
    world.clock->runPending();
    EXPECT_FALSE(card.requestInProgress());
    EXPECT_TRUE(card.startFailed());
    EXPECT_FALSE(card.startUnconfirmed()) << "refused: nothing started";
    // The owner's state is back at none after a plain failure, so this press is taken as the
    // second start, and it clears the failure shown for the first.
    card.startFocus("Write", world.now().addSecs(1800));
    EXPECT_EQ(sessions->starts.size(), 2u);
    EXPECT_FALSE(card.startFailed());

    // No answer in time: the card says the session may have started; a new try is not taken while
    // the back-end is read for it, and goes once it is no longer.
    sessions->fail(true);
    world.clock->runPending();
    EXPECT_TRUE(card.startUnconfirmed());
    // The owner is still at unanswered, so the count stays at 2. The card must keep its
    // unconfirmed notice and must not be left with a request in progress that nobody will answer.
    card.startFocus("Write", world.now().addSecs(1800));
    EXPECT_EQ(sessions->starts.size(), 2u);
    EXPECT_TRUE(card.startUnconfirmed());
    EXPECT_FALSE(card.requestInProgress());
    // Brings the state back to none without calling an outcome; the next press is then the third
    // recorded start and takes the unconfirmed notice away.
    sessions->readBacksOver();
    card.startFocus("Write", world.now().addSecs(1800));
    EXPECT_EQ(sessions->starts.size(), 3u);
    EXPECT_FALSE(card.startUnconfirmed());
}

// A start on its way from elsewhere (the hot key, the panel) shows on the card, whose focus button
// takes nothing meanwhile: no request, no event logged. Once that start is answered the offer
// stands again.
TEST_F(FocusSuggestionCardsTest, AnotherStartOnItsWayShowsOnTheCardAndItsClickSendsNothing) {
    workDay->timeLeft = 3600;
    auto card = daily();
    FocusSuggestionViewModel eventCard(dependencies());
    EXPECT_FALSE(card->startOnItsWay());
    // Goes straight to the session owner, past both cards, so the one recorded start belongs to
    // neither and its outcome reaches only the empty callback.
    sessions->startFocusSession(QStringLiteral("From the key"), 25, {}, [](FocusStartOutcome) {});
    EXPECT_TRUE(card->startOnItsWay());
    EXPECT_TRUE(eventCard.startOnItsWay());
    card->startDailyFocus();
    eventCard.startFocus("Write", world.now().addSecs(1800));
    EXPECT_EQ(sessions->starts.size(), 1u);
    EXPECT_TRUE(logged.empty());
    EXPECT_FALSE(card->requestInProgress()) << "not this card's start";

    // Answers the outside start. The cards learn of it through the shared start state alone, so
    // they are free again but have no failure of their own to show.
    sessions->fail();
    EXPECT_FALSE(card->startOnItsWay());
    EXPECT_FALSE(card->startFailed()) << "another's failure";
    card->startDailyFocus();
    EXPECT_EQ(sessions->starts.size(), 2u);
    EXPECT_TRUE(card->startOnItsWay()) << "its own start shows the same way";
}

TEST_F(FocusSuggestionCardsTest, DismissalsStoreTheirMomentsAndCounts) {
    FocusSuggestionViewModel card(dependencies());
    // The count stored before the press picks the delay: 0 gives one day, 1 gives seven days, 2
    // gives thirty. The press then stores the count one higher, so 2 becomes 3.
    for (const auto& [count, delay] : {std::pair{0, 86400}, std::pair{1, 604800}, std::pair{2, 2592000}}) {
        Preferences::set(PreferenceKeys::suggestFocusPostponedCount, qint64(count));
        card.dismissSuggestion();
        EXPECT_EQ(Preferences::get(PreferenceKeys::focusSuggestionRemainingTime), now() + delay);
        EXPECT_EQ(Preferences::get(PreferenceKeys::suggestFocusPostponedCount), count + 1);
    }
    auto dailyCard = daily();
    dailyCard->willAppear();
    EXPECT_EQ(windows, 1);
    dailyCard->dismiss();
    // The daily card's first dismissal already waits seven days, where the event card's waits one.
    // Last shown time and duration are 0 because the counting window source stored nothing.
    EXPECT_EQ(Preferences::get(PreferenceKeys::dailyFocusSuggestion),
              (DailyFocusSuggestion{0, now() + 604800, 0, 1}));
    EXPECT_EQ(logged.back().first, "focusSuggestionDailyDismissClicked");
    // The entry before last is the event card's third dismissal, so showing the daily card in
    // between has logged nothing.
    EXPECT_EQ(logged[logged.size() - 2].first, "focusSuggestionDismissClicked");
}

TEST_F(FocusSuggestionCardsTest, DailyCardFollowsTheBlockerColour) {
    FocusSuggestion value;
    value.focusCalendarColor = QStringLiteral("#7C5CFF");
    suggestions->value.send(value);
    auto card = daily();
    EXPECT_EQ(card->calendarColor(), "#7C5CFF");
    // Sent while the card exists: it must follow the subject rather than keep the colour it was
    // made with, and a suggestion without a colour clears it.
    suggestions->value.send(FocusSuggestion{});
    EXPECT_FALSE(card->calendarColor());
}

} // namespace
