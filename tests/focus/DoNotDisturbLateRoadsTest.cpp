// Two roads of the focus session on the real switches, dconf and xfconfd on a bus of their own: the
// back-end's clock behind this machine's, and a start still on its way when the process is killed.

#include "core/PreferenceKeys.h"
#include "focus/DoNotDisturbOnDesktopBus.h"
#include "focus/PendingFocusStart.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include <optional>

using namespace kavri;
using namespace kavri::test;

namespace {

std::size_t sent(backend::LocalBackend& backend, const std::string& method, const std::string& path) {
    std::size_t count = 0;
    for (const auto& request : backend.requests().forPath(path))
        count += request.method == method;
    return count;
}

// The calendar blockers the back-end wrote for sessions with `goal`.
std::vector<QJsonObject> blockers(backend::LocalBackend& backend, const QString& goal) {
    std::vector<QJsonObject> found;
    for (const auto& event : backend.calendar().events())
        if (event.toObject().value("title").toString() == QStringLiteral("Focus: ") + goal)
            found.push_back(event.toObject());
    return found;
}

qint64 blockerSeconds(const QJsonObject& blocker) {
    const auto at = [&](const char* key) {
        return QDateTime::fromString(blocker.value(key).toString(), Qt::ISODateWithMs);
    };
    return at("startDate").secsTo(at("endDate"));
}

QString backEndSessionId(backend::LocalBackend& backend) {
    return backend.state().focusSession().value_or(QJsonObject{}).value("id").toString();
}

// The back-end keeps the run's time, its offset apart: a minute that passes here passes there.
void keepTimeWith(backend::LocalBackend& backend, const AppRun& run) {
    backend.state().followClock([clock = run.clock] { return clock->nowFromAnyThread(); });
}

} // namespace

// The back-end's clock 90 s behind this machine's: a 25-minute session shows its whole length at its
// start; a 2-minute one keeps the desktop silent for its two minutes, not for the 30 s the two
// clocks' difference would leave it, and the back-end's session and blocker last as long.
TEST(DoNotDisturbBackEndBehind, ASessionSilencesTheDesktopForItsWholeLength) {
    RUN_ON_DESKTOP_BUS("DoNotDisturbBackEndBehind.*");
    backend::LocalBackend backend;
    ASSERT_GT(backend.start(), 0);
    backend.state().setClockOffset(-90s);
    const auto pair = backend.state().signIn();
    for (const QString desktop : {"GNOME", "XFCE"}) {
        SCOPED_TRACE(desktop.toStdString());
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        setSilenced(desktop, false);
        SwitchMonitor monitor(desktop);
        AppRun run(RunSetup::on(desktop, backend, pair, dir));
        keepTimeWith(backend, run);
        ASSERT_TRUE(run.fetchProfile());
        ASSERT_TRUE(run.settle());
        ASSERT_TRUE(monitor.mark());

        ASSERT_TRUE(run.startSession(QStringLiteral("Long"), 25));
        EXPECT_NEAR(run.repository->timeRemaining(), 25 * 60, 2) << "25:00 at its start";
        ASSERT_TRUE(run.settle());
        EXPECT_TRUE(silenced(desktop));
        ASSERT_TRUE(run.stopSession());
        ASSERT_TRUE(run.settle());
        EXPECT_FALSE(silenced(desktop));
        EXPECT_TRUE(waitUntil([&] { return monitor.switchWrites().size() == 2u; }, 2s));

        ASSERT_TRUE(monitor.mark());
        const QString goal = QStringLiteral("Short on ") + desktop;
        const std::size_t endsBefore = sent(backend, "POST", "/focus/end");
        const auto ended = [&] { return sent(backend, "POST", "/focus/end") > endsBefore; };
        ASSERT_TRUE(run.startSession(goal, 2));
        const QDateTime started = run.clock->now();
        const auto secondsIn = [&] { return started.secsTo(run.clock->now()); };
        const auto runTo = [&](qint64 second) {
            while (secondsIn() < second) {
                run.clock->advance(1s);
                waitUntil([] { return false; }, 10ms);
            }
        };
        ASSERT_TRUE(run.settle());
        EXPECT_TRUE(silenced(desktop)) << "on at the start";
        EXPECT_NEAR(run.repository->timeRemaining(), 120, 2);

        for (const qint64 second : {31, 117}) {
            runTo(second);
            waitUntil(ended, 200ms);
            ASSERT_TRUE(run.settle());
            EXPECT_TRUE(silenced(desktop)) << second << " s in";
            EXPECT_FALSE(ended()) << second << " s in";
            EXPECT_NEAR(run.repository->timeRemaining(), 120 - second, 2) << second << " s in";
        }
        while (secondsIn() < 125 && !ended()) {
            runTo(secondsIn() + 1);
            waitUntil(ended, 200ms);
        }
        ASSERT_TRUE(ended()) << "no end sent by " << secondsIn() << " s";
        const qint64 endedAt = secondsIn();
        RecordProperty("secondsUntilTheEnd" + desktop.toStdString(), int(endedAt));
        EXPECT_GE(endedAt, 119);
        EXPECT_LE(endedAt, 122);
        ASSERT_TRUE(waitUntil([&] { return !backend.state().focusSession().has_value(); }));
        ASSERT_TRUE(run.settle());
        EXPECT_FALSE(silenced(desktop)) << "off once its two minutes are over";
        EXPECT_TRUE(run.shownSessionId().isEmpty());
        EXPECT_TRUE(waitUntil([&] { return monitor.switchWrites().size() == 2u; }, 2s))
            << "on at the start, off at the end";
        EXPECT_EQ(sent(backend, "POST", "/focus/end"), endsBefore + 1);
        const auto blocker = blockers(backend, goal);
        ASSERT_EQ(blocker.size(), 1u);
        RecordProperty("blockerSeconds" + desktop.toStdString(), int(blockerSeconds(blocker[0])));
        EXPECT_GE(blockerSeconds(blocker[0]), 118) << "the back-end's session lasts its two minutes";
        EXPECT_LE(blockerSeconds(blocker[0]), 120);
        backend.state().followClock(nullptr);
    }
}

