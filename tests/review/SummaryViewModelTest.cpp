// The summary card's state: totals and their texts, the day's entry fetched and sent, and the
// statistics link, over services that answer when the test says.

#include "review/SummaryViewModel.h"
#include "ReviewDoubles.h"
#include "core/DateConverter.h"
#include "core/PreferenceKeys.h"
#include "platform/PreferenceStore.h"
#include "platform/Preferences.h"
#include "support/RecordingMailComposer.h"
#include "support/RecordingUrlOpener.h"

#include <gtest/gtest.h>

using namespace kavri;
using namespace kavri::test;

namespace {

// The tests use this for any failed answer and check only the reaction to a failure, not the code
// it carries.
const NetworkingError failure{APIErrorCode::userNotFound};

// Counts the two calls apart, because building a card may ask for a refresh only if the day
// changed, while the statistics click asks for a real fetch.
class HeldDailySummary final : public DailySummaryOperating {
public:
    CurrentValueSubject<std::optional<DateDailySummary>> held{std::nullopt};
    int fetches = 0, refreshes = 0;
    const CurrentValueSubject<std::optional<DateDailySummary>>& dateDailySummaryPipeline() const override {
        return held;
    }
    void refreshIfDayChanged() override { ++refreshes; }
    void fetchDailySummary() override { ++fetches; }
};

// Records what the view model asks for and leaves the answers to the test. Mood fetches get a
// subject each, so overlapping ones can be answered in any order; sends, the weekly summary and
// the statistics link have one subject each, which a test replaces when it wants to answer a new
// request.
class AnsweringServices final : public SummaryServicing, public MoodTrackingServicing, public MetaServicing {
public:
    PassthroughSubject<WeeklySummaryResponse, NetworkingError> weekly;
    std::vector<PassthroughSubject<TrackMoodRequest, NetworkingError>> fetches;
    // Filled in the same call as `fetches`, so the same index in both gives a request's day and
    // the subject that answers it.
    std::vector<QString> fetchedDays;
    PassthroughSubject<EmptyResponse, NetworkingError> sent;
    std::vector<TrackMoodRequest> sentBodies;
    PassthroughSubject<WebAppLinkResponse, NetworkingError> link;

    Publisher<DailySummaryResponse, NetworkingError> dailySummary() override { return {}; }
    Publisher<WeeklySummaryResponse, NetworkingError> weeklySummary() override { return weekly.publisher(); }
    Publisher<EmptyResponse, NetworkingError> dailyMood(const TrackMoodRequest& request) override {
        sentBodies.push_back(request);
        return sent.publisher();
    }
    Publisher<TrackMoodRequest, NetworkingError> fetchDayMood(const QString& day) override {
        fetchedDays.push_back(day);
        fetches.emplace_back();
        return fetches.back().publisher();
    }
    Publisher<EmptyResponse, NetworkingError> versioning() override { return {}; }
    Publisher<WebAppLinkResponse, NetworkingError> webAppLink(WebAppPages) override {
        return link.publisher();
    }
    Publisher<EmptyResponse, NetworkingError> registerPushToken(const QString&) override { return {}; }
};

class JustSent final : public ReflectionJustSentHandling {
public:
    int count = 0;
    void reflectionJustSent() override { ++count; }
};

// Starts out reflecting, so a successful send can be seen to turn the flag off.
class Reflecting final : public ReflectionReminding {
public:
    CurrentValueSubject<bool> flag{true};
    bool reflecting() const override { return flag.value(); }
    void setReflecting(bool r) override { flag.send(r); }
    Publisher<bool> reflectingPublisher() const override { return flag.publisher(); }
    bool shouldShowSummary() const override { return flag.value(); }
    bool reflectedToday() const override { return false; }
    bool closedToday() const override { return false; }
    void scheduleReminder(const std::vector<AnyEventPtr>&) override {}
};

DurationSummary minutes(qint64 m) {
    return {std::nullopt, m};
}

// Each test gets its own services, clock and draft. The models made within one test share them,
// which is what lets a second model stand for the next card of the same day.
class SummaryViewModelTest : public ::testing::Test {
protected:
    SummaryViewModelTest() {
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
        // The session is open before the draft is created, so a test can end it later by writing
        // false, and the draft sees that as a change.
        Preferences::set(PreferenceKeys::loggedIn, true);
        draft = std::make_shared<ReflectionDraft>(); // listens to the store set just above
        setAnalyticsClients({analytics, nullptr, nullptr, nullptr});
        // Stockholm is one hour ahead of UTC on 10 March, so the clock's 23:30 reads as 00:30 on
        // the 11th. That is why the tests expect 2026-03-11: a day taken from UTC would give the
        // 10th.
        i18n->zone = QTimeZone("Europe/Stockholm");
    }
    ~SummaryViewModelTest() override {
        setAnalyticsClients({});
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
    }
    // The caller owns the model, so a test can close a card by letting the model go out of scope.
    // What the next model finds then comes from the shared draft and services.
    std::unique_ptr<SummaryViewModel> make(SummaryVariation variation = SummaryVariation::daily) {
        return std::make_unique<SummaryViewModel>(
            variation,
            SummaryViewModel::Dependencies{operatorHeld, services, std::make_shared<DateConverter>(i18n),
                                           services, mail, services, reminder, justSent, opener, i18n,
                                           nullptr, clock, "help@example.com", draft});
    }

