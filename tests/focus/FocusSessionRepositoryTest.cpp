// The session repository against the local back-end: what goes on the wire, the countdown on
// a manual clock, sounds, do-not-disturb and the analytics events.

#include "focus/FocusSessionRepository.h"
#include "FocusDoubles.h"
#include "account/UserProfilePreference.h"
#include "api/PipelineFixture.h"
#include "core/Iso8601.h"
#include "core/PreferenceKeys.h"
#include "focus/FocusService.h"
#include "platform/PreferenceStore.h"
#include "platform/Preferences.h"
#include "support/FocusStartOutcomes.h"

#include <QJsonDocument>

#include <algorithm>

using namespace kavri;
using namespace std::chrono_literals;

namespace {

// Parses a recorded request's body. QJsonDocument yields an empty object when the body is empty or
// is not a JSON object, so comparing the result with QJsonObject() accepts both a missing body and
// "{}".
QJsonObject bodyOf(const backend::RecordedRequest& request) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(request.body)).object();
}

// Two kinds of time run side by side in these tests. The countdown and the waits between tries
// move only when a test advances the manual clock, while the back-end's answers arrive in real
// time and are awaited with waitUntil. A test therefore advances the clock, waits for the answer,
// and only then advances further; otherwise the clock would run ahead of work that an answer has
// yet to set up.
class FocusSessionRepositoryTest : public test::PipelineTest {
protected:
    // The order matters. The empty store goes in first, so that no stored profile or flag reaches
    // this test from an earlier one. The repository comes last, because it looks at the stored
    // profile when it is built. The wall clock starts at real UTC time because the back-end stamps
    // its sessions with real time, and the seconds left are measured against that stamp.
    void SetUp() override {
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
        test::PipelineTest::SetUp();
        clock->setWallClock(QDateTime::currentDateTimeUtc());
        signIn();
        // The analytics callback writes into the fixture through its captured pointer, and
        // TearDown drops this reference to the repository before the base fixture is torn down.
        // The last value is the host name that appears as "via kavri.example" in the chat status.
        repository = std::make_shared<FocusSessionRepository>(FocusSessionRepository::Dependencies{
            clock, std::make_shared<FocusService>(service), dnd, sound,
            [this](const QString& event) { analytics << event; }, QStringLiteral("kavri.example")});
        // Subscribing delivers nothing by itself while no session runs, and neither does the call
        // below. A test without a session can therefore compare the whole list of published
        // seconds.
        times = repository->timePipeline().sink([this](qint64 seconds) { published.push_back(seconds); });
        // As while the menu's running card is on screen: a tick every second.
        repository->setSecondsShown(true);
    }

    void TearDown() override {
        repository.reset();
        test::PipelineTest::TearDown();
    }

    // Works only because a start or a resume raises the in-progress flag before the call returns;
    // otherwise the wait would end at once. The end sent after a run-out never raises the flag, so
    // tests of that path count analytics events or requests instead.
    bool settled() {
        return test::waitUntil([this] { return !repository->requestInProgressSubject().value(); });
    }

    // Returns once the back-end has accepted the start, so the session can be read right after it.
    // A failed ASSERT here leaves only this helper, not the calling test. Starting while a session
    // is held is not taken, so callers must end the earlier one first.
    void start(const QString& goal, qint64 minutes, std::vector<FocusTimeFrame> frames = {}) {
        bool succeeded = false;
        repository->startFocusSession(goal, minutes, frames,
                                      kavri::test::whenStarted([&] { succeeded = true; }));
        ASSERT_TRUE(test::waitUntil([&] { return succeeded; }));
        clock->runPending();
    }

    // One tick, then the answer of whatever request it sent.
    void tick() {
        clock->advance(1s);
        ASSERT_TRUE(settled());
        clock->runPending();
    }

    // Shared with the repository, so a test can read what was recorded at any moment. The restart
    // test hands the same two doubles to a second repository.
    std::shared_ptr<test::RecordingDNDHelper> dnd = std::make_shared<test::RecordingDNDHelper>();
    std::shared_ptr<test::RecordingSound> sound = std::make_shared<test::RecordingSound>();
    QStringList analytics;
    std::vector<qint64> published;
    std::shared_ptr<FocusSessionRepository> repository;
    AnyCancellable times;
};

