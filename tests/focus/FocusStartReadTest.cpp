// A start whose answer was lost reads the profile at once: what the session it names tells of the
// start, with this machine's clock set between the start and the read's answer, or another device's
// start in between. The focus client against the local back-end, whose clock runs on through this
// machine's steps, on a manual clock.

#include "account/UserProfile.h"
#include "account/UserServiceConfig.h"
#include "api/PipelineFixture.h"
#include "core/Iso8601.h"
#include "focus/FocusService.h"

using namespace kavri;
using namespace std::chrono_literals;

namespace {

// Runs the focus client over the fixture's local back-end. One BackendClockOffset goes to both the
// HTTP service and the focus service, so both work from the same view of the back-end's time.
class FocusStartReadTest : public test::PipelineTest {
protected:
    void SetUp() override {
        test::PipelineTest::SetUp();
        clock->setWallClock(QDateTime::currentDateTimeUtc());
        // The back-end takes its time from the unstepped reading, so a clock->step() in a test
        // moves this machine's wall clock and leaves the back-end's time running on.
        backend.state().followClock([clock = clock] { return clock->unsteppedFromAnyThread(); });
        http = std::make_shared<HTTPService>(session, tokens, refresher, configuration(), backendClock);
        focusService = std::make_shared<FocusService>(http, backendClock);
        signIn();
    }
    // Released in the reverse of the build order: the focus service holds the HTTP service, which
    // was built from the base fixture's session and tokens, so both go before the base tears down.
    void TearDown() override {
        focusService.reset();
        http.reset();
        test::PipelineTest::TearDown();
    }
    std::size_t starts() { return requestsTo("/focus/start").size(); }
    std::size_t reads() { return requestsTo("/auth/profile").size(); }
    QString backEndSessionId() {
        return backend.state().focusSession().value_or(QJsonObject{}).value("id").toString();
    }

    // Initialised while the fixture is constructed, before SetUp runs, so the base class must
    // already have set clock by then.
    std::shared_ptr<BackendClockOffset> backendClock = std::make_shared<BackendClockOffset>(clock);
    std::shared_ptr<HTTPService> http;
    std::shared_ptr<FocusService> focusService;
};

TEST_F(FocusStartReadTest, ALostAnswersReadTellsTheStartsOwnSessionAcrossAStepAndAnotherDevicesAfterIt) {
    // What happens after the profile read has been sent and before its answer comes.
    enum class Between { nothing, clockSetBack, clockSetForward, anotherDevicesStart };
    struct Case {
        const char* why;
        Between between;
        // Carried out before its answer was lost, or never arrived.
        bool arrived;
        // Another device's session runs, begun this long before the start.
        std::optional<qint64> otherBeganBefore;
        bool thisStart;
        std::size_t startsSent;
    };
    const Case cases[] = {
        {"the read names the start's session", Between::nothing, true, std::nullopt, true, 1},
        {"the clock set back 2 min before the read's answer", Between::clockSetBack, true, std::nullopt, true,
         1},
        {"the clock set 10 min forward before the read's answer", Between::clockSetForward, true,
         std::nullopt, true, 1},
        {"another device starts inside the read: its session is the back-end's word",
         Between::anotherDevicesStart, true, std::nullopt, false, 1},
        {"never arrived, none runs: sent once more", Between::nothing, false, std::nullopt, true, 2},
        {"never arrived, another device's session begun 10 min before runs: sent once more", Between::nothing,
         false, 600, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // No session and an empty request log for each row, so starts() counts this row's requests
        // alone.
        backend.state().endFocusSession();
        backend.requests().clear();
        // Two answers: the back-end's clock is known before the start.
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(
                test::await(http->authorizedRequest<UserProfile>(UserServiceConfig::profile())).finished);
        QString other;
        // The begin time is taken from the unstepped clock because earlier rows' steps are not
        // undone: after -2 and +10 min the wall clock is 8 min ahead of the back-end's.
        if (c.otherBeganBefore)
            other = backend.state()
                        .startFocusSession(
                            iso8601::format(clock->unsteppedFromAnyThread().addSecs(-*c.otherBeganBefore)),
                            1500, QStringLiteral("Elsewhere"))
                        .value("id")
                        .toString();
        if (c.arrived)
            backend.loseAnswerNext(1, "/focus/start");
        else
            backend.leaveUnservedNext(1, "/focus/start");
        // Holds the read open for a second so the switch below falls inside it. Set after the two
        // warm-up profile requests, which would otherwise use up the delay.
        backend.delayNext(1, 1s, "/auth/profile");
        const std::size_t readsBefore = reads();

        FocusStartOrigin origin;
        origin.sentAt = clock->now();
        origin.leftAt = clock->elapsed();
        std::optional<StartReadBack> answer;
        // The completion is ignored, so a start that ends without a value leaves answer empty and
        // shows as the later wait running out.
        auto subscription =
            focusService->startFocus(FocusStartRequest{QStringLiteral("Mine"), 1500, {}}, origin)
                .sink([&](const StartReadBack& read) { answer = read; },
                      [](const Completion<NetworkingError>&) {});
        // The read has reached the back-end but its answer is still delayed; stepping the clock
        // before this point would test a different order.
        ASSERT_TRUE(test::waitUntil([&] { return reads() == readsBefore + 1; }));
        switch (c.between) {
        case Between::nothing:
            break;
        case Between::clockSetBack:
            clock->step(-2min);
            break;
        case Between::clockSetForward:
            clock->step(10min);
            break;
        case Between::anotherDevicesStart:
            other = backend.state()
                        .startFocusSession(iso8601::format(clock->unsteppedFromAnyThread()), 1500,
                                           QStringLiteral("Elsewhere"))
                        .value("id")
                        .toString();
            break;
        }
        ASSERT_TRUE(test::waitUntil([&] { return answer.has_value(); }));
        ASSERT_TRUE(answer->session.has_value());
        EXPECT_EQ(answer->thisStart, c.thisStart);
        EXPECT_EQ(starts(), c.startsSent);
        EXPECT_EQ(answer->session->id, backEndSessionId());
        // The session named is the other device's exactly when the answer is not this start's. In
        // the last row the older session's id must not come back, since the start sent again has
        // its own.
        EXPECT_EQ(answer->session->id == other, !c.thisStart);
    }
}

} // namespace
