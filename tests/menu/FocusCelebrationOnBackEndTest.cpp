// The celebration of a stopped session against the local back-end, on a clock that does not
// agree with the back-end's: how long the session lasted, the window's seven seconds and the
// restart's length come from this machine's time alone.

#include "api/PipelineFixture.h"
#include "focus/FocusService.h"
#include "focus/FocusSessionRepository.h"
#include "menu/focus/FocusJustEndedViewModel.h"
#include "platform/PreferenceStore.h"
#include "platform/Preferences.h"
#include "support/FocusStartOutcomes.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace kavri;
using namespace std::chrono_literals;

namespace {

// Runs the real repository and service against the back-end, while the repository's time moves
// only when a test advances the injected clock. Requests are answered in real time, so the tests
// wait for those but step the clock for everything else.
class FocusCelebrationOnBackEndTest : public test::PipelineTest {
protected:
    void SetUp() override {
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
        test::PipelineTest::SetUp();
        signIn();
    }
    void TearDown() override {
        // The view model is released before the repository it was built on, and both before the
        // base fixture takes down the clock and service they use.
        ended.reset();
        repository.reset();
        test::PipelineTest::TearDown();
    }

    void makeRepository() {
        repository = std::make_shared<FocusSessionRepository>(FocusSessionRepository::Dependencies{
            clock, std::make_shared<FocusService>(service), nullptr, nullptr, {}, QString()});
        ended = std::make_shared<FocusJustEndedViewModel>(repository);
    }
    bool settled() {
        // Says only that no request is under way now. It is true at once when none has begun, so
        // it belongs after a call that sends one.
        return test::waitUntil([this] { return !repository->requestInProgressSubject().value(); });
    }
    qint64 lastStartSeconds() {
        const auto starts = requestsTo("/focus/start");
        // Reads the newest start request and needs at least one to have been sent, since back() on
        // an empty list is undefined.
        return QJsonDocument::fromJson(QByteArray::fromStdString(starts.back().body))
            .object()
            .value("durationInSeconds")
            .toInteger();
    }

    std::shared_ptr<FocusSessionRepository> repository;
    std::shared_ptr<FocusJustEndedViewModel> ended;
};

TEST_F(FocusCelebrationOnBackEndTest, AStoppedSessionIsMeasuredOnThisMachinesClock) {
    struct Case {
        QDateTime clockAt;
        qint64 stopAfter;
        bool window;
        const char* length;
        qint64 restartSeconds;
    };
    const QDateTime backEndNow = QDateTime::currentDateTimeUtc();
    // Lengths are cut to whole minutes: 1559 s is 25 min 59 s, shown as "25 mins" and restarted
    // with 1500 s. At 60 s the window opens with "1 min"; at 59 s there is no full minute, so no
    // window opens and the text stays empty.
    const std::vector<Case> cases{
        // The injected clock of a test, months behind the back-end's.
        {QDateTime(QDate(2026, 3, 10), QTime(9, 0), Qt::UTC), 60, true, "1 min", 60},
        {QDateTime(QDate(2026, 3, 10), QTime(9, 0), Qt::UTC), 1559, true, "25 mins", 1500},
        {QDateTime(QDate(2026, 3, 10), QTime(9, 0), Qt::UTC), 59, false, "", 0},
        // A machine a few seconds behind or ahead of the back-end.
        {backEndNow.addSecs(-3), 60, true, "1 min", 60},
        {backEndNow.addSecs(4), 1559, true, "25 mins", 1500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clockAt.toString(Qt::ISODate).toStdString() + " stopped after " +
                     std::to_string(c.stopAfter));
        // Set before the repository is made, so that it never sees the previous case's time.
        clock->setWallClock(c.clockAt);
        makeRepository();
        bool started = false;
        repository->startFocusSession(QStringLiteral("Draft"), 30, {},
                                      kavri::test::whenStarted([&] { started = true; }));
        ASSERT_TRUE(test::waitUntil([&] { return started; }));
        // The clock jumps while hardly any real time passes at the back-end, so a length of 25
        // minutes can come only from this clock. Even 1559 s stays below the planned 1800, so the
        // session is stopped and does not run out.
        clock->advance(std::chrono::seconds(c.stopAfter));

        bool stopped = false;
        repository->endFocusSession(
            true, [&] { stopped = true; }, [] {});
        ASSERT_TRUE(test::waitUntil([&] { return stopped; }));
        EXPECT_EQ(repository->focusRecentlyFinished().value(), c.window);
        EXPECT_EQ(ended->focusDurationText(), QString::fromUtf8(c.length));
        if (!c.window)
            continue;
        // 6900 ms and then 100 ms make exactly seven seconds, which checks both sides of the
        // closing moment.
        clock->advance(6900ms);
        EXPECT_TRUE(repository->focusRecentlyFinished().value()) << "open for seven seconds";
        clock->advance(100ms);
        EXPECT_FALSE(repository->focusRecentlyFinished().value());

        ended->restartFocus();
        ASSERT_TRUE(settled());
        EXPECT_EQ(lastStartSeconds(), c.restartSeconds);
        ASSERT_TRUE(repository->currentFocusSessionSubject().value());
        bool cleared = false;
        // Ends the session that the restart began, so that the next case starts with none running.
        repository->endFocusSession(
            false, [&] { cleared = true; }, [] {});
        ASSERT_TRUE(test::waitUntil([&] { return cleared; }));
    }
}

TEST_F(FocusCelebrationOnBackEndTest, ASessionThatRanOutReadsItsPlannedLength) {
    clock->setWallClock(QDateTime(QDate(2026, 3, 10), QTime(9, 0), Qt::UTC));
    makeRepository();
    bool started = false;
    repository->startFocusSession(QStringLiteral("Draft"), 25, {},
                                  kavri::test::whenStarted([&] { started = true; }));
    ASSERT_TRUE(test::waitUntil([&] { return started; }));
    // The planned 25 minutes are 1500 steps, and one more goes past the end. Steps of one second
    // let the repository follow the countdown, and no call here ends the session.
    for (int i = 0; i < 1501; ++i)
        clock->advance(1s);
    EXPECT_TRUE(repository->focusRecentlyFinished().value());
    // Running out has the repository send its own request; only after the answer, and the clock
    // work it left pending, is the session expected to be gone.
    ASSERT_TRUE(settled());
    clock->runPending();
    EXPECT_FALSE(repository->currentFocusSessionSubject().value());
    EXPECT_EQ(ended->focusDurationText(), QStringLiteral("25 mins"));
    ended->restartFocus();
    ASSERT_TRUE(settled());
    // The restart takes the planned 1500 s, not the 1501 the clock has moved.
    EXPECT_EQ(lastStartSeconds(), 1500);
}

} // namespace