TEST_F(FocusSessionRepositoryTest, StartSendsThePlanPlaysTheStartSoundAndBlocksTheCalendar) {
    // Set to true beforehand so that the false checked below can only come from the start.
    Preferences::set(PreferenceKeys::focusBelatedFocusNeverUsed, true);
    const auto frames = makeFocusTimeFrames(1, 25, 5, true);
    start(QStringLiteral("Write the report"), 30, frames);

    const auto starts = requestsTo("/focus/start");
    ASSERT_EQ(starts.size(), 1u);
    // The whole body is compared, so an extra field would fail the test too. The 30 minutes go out
    // as 30 * 60 = 1800 seconds, and the time frames are not sent: they stay in the repository,
    // which publishes them through its own subject.
    EXPECT_EQ(bodyOf(starts[0]),
              (QJsonObject{{"goal", "Write the report"},
                           {"durationInSeconds", 1800},
                           {"slack", QJsonObject{{"status", "in focus mode (via kavri.example)"},
                                                 {"emoji", ":umbrella:"},
                                                 {"snoozeNotifications", true}}}}));
    const auto session = repository->currentFocusSessionSubject().value();
    ASSERT_TRUE(session);
    EXPECT_EQ(session->goal, QStringLiteral("Write the report"));
    EXPECT_EQ(repository->timeRemaining(), 1800);
    EXPECT_EQ(repository->focusTimeFramesSubject().value(), frames);
    EXPECT_EQ(sound->played, QStringList{"startdong"});
    EXPECT_FALSE(Preferences::get(PreferenceKeys::focusBelatedFocusNeverUsed));
    EXPECT_TRUE(analytics.isEmpty()) << "a successful start logs nothing";

    // The back-end keeps a blocker event for the session in the day.
    bool blocked = false;
    for (const auto& value : backend.calendar().events()) {
        const QJsonObject event = value.toObject();
        // The id carried by the session is the only link to its calendar event. The start time
        // must match as text, so the session has to keep the back-end's stamp unchanged.
        if (event.value("eventIdentifier").toString() == session->focusBlockerEventId.value_or(QString())) {
            blocked = event.value("notes").toString().contains("#focustime");
            EXPECT_EQ(event.value("startDate").toString(), session->startTime);
        }
    }
    EXPECT_TRUE(blocked);
}

// The goal appears in the status only when sharing is explicitly true and the goal is not empty.
// An unset sharing option counts as no, whereas an unset pause option counts as yes, so a profile
// without either setting keeps the goal private and snoozes notifications.
TEST_F(FocusSessionRepositoryTest, ChatStatusFollowsTheProfileSettings) {
    struct Case {
        QString goal;
        std::optional<bool> shareGoal;
        std::optional<bool> pauseNotifications;
        QString status;
        bool snooze;
    };
    const std::vector<Case> cases{
        {"Plan", true, false, "Focusing on: Plan (via kavri.example)", false},
        {"", true, true, "in focus mode (via kavri.example)", true}, // an empty goal is not shared
        {"Plan", std::nullopt, std::nullopt, "in focus mode (via kavri.example)", true},
    };
    for (const auto& c : cases) {
        UserProfile profile;
        profile.settings = SettingsResponse{};
        profile.settings->slack_shareFocusGoalInStatus = c.shareGoal;
        profile.settings->slack_pauseNotificationsInFocus = c.pauseNotifications;
        // Written before each start on the same repository, which shows that the settings are read
        // at every start and not kept from construction.
        Preferences::set(PreferenceKeys::userProfile, std::optional<UserProfile>(profile));
        // Without this, at(0) below would keep finding the first case's start request.
        backend.requests().clear();
        start(c.goal, 25);
        const QJsonObject slack = bodyOf(requestsTo("/focus/start").at(0)).value("slack").toObject();
        EXPECT_EQ(slack.value("status").toString(), c.status) << c.goal.toStdString();
        EXPECT_EQ(slack.value("snoozeNotifications").toBool(), c.snooze) << c.goal.toStdString();
        EXPECT_EQ(bodyOf(requestsTo("/focus/start").at(0)).value("goal").toString(), c.goal);
        // A session shows: no start is taken until it ends.
        bool stopped = false;
        // The first argument tells a stop (true) from a pause (false). A pause would keep the
        // session, and the next case's start would not be taken.
        repository->endFocusSession(
            true, [&] { stopped = true; }, [] {});
        ASSERT_TRUE(test::waitUntil([&] { return stopped; }));
    }
}