    // 23:30 UTC is already the next day in Stockholm.
    std::shared_ptr<ManualClock> clock =
        std::make_shared<ManualClock>(QDateTime(QDate(2026, 3, 10), QTime(23, 30), QTimeZone::utc()));
    std::shared_ptr<ZoneInternationalizing> i18n = std::make_shared<ZoneInternationalizing>();
    std::shared_ptr<HeldDailySummary> operatorHeld = std::make_shared<HeldDailySummary>();
    std::shared_ptr<AnsweringServices> services = std::make_shared<AnsweringServices>();
    std::shared_ptr<RecordingMailComposer> mail = std::make_shared<RecordingMailComposer>();
    std::shared_ptr<RecordingUrlOpener> opener = std::make_shared<RecordingUrlOpener>();
    std::shared_ptr<Reflecting> reminder = std::make_shared<Reflecting>();
    std::shared_ptr<JustSent> justSent = std::make_shared<JustSent>();
    // Left null here, unlike its neighbours, because it must not be built before the constructor
    // has put the new store in place.
    std::shared_ptr<ReflectionDraft> draft;
    std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
};

TEST_F(SummaryViewModelTest, DailyTotalsFollowTheHeldSummaryAndWeeklyOnlyItsOwnRequest) {
    // The summary is held before the model exists, so the model has to take up the current value
    // when it is built and not wait for the next one.
    operatorHeld->held.send(
        DateDailySummary{clock->now(), {"d", "c", std::nullopt, minutes(0), minutes(90)}});
    auto daily = make();
    EXPECT_EQ(operatorHeld->fetches, 0) << "the day's figures are held once for every card";
    EXPECT_EQ(operatorHeld->refreshes, 1) << "asked for again only on another day";
    // Durations arrive in minutes and are kept in seconds: 90 × 60 = 5400, and further down 600 ×
    // 60 = 36000.
    EXPECT_EQ(daily->totalMeetingDuration(), 5400) << "the held figures";
    EXPECT_EQ(daily->meetingDurationText(), "1h 30m");
    EXPECT_EQ(daily->focusDurationText(), "0m");

    auto weekly = make(SummaryVariation::weekly);
    EXPECT_EQ(weekly->totalMeetingDuration(), 0) << "not from the daily summary";
    services->weekly.send({"w", "c", minutes(600), minutes(1500)});
    EXPECT_EQ(weekly->totalFocusDuration(), 36000);
    EXPECT_EQ(weekly->meetingDurationText(), "1d 1h");
    EXPECT_EQ(SummaryViewModel::summaryTitle(true, SummaryVariation::weekly),
              SummaryViewModel::summaryTitle(true, SummaryVariation::daily));
}

TEST_F(SummaryViewModelTest, SendingBuildsTheBodyAndReportsTheOutcome) {
    auto vm = make();
    vm->setSelectedMood(Mood::neutral);
    vm->setReflectionInput("Calm day.");
    vm->reflectionSendClicked();
    EXPECT_EQ(vm->reflectionInputState(), ReflectionInputState::loading);
    ASSERT_EQ(services->sentBodies.size(), 1u);
    // The leading 0 is the neutral mood's value in the body; other tests here pair -1 with bad and
    // 1 with good. The analytics event below gives the same mood as "2", so the two scales must
    // not be mixed up.
    EXPECT_EQ(services->sentBodies[0],
              (TrackMoodRequest{0, "2026-03-11", QString("Calm day."), Mood::neutral}))
        << "the day in the user's zone";
    EXPECT_EQ(analytics->events.back().second.value("value"), "2");
    // A completion without a value is enough to count as success. Only then is the day marked, the
    // handler told and the reflecting flag turned off.
    services->sent.sendCompletion(Completion<NetworkingError>::finished());
    EXPECT_EQ(vm->reflectionInputState(), ReflectionInputState::sent);
    EXPECT_EQ(Preferences::get(PreferenceKeys::summaryViewReflectedLastTime), clock->now());
    EXPECT_EQ(justSent->count, 1);
    EXPECT_FALSE(reminder->reflecting());

    // Without a mood, and a failure: the text and the state for another attempt stay.
    auto second = make();
    second->setReflectionInput("Try again");
    // The first send has completed the old subject. The new one has to be in place before the
    // click, because dailyMood hands out its publisher during that call.
    services->sent = {};
    second->reflectionSendClicked();
    EXPECT_EQ(analytics->events.back().second.value("moodSymbol"), "");
    EXPECT_EQ(analytics->events.back().second.value("value"), "");
    EXPECT_FALSE(services->sentBodies.back().mood);
    services->sent.sendCompletion(Completion<NetworkingError>::failure(failure));
    EXPECT_EQ(second->reflectionInputState(), ReflectionInputState::error);
    EXPECT_EQ(second->reflectionInput(), "Try again");
    EXPECT_EQ(justSent->count, 1);
    second->contactTeamClicked();
    ASSERT_EQ(mail->mails.size(), 1u);
    EXPECT_EQ(mail->mails[0].recipients, QStringList{"help@example.com"});
}

TEST_F(SummaryViewModelTest, AFetchedEntryFillsTheCardAndMarksTheDay) {
    auto vm = make();
    vm->fetchDayMood();
    EXPECT_EQ(vm->reflectionInputState(), ReflectionInputState::fetching);
    EXPECT_EQ(services->fetchedDays.back(), "2026-03-11");
    // The entry has neither text nor mood, so the card leaves the fetching state but the day isn't
    // marked as reflected. The next answer has a mood, and that alone is enough to mark it.
    services->fetches.back().send({std::nullopt, "2026-03-11", std::nullopt, std::nullopt});
    EXPECT_EQ(vm->reflectionInputState(), ReflectionInputState::undetermined);
    EXPECT_FALSE(Preferences::get(PreferenceKeys::summaryViewReflectedLastTime)) << "an empty entry";
    vm->fetchDayMood();
    services->fetches.back().send({1, "2026-03-11", std::nullopt, Mood::good});
    EXPECT_EQ(vm->selectedMood(), Mood::good);
    EXPECT_EQ(Preferences::get(PreferenceKeys::summaryViewReflectedLastTime), clock->now());
}

// Typed text is never lost to a fetch of today's entry.
TEST_F(SummaryViewModelTest, TypedTextIsNeverLost) {
    {
        auto vm = make();
        vm->setReflectionInputState(ReflectionInputState::editing);
        vm->setReflectionInput("Half a thought");
        vm->fetchDayMood();
        services->fetches.back().sendCompletion(Completion<NetworkingError>::failure(failure));
        EXPECT_EQ(vm->reflectionInput(), "Half a thought") << "a failed fetch keeps the text";
        EXPECT_EQ(vm->reflectionInputState(), ReflectionInputState::editing);
    }
    {
        // The draft still holds the text of the block above, so this model starts with it; the
        // text typed below replaces it.
        auto vm = make();
        vm->fetchDayMood();
        vm->setReflectionInputState(ReflectionInputState::editing);
        vm->setReflectionInput("Typed while it loaded");
        services->fetches.back().send({-1, "2026-03-11", QString("Earlier entry"), Mood::bad});
        EXPECT_EQ(vm->reflectionInput(), "Typed while it loaded") << "a late answer does not overwrite";
        EXPECT_EQ(vm->reflectionInputState(), ReflectionInputState::editing);
    }
    {
        draft->clear(); // the text typed above is no part of this card
        auto vm = make();
        // The blocks above have already made fetches, so the requests are counted from here.
        const std::size_t first = services->fetches.size();
        vm->fetchDayMood();
        vm->fetchDayMood();
        ASSERT_EQ(services->fetches.size(), first + 1) << "the same day's entry is asked once";
        // Midnight while it is out: the new day's entry is asked, and only its answer counts.
        clock->advance(std::chrono::hours(24));
        vm->fetchDayMood();
        ASSERT_EQ(services->fetches.size(), first + 2);
        // The answers come in reverse: the new day's first, then the old one's. If the late one
        // were accepted, the text would end as "Yesterday".
        services->fetches[first + 1].send({std::nullopt, "2026-03-12", QString("Entry"), std::nullopt});
        services->fetches[first].send({std::nullopt, "2026-03-11", QString("Yesterday"), std::nullopt});
        // The second fetch began while the state was already `fetching`. Had it remembered that as
        // the state to go back to, the card would stay there after the answer; it has to return to
        // what was there before the first fetch.
        EXPECT_EQ(vm->reflectionInputState(), ReflectionInputState::undetermined)
            << "overlapping fetches restore the first one's state";
        EXPECT_EQ(vm->reflectionInput(), "Entry");
    }
}

TEST_F(SummaryViewModelTest, AFetchedEntryFillsOnlyTheFieldTheUserDidNotTouch) {
    auto vm = make();
    vm->fetchDayMood();
    vm->setSelectedMood(Mood::good);
    services->fetches.back().send({-1, "2026-03-11", QString("Stored text"), Mood::bad});
    EXPECT_EQ(vm->selectedMood(), Mood::good) << "the mood picked while it loaded";
    EXPECT_EQ(vm->reflectionInput(), "Stored text") << "the stored text still loads";
    vm->reflectionSendClicked();
    // The body joins the two sources: the picked mood with its value 1, and the stored text the
    // user never touched.
    EXPECT_EQ(services->sentBodies.back(),
              (TrackMoodRequest{1, "2026-03-11", QString("Stored text"), Mood::good}));
}

TEST_F(SummaryViewModelTest, AFetchDuringASendKeepsTheUnsentText) {
    auto vm = make();
    vm->setReflectionInputState(ReflectionInputState::editing);
    vm->setReflectionInput("Not sent yet");
    vm->reflectionSendClicked();
    vm->fetchDayMood(); // the card was built again while the send was out
    // The send fails before the fetch answers. The fetch began while the state was `loading`, so
    // its answer must not restore that state over the error, nor put the older text over the
    // unsent one.
    services->sent.sendCompletion(Completion<NetworkingError>::failure(failure));
    services->fetches.back().send({0, "2026-03-11", QString("Older entry"), Mood::neutral});
    EXPECT_EQ(vm->reflectionInputState(), ReflectionInputState::error);
    EXPECT_EQ(vm->reflectionInput(), "Not sent yet");
    EXPECT_EQ(vm->selectedMood(), Mood::neutral) << "no mood was picked: the stored one fills it";

    // A send that succeeds before the fetch answers is newer than that answer.
    services->sent = {};
    vm->setReflectionInput("Sent now");
    vm->reflectionSendClicked();
    vm->fetchDayMood();
    services->sent.sendCompletion(Completion<NetworkingError>::finished());
    services->fetches.back().send({0, "2026-03-11", QString("Older entry"), Mood::neutral});
    EXPECT_EQ(vm->reflectionInput(), "Sent now");
}

TEST_F(SummaryViewModelTest, UnsentTextAndMoodComeBackInTheNextCardOfTheSameDay) {
    {
        // The end of this block destroys the model, as closing the card would. The text and the
        // mood live on in the draft, which the fixture holds.
        auto vm = make();
        vm->setSelectedMood(Mood::bad);
        vm->setReflectionInputState(ReflectionInputState::editing);
        vm->setReflectionInput("Typed before the card closed");
    }
    auto again = make();
    EXPECT_EQ(again->reflectionInput(), "Typed before the card closed");
    EXPECT_EQ(again->selectedMood(), Mood::bad);
    EXPECT_EQ(again->reflectionInputState(), ReflectionInputState::editing);
    again->fetchDayMood();
    services->fetches.back().send({1, "2026-03-11", QString("Stored"), Mood::good});
    EXPECT_EQ(again->reflectionInput(), "Typed before the card closed") << "the draft wins over the fetch";

    // A sent entry is no draft any more; a draft is not offered on another day.
    again->reflectionSendClicked();
    services->sent.sendCompletion(Completion<NetworkingError>::finished());
    EXPECT_FALSE(draft->forDay("2026-03-11"));
    // The state of the sent card isn't carried over: with no draft left, a new model starts
    // undetermined. The next line writes a new draft through a model that is gone at the end of
    // its statement.
    EXPECT_EQ(make()->reflectionInputState(), ReflectionInputState::undetermined);
    make()->setReflectionInput("Late");
    clock->advance(std::chrono::hours(24));
    EXPECT_EQ(make()->reflectionInput(), "");
}

TEST_F(SummaryViewModelTest, AnUnsentDraftIsNotOfferedToTheNextAccount) {
    {
        auto vm = make();
        vm->setSelectedMood(Mood::bad);
        vm->setReflectionInputState(ReflectionInputState::editing);
        vm->setReflectionInput("The previous account's words");
    }
    // The draft reacts to the preference itself, so no sign-out code has to clear it. The clock
    // stays where it is, which means only the ended session can explain the empty card below.
    Preferences::set(PreferenceKeys::loggedIn, false); // the session ends, however it ended
    Preferences::set(PreferenceKeys::loggedIn, true);  // another account signs in the same day
    auto next = make();
    EXPECT_EQ(next->reflectionInput(), "");
    EXPECT_FALSE(next->selectedMood().has_value());
    EXPECT_FALSE(draft->forDay("2026-03-11"));
}

TEST_F(SummaryViewModelTest, StatisticsLinkNeverReachesAnalytics) {
    auto vm = make();
    // The text can't be opened as a link, so the click ends in a failure event. That is the case
    // where the link, with its token, could slip into the logged properties, so the loop below
    // looks through the values of each recorded event.
    const QString signedLink = "not a url ?token=s3cr3t-signed";
    const int fetchesBefore = operatorHeld->fetches;
    vm->seeMoreStatsClicked();
    // The click also has the day's figures fetched anew. The count is compared with the one before
    // the click, so fetches made while building the model wouldn't disturb it.
    EXPECT_EQ(operatorHeld->fetches, fetchesBefore + 1);
    services->link.send({signedLink});
    ASSERT_EQ(analytics->names().back(), "seeMoreStatsClickFailed");
    for (const auto& [name, properties] : analytics->events)
        for (const auto& value : properties)
            EXPECT_FALSE(value.contains("s3cr3t")) << name.toStdString();
    EXPECT_TRUE(opener->opened.empty());

    // A new subject is put in place before the second click, so this answer goes to the second
    // request only. A proper link is then handed to the opener once.
    services->link = {};
    vm->seeMoreStatsClicked();
    services->link.send({"https://app.example.com/profile/stats?token=abc"});
    ASSERT_EQ(opener->opened.size(), 1u);
}

TEST(DailyTips, FiftyEntriesOfTheirForm) {
    const auto& tips = dailyTips();
    ASSERT_EQ(tips.size(), 50u);
    for (std::size_t i = 0; i < tips.size(); ++i) {
        EXPECT_GE(tips[i].size(), 59) << i;
        EXPECT_LE(tips[i].size(), 163) << i;
        // The position decides the form: entries 0 to 19 are plain tips without a blank line, and
        // 20 to 49 are quotations with a blank line in them. A new plain tip therefore can't
        // simply be added at the end, and the count of 50 has to be kept in step.
        EXPECT_EQ(tips[i].contains("\n\n"), i >= 20) << "quotations end with their author: " << i;
    }
}

} // namespace