namespace {

const QString goalBeforeTheKill = QStringLiteral("Before the kill");

// A file the test writes once the back-end has the first run's start.
QString startArrivedFlag(const RunSetup& setup) {
    return QFileInfo(setup.preferences).dir().filePath(QStringLiteral("start-arrived"));
}

} // namespace

// The first run, in a process of its own: signed in, a start sent, and SIGKILL 10 s after the
// back-end got it, with no answer yet.
TEST(DoNotDisturbStartAtAKill, FirstRunKilledWithItsStartOnItsWay) {
    if (!qEnvironmentVariableIsSet(firstRunVariable))
        GTEST_SKIP() << "run by the road below";
    const RunSetup setup = RunSetup::fromEnvironment();
    AppRun first(setup);
    ASSERT_TRUE(first.fetchProfile());
    ASSERT_TRUE(first.settle());
    std::optional<FocusStartOutcome> outcome;
    first.repository->startFocusSession(goalBeforeTheKill, 25, {},
                                        [&](FocusStartOutcome told) { outcome = told; });
    ASSERT_TRUE(Preferences::get(PreferenceKeys::focusStartOnItsWay).has_value());
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(startArrivedFlag(setup)); }, 30s))
        << "the back-end never got the start";
    for (int second = 0; second < 10; ++second) {
        first.clock->advance(1s);
        waitUntil([] { return false; }, 10ms);
    }
    ASSERT_FALSE(outcome.has_value()) << "no answer before the kill";
    ASSERT_TRUE(first.settle());
    killThisRun("killed with its start on its way");
}