TEST_F(FocusSessionRepositoryTest, FailedStartOnlyClearsTheInFlightFlag) {
    backend.respondNext(1, 500, {}, "/focus/start");
    std::vector<bool> inFlight;
    // The subject hands its current value to a new subscriber, which explains the leading false in
    // the expected list. The subscription lasts as long as this local, and it is declared after
    // the vector it writes to, so it is destroyed first.
    auto watch = repository->requestInProgressSubject().sink([&](bool v) { inFlight.push_back(v); });
    bool succeeded = false;
    repository->startFocusSession("Plan", 25, {}, kavri::test::whenStarted([&] { succeeded = true; }));
    ASSERT_TRUE(settled());
    EXPECT_EQ(inFlight, (std::vector<bool>{false, true, false}));
    EXPECT_FALSE(succeeded);
    EXPECT_FALSE(repository->currentFocusSessionSubject().value());
    EXPECT_EQ(analytics, QStringList{"focusEventStartFailed"});
}

// The planned end is the end: the session ends here and the desktop speaks again at once, and the
// end is sent until the back-end takes it, with growing waits between the tries.
TEST_F(FocusSessionRepositoryTest, ARunOutEndsTheSessionHereAtOnceAndTellsTheBackEndUntilItTakesIt) {
    int endedAtBackEnd = 0;
    repository->setEndedAtBackEnd([&] { ++endedAtBackEnd; });
    start("Plan", 1);
    published.clear();
    // A one-minute session publishes 59 down to 0 over these 60 ticks. Reaching zero does not end
    // it: the run-out is handled one second later, which is why no end has been sent yet and why
    // the measured length below is 61 seconds, not 60.
    for (int i = 0; i < 60; ++i)
        clock->advance(1s);
    ASSERT_EQ(published.size(), 60u);
    EXPECT_EQ(published.front(), 59);
    EXPECT_EQ(published.back(), 0);
    EXPECT_TRUE(requestsTo("/focus/end").empty());

    // The back-end refuses the end for the next two minutes.
    backend.respondNext(5, 503, {}, "/focus/end");
    clock->advance(1s);
    EXPECT_FALSE(repository->currentFocusSessionSubject().value()) << "ended here without waiting";
    EXPECT_EQ(dnd->switches, (QStringList{"on", "off"}));
    EXPECT_TRUE(repository->focusRecentlyFinished().value());
    EXPECT_EQ(repository->timeRemaining(), 0);
    EXPECT_TRUE(repository->focusTimeFramesSubject().value().empty());
    EXPECT_NEAR(repository->lastFocusSession()->durationInSeconds, 61, 1) << "measured from the start";
    EXPECT_FALSE(repository->requestInProgressSubject().value()) << "the menu stays usable";

    // Each answered end logs exactly one event, failed or ended, and a successful start logs none,
    // so the size of the list is the number of answers so far. The first try must be answered
    // before the clock moves on.
    const auto answered = [&] { return std::size_t(analytics.size()); };
    ASSERT_TRUE(test::waitUntil([&] { return answered() == 1; }));
    std::size_t tries = 1;
    // 15 s, then 30 s apart: three tries in the first minute, never one a second.
    for (const auto wait : {15s, 30s, 30s, 30s, 30s}) {
        clock->advance(wait - 1s);
        // The condition is never true, so this simply lets 50 ms of real time pass. A request sent
        // too early would then have time to reach the back-end and be counted.
        test::waitUntil([] { return false; }, 50ms);
        EXPECT_EQ(requestsTo("/focus/end").size(), tries) << "nothing before the wait is over";
        clock->advance(1s);
        ++tries;
        ASSERT_TRUE(test::waitUntil([&] { return answered() == tries; }));
    }
    EXPECT_EQ(requestsTo("/focus/end").size(), 6u);
    EXPECT_EQ(analytics.back(), "focusEventEnded");
    EXPECT_EQ(analytics.count("focusEventEndFailed"), 5);
    EXPECT_FALSE(backend.state().focusSession().has_value());
    EXPECT_EQ(endedAtBackEnd, 1) << "the day's list learns the blocker's end once the back-end has it";

    // Far longer than any wait between tries, so a timer left running after the accepted end would
    // show up as a seventh request.
    clock->advance(10min);
    test::waitUntil([] { return false; }, 50ms);
    EXPECT_EQ(requestsTo("/focus/end").size(), 6u) << "taken: no more tries";
    EXPECT_EQ(sound->played, (QStringList{"startdong", "success_chime"}));
    EXPECT_EQ(dnd->switches, (QStringList{"on", "off"}));
}

