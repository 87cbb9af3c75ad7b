// A start whose answer was lost reads the profile back and tells its own session from another
// device's by when it began: against the local back-end, which stamps with the real time, while
// this machine's clock (the manual clock) runs ahead of it or behind.

#include "account/FocusSessionRegistering.h"
#include "account/UserProfileManagement.h"
#include "core/Iso8601.h"
#include "local-backend/LocalBackend.h"
#include "platform/PreferenceStore.h"
#include "support/AppOnLocalBackend.h"
#include "support/Await.h"
#include "support/FocusStartOutcomes.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace kavri;
using namespace kavri::test;

namespace {

// The application signed in on its own back-end, this machine's clock `machineAhead` seconds off
// the real time.
struct MachineWithClockOff {
    explicit MachineWithClockOff(qint64 machineAhead)
        : clock(std::make_shared<ManualClock>(QDateTime::currentDateTimeUtc().addSecs(machineAhead))) {}
    ~MachineWithClockOff() {
        focus.reset();
        container.reset();
    }

    void signIn() {
        ASSERT_GT(backend.start(), 0);
        container = std::make_unique<Container>();
        registerAppOnLocalBackend(*container, backend, clock, std::make_shared<MemoryKeychain>(),
                                  QStringLiteral("backend-clock-key"));
        ASSERT_NO_FATAL_FAILURE(signInOnLocalBackend(*container, backend));
        const auto fetched =
            await(container->resolve<UserProfileManagement>()->fetchProfile(QStringLiteral("a test")));
        ASSERT_TRUE(fetched.finished);
        focus = container->resolve<FocusSessionRegistering>();
    }
    std::size_t starts() { return backend.requests().forPath("/focus/start").size(); }
    int focusTimeEvents() {
        int count = 0;
        for (const auto& event : backend.calendar().events())
            count += event.toObject().value("title").toString() == QStringLiteral("Focus time");
        return count;
    }
    QString backEndSessionId() {
        return backend.state().focusSession().value_or(QJsonObject{}).value("id").toString();
    }
    QString shownSessionId() const {
        const auto& session = focus->currentFocusSessionSubject().value();
        return session ? session->id : QString();
    }

    std::shared_ptr<ManualClock> clock;
    backend::LocalBackend backend;
    std::unique_ptr<Container> container;
    std::shared_ptr<FocusSessionRegistering> focus;
};

class BackendClockEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override { Preferences::setStore(std::make_shared<MemoryPreferenceStore>()); }
    void TearDown() override { Preferences::setStore(std::make_shared<MemoryPreferenceStore>()); }
};

} // namespace

// The back-end carried the start out and the connection closed before its answer: the session read
// back is this start's whichever way this machine's clock is off, and no second start leaves a
// second blocker. Another device's session begun before the start left stays another's, also
// when this machine's clock is behind: the start is sent once more and its own session shows.
TEST_F(BackendClockEndToEndTest, ALostStartsReadBackJudgesBySessionStartOnTheBackEndsClock) {
    struct Case {
        const char* name;
        qint64 machineAhead;
        // Another device's session runs, begun this long before the start; the start itself is
        // then not carried out.
        std::optional<qint64> otherBeganBefore;
    };
    for (const Case& c :
         {Case{"this machine 90 s ahead", 90, std::nullopt}, Case{"clocks in step", 0, std::nullopt},
          Case{"this machine 90 s behind", -90, std::nullopt},
          Case{"this machine 90 s behind, another device's session begun 2 min before", -90, 120}}) {
        SCOPED_TRACE(c.name);
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
        MachineWithClockOff machine(c.machineAhead);
        ASSERT_NO_FATAL_FAILURE(machine.signIn());
        QString other;
        if (c.otherBeganBefore) {
            const QDateTime began = QDateTime::currentDateTimeUtc().addSecs(-*c.otherBeganBefore);
            other = machine.backend.state()
                        .startFocusSession(iso8601::format(began), 25 * 60)
                        .value("id")
                        .toString();
            machine.backend.leaveUnservedNext(1, "/focus/start");
        } else {
            machine.backend.loseAnswerNext(1, "/focus/start");
        }
        const int eventsBefore = machine.focusTimeEvents();

        bool started = false;
        machine.focus->startFocusSession(QString(), 25, {},
                                         kavri::test::whenStarted([&] { started = true; }));
        ASSERT_TRUE(waitUntil([&] { return started; }));
        EXPECT_EQ(machine.starts(), c.otherBeganBefore ? 2u : 1u);
        EXPECT_EQ(machine.focusTimeEvents(), eventsBefore + 1);
        EXPECT_NE(machine.shownSessionId(), other);
        EXPECT_EQ(machine.shownSessionId(), machine.backEndSessionId());
    }
}

// The countdown counts the back-end's stamp on the back-end's clock: with this machine's clock off
// either way, a session shows its whole length at its start and ends here, and at the back-end,
// only when that length has passed.
TEST_F(BackendClockEndToEndTest, ASessionLastsItsLengthWhicheverWayTheClocksDisagree) {
    for (const qint64 machineAhead : {90, -90}) {
        SCOPED_TRACE(machineAhead);
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
        MachineWithClockOff machine(machineAhead);
        ASSERT_NO_FATAL_FAILURE(machine.signIn());
        for (const qint64 minutes : {25, 2}) {
            bool started = false;
            machine.focus->startFocusSession(QStringLiteral("Draft"), minutes, {},
                                             kavri::test::whenStarted([&] { started = true; }));
            ASSERT_TRUE(waitUntil([&] { return started; }));
            EXPECT_NEAR(machine.focus->timeRemaining(), minutes * 60, 1) << "its whole length at its start";
            if (minutes == 25) {
                bool ended = false;
                machine.focus->endFocusSession(
                    true, [&] { ended = true; }, nullptr);
                ASSERT_TRUE(waitUntil([&] { return ended; }));
                continue;
            }
            const auto ends = [&] { return machine.backend.requests().forPath("/focus/end").size(); };
            const std::size_t endsBefore = ends();
            for (int second = 0; second < minutes * 60 - 2; ++second)
                machine.clock->advance(std::chrono::seconds(1));
            waitUntil([] { return false; }, std::chrono::milliseconds(100));
            EXPECT_EQ(ends(), endsBefore) << "not ended before its length has passed";
            EXPECT_FALSE(machine.shownSessionId().isEmpty());
            for (int second = 0; second < 4; ++second)
                machine.clock->advance(std::chrono::seconds(1));
            ASSERT_TRUE(waitUntil([&] { return ends() == endsBefore + 1; }));
            EXPECT_TRUE(machine.shownSessionId().isEmpty());
        }
    }
}