// The start the killed run left is read back after the restart: the session shows once the back-end
// holds it, whether it carried the start out at once or only after the restart's profile, and the
// desktop goes silent then. A start asked meanwhile, as ▶ asks it, sends nothing: one start in all,
// one blocker.
TEST(DoNotDisturbStartAtAKill, TheStartShowsAfterTheRestartAndSilencesTheDesktop) {
    RUN_ON_DESKTOP_BUS("DoNotDisturbStartAtAKill.TheStart*");
    backend::LocalBackend backend;
    ASSERT_GT(backend.start(), 0);
    const auto pair = backend.state().signIn();
    struct Case {
        bool carriedOutAtOnce;
        const char* why;
    };
    const Case cases[] = {
        {true, "carried out at once, its answer held 70 s"},
        {false, "carried out only after the restart's profile"},
    };
    // Longer than a kill, a restart and a profile take, also on a busy machine.
    constexpr auto carriedOutLate = 5s;
    for (const QString desktop : {"GNOME", "XFCE"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE((desktop + ": ").toStdString() + c.why);
            QTemporaryDir dir;
            ASSERT_TRUE(dir.isValid());
            setSilenced(desktop, false);
            const RunSetup setup = RunSetup::on(desktop, backend, pair, dir);
            SwitchMonitor monitor(desktop);
            ASSERT_TRUE(monitor.mark());
            const std::size_t startsBefore = sent(backend, "POST", "/focus/start");
            const std::size_t blockersBefore = blockers(backend, goalBeforeTheKill).size();
            if (c.carriedOutAtOnce)
                backend.holdAnswerNext(1, 70s, "/focus/start");
            else
                backend.delayNext(1, carriedOutLate, "/focus/start");

            FirstRun first(setup, "DoNotDisturbStartAtAKill.FirstRunKilledWithItsStartOnItsWay");
            ASSERT_TRUE(
                waitUntil([&] { return sent(backend, "POST", "/focus/start") == startsBefore + 1; }, 30s));
            QFile arrived(startArrivedFlag(setup));
            ASSERT_TRUE(arrived.open(QIODevice::WriteOnly));
            arrived.close();
            ASSERT_TRUE(first.killedAfterSaying("killed with its start on its way"));
            EXPECT_EQ(monitor.switchWrites(), std::vector<std::string>())
                << "nothing switched before the kill";

            AppRun second(setup);
            std::vector<FocusStartOutcome> pressed;
            const auto pressStart = [&] {
                second.repository->startFocusSession(
                    QStringLiteral("Pressed after the restart"), 25, {},
                    [&](FocusStartOutcome told) { pressed.push_back(told); });
            };
            pressStart();
            ASSERT_TRUE(second.fetchProfile());
            ASSERT_TRUE(second.settle());
            if (!c.carriedOutAtOnce) {
                ASSERT_TRUE(second.shownSessionId().isEmpty()) << "the back-end has no session yet";
                EXPECT_FALSE(silenced(desktop));
                pressStart();
                ASSERT_TRUE(waitUntil([&] { return backend.state().focusSession().has_value(); },
                                      carriedOutLate + 10s));
                second.clock->advance(30s); // the read-back
                ASSERT_TRUE(waitUntil([&] {
                    second.clock->runPending();
                    return !second.shownSessionId().isEmpty();
                }));
            }
            EXPECT_EQ(second.shownSessionId(), backEndSessionId(backend));
            ASSERT_TRUE(second.settle());
            EXPECT_TRUE(silenced(desktop)) << "the session shows: the desktop goes silent";
            EXPECT_TRUE(waitUntil([&] { return monitor.switchWrites().size() == 1u; }, 2s));
            EXPECT_FALSE(Preferences::get(PreferenceKeys::focusStartOnItsWay).has_value());
            EXPECT_EQ(pressed, std::vector<FocusStartOutcome>(c.carriedOutAtOnce ? 1 : 2,
                                                              FocusStartOutcome::unanswered));
            EXPECT_EQ(sent(backend, "POST", "/focus/start"), startsBefore + 1) << "one start in all";
            EXPECT_EQ(blockers(backend, goalBeforeTheKill).size(), blockersBefore + 1) << "one blocker";
            EXPECT_TRUE(blockers(backend, QStringLiteral("Pressed after the restart")).empty());

            ASSERT_TRUE(second.stopSession());
            ASSERT_TRUE(second.settle());
            EXPECT_FALSE(silenced(desktop));
            EXPECT_TRUE(waitUntil([&] { return monitor.switchWrites().size() == 2u; }, 2s));
            EXPECT_FALSE(QFile::exists(setup.marker));
        }
    }
}