// The back-end still holds the session whose end it has not taken: a new session replaces it
// there, and no end sent for the old one may end the new one.
TEST_F(FocusSessionRepositoryTest, ANewSessionIsNotEndedByTheEndOwedForTheLastOne) {
    start("Plan", 1);
    for (int i = 0; i < 60; ++i)
        clock->advance(1s);
    const QString first = repository->currentFocusSessionSubject().value()->id;
    backend.respondNext(1, 503, {}, "/focus/end");
    clock->advance(1s);
    // The single event is the refused end. From here a further try is due after 15 seconds, and
    // the new session has to cancel it.
    ASSERT_TRUE(test::waitUntil([&] { return analytics.size() == 1; }));

    // The back-end stamps its sessions with its own time, which this clock left behind.
    clock->setWallClock(QDateTime::currentDateTimeUtc());
    start("Plan", 1);
    EXPECT_NE(repository->currentFocusSessionSubject().value()->id, first);
    // Stays inside the new session's minute but passes both the 15 second and the 45 second mark
    // at which the old end would have been tried again.
    clock->advance(50s);
    test::waitUntil([] { return false; }, 50ms);
    EXPECT_EQ(requestsTo("/focus/end").size(), 1u) << "the end owed went with the old session";
    ASSERT_TRUE(backend.state().focusSession().has_value());

    // A start asked for while an end is on its way goes after its answer.
    backend.delayNext(1, 300ms, "/focus/end");
    // Together with the 50 seconds above this makes 61, so the second session runs out and its end
    // is sent. The delay keeps that end unanswered while the next start is requested. Sent without
    // waiting, the start could be overtaken by the end, which names no session and would close the
    // new one.
    clock->advance(11s);
    ASSERT_FALSE(repository->currentFocusSessionSubject().value());
    clock->setWallClock(QDateTime::currentDateTimeUtc());
    start("Next", 25);
    const auto session = repository->currentFocusSessionSubject().value();
    ASSERT_TRUE(session);
    ASSERT_TRUE(backend.state().focusSession().has_value()) << "the end came after the start";
    EXPECT_EQ(backend.state().focusSession()->value("id").toString(), session->id);
    EXPECT_EQ(requestsTo("/focus/end").size(), 2u);
}

TEST_F(FocusSessionRepositoryTest, PauseEndsAtTheBackEndAndResumeStartsWithTheSecondsLeft) {
    start("Plan", 25);
    // 25 minutes are 1500 seconds, so 100 ticks leave 1400. This is the value that the pause must
    // hold and that the resume must send as its length.
    for (int i = 0; i < 100; ++i)
        clock->advance(1s);
    const auto session = repository->currentFocusSessionSubject().value();
    int endedAtBackEnd = 0;
    repository->setEndedAtBackEnd([&] { ++endedAtBackEnd; });

    bool paused = false;
    repository->endFocusSession(
        false, [&] { paused = true; }, [] {});
    ASSERT_TRUE(test::waitUntil([&] { return paused; }));
    EXPECT_TRUE(repository->timerPausedSubject().value());
    // The end carries no session id or any other field, so the back-end ends whatever session it
    // holds. That is why the order of starts and ends on the wire matters.
    EXPECT_EQ(bodyOf(requestsTo("/focus/end").at(0)), QJsonObject());
    EXPECT_EQ(requestsTo("/focus/end").at(0).method, "POST");
    EXPECT_EQ(dnd->switches, (QStringList{"on", "off"}));
    EXPECT_EQ(endedAtBackEnd, 1) << "the day's list learns the blocker's new end";
    clock->advance(30s);
    EXPECT_EQ(repository->timeRemaining(), 1400) << "the countdown stands still while paused";

    // To the back-end a resume is an ordinary start, with the remaining seconds as its length,
    // hence the second entry of the start requests. The completion callback may be null. The
    // session held here keeps its identity, although the back-end now has a new one.
    repository->resumeFocusSession(nullptr);
    ASSERT_TRUE(settled());
    const QJsonObject resume = bodyOf(requestsTo("/focus/start").at(1));
    EXPECT_EQ(resume.value("durationInSeconds").toInt(), 1400);
    EXPECT_EQ(resume.value("goal").toString(), "Plan");
    EXPECT_FALSE(repository->timerPausedSubject().value());
    EXPECT_EQ(dnd->switches, (QStringList{"on", "off", "on"}));
    EXPECT_EQ(repository->currentFocusSessionSubject().value(), session)
        << "the answer to a resume is not applied";
    clock->advance(1s);
    EXPECT_EQ(repository->timeRemaining(), 1399);
    EXPECT_EQ(analytics, QStringList{"focusEventEnded"});
}

TEST_F(FocusSessionRepositoryTest, WithNoSecondsOnScreenTheCountdownWakesForFramesAndTheEndOnly) {
    repository->setSecondsShown(false);
    start("Plan", 30, makeFocusTimeFrames(1, 25, 5, true));
    // Drops whatever the start itself published, so only wakes of the countdown are counted from
    // here.
    published.clear();
    clock->advance(90s);
    EXPECT_TRUE(published.empty()) << "no wake for the minutes: the title works them out itself";
    EXPECT_EQ(repository->timeRemaining(), 1710) << "worked out from the clock between wakes";

    // The break starts on time, and the run-out comes at zero.
    clock->advance(1410s - 1ms);
    EXPECT_TRUE(published.empty());
    clock->advance(1ms);
    EXPECT_EQ(published, std::vector<qint64>{300});
    clock->advance(300s);
    EXPECT_EQ(published, (std::vector<qint64>{300, 0}));
}

TEST_F(FocusSessionRepositoryTest, ARestoreAfterACoarseWaitCountsFromTheSecondsItIsGiven) {
    repository->setSecondsShown(false);
    start("Plan", 25);
    clock->advance(45s);
    auto copy = *repository->currentFocusSessionSubject().value();
    // Moves the start back by 1500 - 1000 = 500 seconds, so the restored copy has 1000 left. The
    // 45 seconds already waited must not be taken off again: after 30 more seconds the answer is
    // 970, while counting from the old starting point would give 925.
    copy.startTime = iso8601::format(clock->now().addSecs(-(copy.durationInSeconds - 1000)));
    repository->setActiveFocusSession(copy);
    EXPECT_EQ(repository->timeRemaining(), 1000);
    clock->advance(30s);
    EXPECT_EQ(repository->timeRemaining(), 970);
}

TEST_F(FocusSessionRepositoryTest, ACardComingOnScreenShowsTheSecondsAtOnceAndAPauseKeepsThem) {
    repository->setSecondsShown(false);
    start("Plan", 25);
    clock->advance(100s);
    published.clear();
    repository->setSecondsShown(true);
    EXPECT_EQ(published, std::vector<qint64>{1400}) << "at once, not at the next wake";
    clock->advance(1s);
    EXPECT_EQ(published.back(), 1399);

    repository->setSecondsShown(false);
    // No wake falls within these 40 seconds, so the last published value is still 1399. The pause
    // has to work out 1399 - 40 = 1359 from the clock before it stops the countdown.
    clock->advance(40s);
    bool paused = false;
    repository->endFocusSession(
        false, [&] { paused = true; }, [] {});
    ASSERT_TRUE(test::waitUntil([&] { return paused; }));
    clock->advance(30s);
    EXPECT_EQ(repository->timeRemaining(), 1359) << "the seconds before the pause are kept";
}

TEST_F(FocusSessionRepositoryTest, SkippingABreakShortensTheSessionAndTheFrame) {
    start("Plan", 30, makeFocusTimeFrames(1, 25, 5, true));
    bool skipped = false;
    // The arguments are the frame's index, the seconds to cut and the frame's new length: the 300
    // second break loses 180 and keeps 120. The back-end only learns of the cut, as a negative
    // extension, and the session shrinks from 1800 to 1620 seconds.
    repository->updateTimeFrame(
        1, 180, 120, [&] { skipped = true; }, [](const NetworkingError&) {});
    ASSERT_TRUE(test::waitUntil([&] { return skipped; }));
    EXPECT_EQ(bodyOf(requestsTo("/focus/update").at(0)), (QJsonObject{{"extensionInSeconds", -180}}));
    EXPECT_EQ(repository->focusTimeFramesSubject().value().at(1).duration, 120);
    EXPECT_EQ(repository->currentFocusSessionSubject().value()->durationInSeconds, 1620);
    EXPECT_EQ(repository->timeRemaining(), 1620);
    EXPECT_EQ(analytics, QStringList{"focusEventUpdated"});
}

TEST_F(FocusSessionRepositoryTest, FailedUpdatesRestartTheCountdownFromTheSecondsKept) {
    start("Plan", 25);
    clock->advance(10s);

    backend.respondNext(1, 500, {}, "/focus/update");
    const auto goal = test::await(repository->updateFocusGoal("New goal"));
    EXPECT_TRUE(goal.error);
    EXPECT_EQ(bodyOf(requestsTo("/focus/update").at(0)), (QJsonObject{{"goal", "New goal"}}));

    backend.respondNext(1, 500, {}, "/focus/update");
    std::optional<NetworkingError> skipFailure;
    repository->updateTimeFrame(
        0, 60, 0, [] {}, [&](const NetworkingError& e) { skipFailure = e; });
    ASSERT_TRUE(test::waitUntil([&] { return skipFailure.has_value(); }));

    // Only the 10 seconds advanced on the manual clock count, so 1500 - 10 = 1490 however long the
    // two failed requests took. The next check shows that the countdown is running again and did
    // not stay stopped after a failure.
    EXPECT_EQ(repository->timeRemaining(), 1490);
    clock->advance(2s);
    EXPECT_EQ(repository->timeRemaining(), 1488);
    EXPECT_FALSE(repository->timerPausedSubject().value());
    EXPECT_EQ(analytics, (QStringList{"focusEventUpdateFailed", "focusEventUpdateFailed"}));
}

TEST_F(FocusSessionRepositoryTest, WithoutASessionOperationsResetTheCountdownAndSendNothing) {
    const auto goal = test::await(repository->updateFocusGoal("Goal"));
    ASSERT_TRUE(goal.error);
    EXPECT_EQ(goal.error->domainErrorCode, APIErrorCode::noActiveFocusSessionToUpdate);
    EXPECT_EQ(goal.error->message, "No active focus session to update.");
    int successes = 0;
    repository->updateTimeFrame(
        0, 10, 0, [&] { ++successes; }, [](const NetworkingError&) {});
    repository->endFocusSession(
        true, [&] { ++successes; }, [] {});
    repository->resumeFocusSession(nullptr);
    // Skipping a frame and ending both report success without a session, since there is nothing
    // left to do, and they do so before the call returns. Only the goal update reports an error.
    EXPECT_EQ(successes, 2);
    // Four operations were called but only three zeros are published. The exact list also catches
    // a zero sent twice by one call.
    EXPECT_EQ(published, (std::vector<qint64>{0, 0, 0}));
    EXPECT_TRUE(backend.requests().all().empty());
}

// The back-end holds a session whose planned end passed (its end never reached it): it ends here
// at once without silencing the desktop, and its end is sent.
TEST_F(FocusSessionRepositoryTest, SessionsThatArrivePastTheirEnd) {
    ProfileActiveFocusSession session;
    session.id = "fs_1";
    session.durationInSeconds = 1500;
    // Five seconds past the end: marked, chimed and ended.
    session.startTime = iso8601::format(clock->now().addSecs(-1505));
    repository->setActiveFocusSession(session);
    clock->runPending();
    EXPECT_FALSE(repository->currentFocusSessionSubject().value());
    EXPECT_EQ(repository->timeRemaining(), 0);
    EXPECT_TRUE(repository->focusRecentlyFinished().value());
    EXPECT_EQ(sound->played, QStringList{"success_chime"});
    EXPECT_TRUE(dnd->switches.isEmpty()) << "nothing silenced for it";
    EXPECT_TRUE(test::waitUntil([&] { return analytics.contains("focusEventEnded"); }));
    EXPECT_EQ(requestsTo("/focus/end").size(), 1u);

    // Long past the end: no chime, but the window still opens.
    clock->advance(7s);
    sound->played.clear();
    // Each step uses a new id, because a session that has ended here is ignored when a copy with
    // the same id arrives.
    session.id = "fs_2";
    session.startTime = iso8601::format(clock->now().addSecs(-1600));
    // 100 seconds past the planned end, compared with 5 in the first step. Lateness decides only
    // about the chime; the session is still marked as finished and its end is still sent to the
    // back-end.
    repository->setActiveFocusSession(session);
    clock->runPending();
    EXPECT_TRUE(sound->played.isEmpty());
    EXPECT_TRUE(repository->focusRecentlyFinished().value());
    EXPECT_TRUE(test::waitUntil([&] { return requestsTo("/focus/end").size() == 2u; }));
    EXPECT_TRUE(test::waitUntil([&] { return analytics.count("focusEventEnded") == 2; }));

    // A start time that does not parse runs the full length.
    session.id = "fs_3";
    session.startTime = "yesterday";
    repository->setActiveFocusSession(session);
    EXPECT_EQ(repository->timeRemaining(), 1500);

    // A length that is not positive is no session.
    dnd->switches.clear();
    repository->endFocusSession(
        true, [] {}, [] {});
    ASSERT_TRUE(test::waitUntil([&] { return !repository->currentFocusSessionSubject().value(); }));
    // Ending the previous session may have switched do-not-disturb, and that must not count
    // against the checks below.
    dnd->switches.clear();
    for (const qint64 length : {0, -300}) {
        // The id differs for each length, so the refusal can only come from the length and not
        // from an id that has already ended.
        session.id = QStringLiteral("fs_len_%1").arg(length);
        session.durationInSeconds = length;
        session.startTime = iso8601::format(clock->now());
        repository->setActiveFocusSession(session);
        EXPECT_FALSE(repository->currentFocusSessionSubject().value());
    }
    EXPECT_TRUE(dnd->switches.isEmpty());
}

// A stop after 30 seconds does not mark the session as recently finished. The last session still
// records the time really spent, about 30 seconds, and not the planned 1500.
TEST_F(FocusSessionRepositoryTest, StopWithinTheFirstMinuteOpensNoWindow) {
    start("Plan", 25);
    clock->advance(30s);
    bool stopped = false;
    repository->endFocusSession(
        true, [&] { stopped = true; }, [] {});
    ASSERT_TRUE(test::waitUntil([&] { return stopped; }));
    EXPECT_FALSE(repository->focusRecentlyFinished().value());
    EXPECT_FALSE(repository->currentFocusSessionSubject().value());
    EXPECT_NEAR(repository->lastFocusSession()->durationInSeconds, 30, 1);
}

TEST_F(FocusSessionRepositoryTest, AStoppedSessionIsNotBroughtBackByALaterCopyOfTheProfile) {
    start("Plan", 25);
    // Copied by value because the subject is empty once the session has ended, and the copy with
    // its original id is needed afterwards.
    const auto session = *repository->currentFocusSessionSubject().value();
    bool ended = false;
    repository->endFocusSession(
        true, [&] { ended = true; }, [] {});
    ASSERT_TRUE(test::waitUntil([&] { return ended; }));
    dnd->switches.clear();

    // A profile fetched before the end still holds the session.
    repository->setActiveFocusSession(session);
    EXPECT_FALSE(repository->currentFocusSessionSubject().value());
    clock->advance(5s);
    EXPECT_EQ(repository->timeRemaining(), 0) << "no countdown";
    EXPECT_TRUE(dnd->switches.isEmpty());

    // A new session takes over as usual.
    start("Next", 25);
    EXPECT_EQ(repository->currentFocusSessionSubject().value()->goal, QStringLiteral("Next"));
}

TEST_F(FocusSessionRepositoryTest, ASessionStillRunningAtStartKeepsTheDesktopSilenced) {
    // The process ended during a session; the stored profile still holds it.
    const auto stored = [&](std::optional<ProfileActiveFocusSession> session) {
        // Replaces the whole stored profile. Passing no session still writes a profile, which is
        // different from having none stored at all.
        UserProfile profile;
        profile.email = QStringLiteral("ada@example.com");
        profile.focusMode = std::move(session);
        Preferences::set(PreferenceKeys::userProfile, std::optional<UserProfile>(profile));
    };
    ProfileActiveFocusSession running;
    running.id = QStringLiteral("s1");
    running.startTime = iso8601::format(clock->now().addSecs(-600));
    running.durationInSeconds = 1500;
    struct Case {
        std::optional<ProfileActiveFocusSession> storedSession;
        bool answered; // the back-end answered before the session's planned end
        std::optional<ProfileActiveFocusSession> fetchedSession;
        QStringList switches;
        const char* why;
    };
    ProfileActiveFocusSession over = running;
    over.durationInSeconds = 300;
    // The row that fetches a session comes first. Its fetched copy keeps the start time computed
    // above, which fits only while the clock has not moved, and every other row moves the clock by
    // at least 901 seconds.
    const std::vector<Case> cases{
        {running, true, running, {"keep", "on"}, "left as it is until the answer, whose restore switches on"},
        {running, true, std::nullopt, {"keep", "off"}, "the fetched profile has no session: undone"},
        {running,
         false,
         std::nullopt,
         {"keep", "off"},
         "no answer by the session's planned end: undone then"},
        {over, true, std::nullopt, {}, "a stored session already over asks for nothing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Started ten minutes before this restart.
        auto storedSession = c.storedSession;
        if (storedSession)
            storedSession->startTime = iso8601::format(clock->now().addSecs(-600));
        stored(storedSession);
        dnd->switches.clear();
        // The constructor itself reads the stored profile and asks for "keep" if that session is
        // not over, so the profile must be stored and the switches cleared before this line. The
        // fixture's own repository shares the clock and the recorder but holds no session, so it
        // adds no switches.
        auto restarted = std::make_shared<FocusSessionRepository>(FocusSessionRepository::Dependencies{
            clock, std::make_shared<FocusService>(service), dnd, sound, [](const QString&) {}, QString()});
        if (!c.answered) {
            // A write that is no answer (the chat-workspace flag) keeps the stored session.
            stored(storedSession);
            // The countdown ends a second after it reaches zero, as for any session.
            clock->advance(900s);
            EXPECT_EQ(dnd->switches, QStringList{"keep"}) << "kept while the session may still run";
            clock->advance(1s);
            EXPECT_EQ(dnd->switches, c.switches);
        }
        // The back-end's word, as the user service passes it on.
        const auto answer = [&] {
            stored(c.fetchedSession);
            if (c.fetchedSession)
                restarted->setActiveFocusSession(*c.fetchedSession);
            else
                restarted->backEndHoldsNoSession();
        };
        answer();
        answer(); // later fetches change nothing more
        // Left out for a fetched session, because that one really runs and its run-out would
        // rightly switch do-not-disturb off.
        if (!c.fetchedSession)
            clock->advance(901s); // nor does the planned end
        EXPECT_EQ(dnd->switches, c.switches);
    }
}

// The stored profile names the session the back-end holds as far as this process knows, so a run
// after a crash keeps the silence of a session started here after the last fetch of the profile.
TEST_F(FocusSessionRepositoryTest, TheStoredProfileFollowsTheSessionsStartedAndEndedHere) {
    UserProfile fetched;
    fetched.email = QStringLiteral("ada@example.com");
    Preferences::set(PreferenceKeys::userProfile, std::optional<UserProfile>(fetched));
    // Gives no session both when no profile is stored and when the profile holds none. The last
    // check of the test therefore reads the preference itself.
    const auto storedSession = [] {
        const auto profile = Preferences::get(PreferenceKeys::userProfile);
        return profile ? profile->focusMode : std::nullopt;
    };
    start("Report", 25);
    ASSERT_TRUE(storedSession().has_value());
    EXPECT_EQ(storedSession()->id, repository->currentFocusSessionSubject().value()->id);
    EXPECT_EQ(Preferences::get(PreferenceKeys::userProfile)->email, QStringLiteral("ada@example.com"))
        << "the rest of the profile stays";

    bool paused = false;
    repository->endFocusSession(
        false, [&] { paused = true; }, [] {});
    ASSERT_TRUE(test::waitUntil([&] { return paused; }));
    EXPECT_FALSE(storedSession().has_value()) << "a paused session is held here only";

    repository->resumeFocusSession(nullptr);
    ASSERT_TRUE(settled());
    ASSERT_TRUE(storedSession().has_value()) << "the session the back-end holds after the resume";
    ASSERT_TRUE(backend.state().focusSession().has_value());
    // Compared with the stored profile and not with the current session: after a resume the
    // session held here is still the original, while the profile must name the one the back-end
    // created for the resume.
    EXPECT_EQ(backend.state().focusSession()->value("id").toString(), storedSession()->id);

    bool stopped = false;
    repository->endFocusSession(
        true, [&] { stopped = true; }, [] {});
    ASSERT_TRUE(test::waitUntil([&] { return stopped; }));
    EXPECT_FALSE(storedSession().has_value());

    // Signed out: no profile is made up.
    Preferences::remove(PreferenceKeys::userProfile);
    start("Slides", 25);
    EXPECT_FALSE(Preferences::get(PreferenceKeys::userProfile).has_value());
}

} // namespace
