// A restart during a focus session on the real switches: dconf and xfconfd on a bus of their own.
// The first run is a process of its own, ended by SIGKILL once the desktop is silent; the next run
// must switch nothing before the back-end's answer, whether the stored profile already named the
// session or the session started after the profile was last fetched. `gsettings monitor` and
// `xfconf-query -m` watch the switch, so a switch undone and done again within milliseconds counts.
// Also on the real switches: a session's planned end while the back-end refuses to end it, and the
// roads where its answers come late or from another device.

#include "core/PreferenceKeys.h"
#include "focus/DoNotDisturbOnDesktopBus.h"

#include <QElapsedTimer>

#include <httplib.h>

using namespace kavri;
using namespace kavri::test;

// The first run, in a process of its own: signed in, a session started and the desktop silenced,
// then SIGKILL, with the profile fetched last before the start or after it.
TEST(DoNotDisturbRestart, FirstRunUntilKilled) {
    if (!qEnvironmentVariableIsSet(firstRunVariable))
        GTEST_SKIP() << "run by the restart test below";
    const RunSetup setup = RunSetup::fromEnvironment();
    AppRun first(setup);
    if (!setup.fetchedAfterStart) {
        ASSERT_TRUE(first.fetchProfile());
    }
    ASSERT_TRUE(first.startSession());
    if (setup.fetchedAfterStart) {
        ASSERT_TRUE(first.fetchProfile());
    }
    ASSERT_TRUE(first.settle());
    ASSERT_TRUE(silenced(setup.desktop));
    killThisRun("silenced");
}

TEST(DoNotDisturbRestart, ASigkillDuringASessionSwitchesNothingBeforeTheBackEndsAnswer) {
    RUN_ON_DESKTOP_BUS("DoNotDisturbRestart.ASigkill*");
    backend::LocalBackend backend;
    ASSERT_GT(backend.start(), 0);
    const auto pair = backend.state().signIn();
    struct Case {
        bool fetchedAfterStart; // the stored profile named the session when the first run was killed
        bool stillRunning;      // the back-end's answer holds the session
        const char* why;
    };
    const Case cases[] = {
        {false, true, "the session started after the last fetch, and runs on"},
        {false, false, "the session started after the last fetch, and ended while no process ran"},
        {true, true, "the stored profile named the session, which runs on"},
    };
    for (const QString desktop : {"GNOME", "XFCE"}) {
        for (const auto& c : cases) {
            const std::string why = (desktop + ": ").toStdString() + c.why;
            SCOPED_TRACE(why);
            QTemporaryDir dir;
            ASSERT_TRUE(dir.isValid());
            setSilenced(desktop, false);
            const RunSetup setup = RunSetup::on(desktop, backend, pair, dir, c.fetchedAfterStart);
            // Watching from before the first run: what it switched may be reported late.
            SwitchMonitor monitor(desktop);
            FirstRun first(setup, "DoNotDisturbRestart.FirstRunUntilKilled");
            ASSERT_TRUE(first.killedAfterSaying("silenced"));
            ASSERT_TRUE(silenced(desktop)) << "the killed run left the desktop silent";
            if (!c.stillRunning)
                backend.state().endFocusSession();

            ASSERT_TRUE(monitor.mark());
            {
                AppRun second(setup);
                ASSERT_TRUE(second.settle());
                // The desktop's switch was found and the marker read before the answer comes.
                test::waitUntil([] { return false; }, 300ms);
                EXPECT_EQ(monitor.switchWrites(), std::vector<std::string>())
                    << "nothing switched before the answer";
                EXPECT_TRUE(silenced(desktop));

                ASSERT_TRUE(second.fetchProfile());
                ASSERT_TRUE(second.settle());
                test::waitUntil([] { return false; }, 300ms);
                EXPECT_EQ(silenced(desktop), c.stillRunning);
                EXPECT_EQ(monitor.switchWrites().size(), c.stillRunning ? 0u : 1u) << "one write at most";
                if (c.stillRunning) {
                    ASSERT_TRUE(second.stopSession());
                    ASSERT_TRUE(second.settle());
                    EXPECT_FALSE(silenced(desktop)) << "the stop lets the notifications through";
                }
                EXPECT_FALSE(QFile::exists(setup.marker));
            }
        }
    }
}

// A profile asked for before a start or a pause and answered after it shows the session as it was
// before: on the real switches it writes nothing, so the desktop stays as the write left it.
TEST(DoNotDisturbRestart, AProfileAnswerOvertakenByAStartOrAPauseLeavesTheSwitchAlone) {
    RUN_ON_DESKTOP_BUS("DoNotDisturbRestart.AProfileAnswerOvertaken*");
    backend::LocalBackend backend;
    ASSERT_GT(backend.start(), 0);
    const auto pair = backend.state().signIn();
    for (const QString desktop : {"GNOME", "XFCE"}) {
        SCOPED_TRACE(desktop.toStdString());
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        setSilenced(desktop, false);
        SwitchMonitor monitor(desktop);
        AppRun run(RunSetup::on(desktop, backend, pair, dir));
        ASSERT_TRUE(run.fetchProfile());
        // Long enough for the write on loopback to be answered first, also on a busy machine.
        const auto overtaken = [&](const std::function<bool()>& write) {
            backend.holdAnswerNext(1, 2s, "/auth/profile");
            auto answered = std::make_shared<bool>(false);
            auto fetch = run.users->fetchProfile(QStringLiteral("a test"))
                             .sink([answered](const RequestResult<UserProfile>&) { *answered = true; });
            ASSERT_TRUE(write());
            ASSERT_TRUE(run.settle());
            ASSERT_FALSE(*answered) << "the write must be answered first";
            ASSERT_TRUE(monitor.mark());
            ASSERT_TRUE(test::waitUntil([&] { return *answered; }));
            ASSERT_TRUE(run.settle());
            test::waitUntil([] { return false; }, 300ms);
            EXPECT_EQ(monitor.switchWrites(), std::vector<std::string>());
        };
        overtaken([&] { return run.startSession(); });
        EXPECT_TRUE(silenced(desktop)) << "past a start";
        overtaken([&] {
            bool paused = false;
            run.repository->endFocusSession(
                false, [&] { paused = true; }, [] {});
            return test::waitUntil([&] { return paused; });
        });
        EXPECT_FALSE(silenced(desktop)) << "past a pause";
    }
}

// The planned end passes while the back-end refuses every end: the desktop speaks again at once,
// and the end is asked for a few times a minute until the back-end takes it.
TEST(DoNotDisturbRunOut, APlannedEndTheBackEndRefusesLetsTheDesktopGoAtOnce) {
    RUN_ON_DESKTOP_BUS("DoNotDisturbRunOut.*");
    backend::LocalBackend backend;
    ASSERT_GT(backend.start(), 0);
    const auto pair = backend.state().signIn();
    for (const QString desktop : {"GNOME", "XFCE"}) {
        SCOPED_TRACE(desktop.toStdString());
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        setSilenced(desktop, false);
        const RunSetup setup = RunSetup::on(desktop, backend, pair, dir);
        SwitchMonitor monitor(desktop);
        AppRun run(setup);
        ASSERT_TRUE(run.settle());
        ASSERT_TRUE(monitor.mark());
        ASSERT_TRUE(run.startSession(QStringLiteral("Report"), 1));
        ASSERT_TRUE(run.settle());
        ASSERT_TRUE(silenced(desktop));

        backend.respondNext(100, 503, {}, "/focus/end");
        const auto endsBefore = backend.requests().forPath("/focus/end").size();
        const auto ends = [&] { return backend.requests().forPath("/focus/end").size() - endsBefore; };
        run.clock->advance(60s);
        EXPECT_TRUE(silenced(desktop)) << "the session's last second";
        run.clock->advance(1s);
        QElapsedTimer letGo;
        letGo.start();
        ASSERT_TRUE(test::waitUntil([&] { return !silenced(desktop) && !run.switcher->isBusy(); }, 2s))
            << "the desktop speaks again within a second or two of the planned end";
        RecordProperty("letGoMilliseconds" + desktop.toStdString(), int(letGo.elapsed()));
        EXPECT_TRUE(test::waitUntil([&] { return monitor.switchWrites().size() == 2u; }, 2s))
            << "on at the start, off at the end";

        // A minute on the back-end's refusals: three tries (at once, 15 s and 45 s on).
        for (int second = 0; second < 59; ++second) {
            run.clock->advance(1s);
            test::waitUntil([] { return false; }, 10ms);
        }
        EXPECT_EQ(ends(), 3u);
        backend.clearFaults();
        run.clock->advance(30s);
        EXPECT_TRUE(test::waitUntil([&] { return !backend.state().focusSession().has_value(); }))
            << "the back-end takes it once it answers";
        EXPECT_EQ(ends(), 4u);
        EXPECT_FALSE(silenced(desktop));
        EXPECT_EQ(monitor.switchWrites().size(), 2u) << "the tries switch nothing";
    }
}

// The roads where the back-end's answer comes late or from elsewhere, on the real switches: the
// session ended on another device lets the desktop go at the next profile; a pause answered after
// the time-out lets it go once the pause, sent again, is answered; a start after a quit with an end
// owed writes nothing to the switch for the session past its end.
TEST(DoNotDisturbRoads, EndedElsewherePausedLateAndAQuitWithAnEndOwed) {
    RUN_ON_DESKTOP_BUS("DoNotDisturbRoads.*");
    backend::LocalBackend backend;
    ASSERT_GT(backend.start(), 0);
    const auto pair = backend.state().signIn();
    const auto otherDevice = backend.state().signIn();
    for (const QString desktop : {"GNOME", "XFCE"}) {
        SCOPED_TRACE(desktop.toStdString());
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        setSilenced(desktop, false);
        const RunSetup setup = RunSetup::on(desktop, backend, pair, dir);
        SwitchMonitor monitor(desktop);
        auto run = std::make_unique<AppRun>(setup);
        ASSERT_TRUE(run->fetchProfile());
        ASSERT_TRUE(run->settle());

        // Ended on another device.
        ASSERT_TRUE(monitor.mark());
        ASSERT_TRUE(run->startSession());
        ASSERT_TRUE(run->settle());
        ASSERT_TRUE(silenced(desktop));
        httplib::Client other(backend.origin());
        const auto ended = other.Post("/focus/end", {{"Authorization", "Bearer " + otherDevice.accessToken}},
                                      "", "application/json");
        ASSERT_TRUE(ended && ended->status == 204);
        ASSERT_TRUE(run->fetchProfile());
        ASSERT_TRUE(run->settle());
        EXPECT_FALSE(silenced(desktop)) << "ended elsewhere: the desktop speaks again";
        EXPECT_FALSE(run->repository->currentFocusSessionSubject().value());
        EXPECT_TRUE(test::waitUntil([&] { return monitor.switchWrites().size() == 2u; }, 2s));

        // A pause carried out at once and answered after the client's time-out.
        ASSERT_TRUE(monitor.mark());
        run->clock->setWallClock(QDateTime::currentDateTimeUtc());
        ASSERT_TRUE(run->startSession());
        ASSERT_TRUE(run->settle());
        backend.holdAnswerNext(1, 2s, "/focus/end");
        bool paused = false, refused = false;
        run->repository->endFocusSession(
            false, [&] { paused = true; }, [&] { refused = true; });
        ASSERT_TRUE(test::waitUntil([&] { return !backend.state().focusSession().has_value(); }));
        run->clock->advance(61s);
        test::waitUntil([] { return false; }, 100ms);
        EXPECT_FALSE(refused) << "a time-out is no refusal";
        run->clock->advance(15s);
        ASSERT_TRUE(test::waitUntil([&] { return paused; }));
        ASSERT_TRUE(run->settle());
        EXPECT_FALSE(refused);
        EXPECT_TRUE(run->repository->timerPausedSubject().value());
        EXPECT_FALSE(silenced(desktop)) << "paused here: the desktop speaks again";
        EXPECT_TRUE(test::waitUntil([&] { return monitor.switchWrites().size() == 2u; }, 2s));
        ASSERT_TRUE(run->stopSession());

        // A planned end the back-end refuses, then Quit, then a start of the application. The
        // minute that runs out passes at the back-end too.
        run->clock->setWallClock(QDateTime::currentDateTimeUtc());
        backend.state().followClock([clock = run->clock] { return clock->nowFromAnyThread(); });
        ASSERT_TRUE(run->startSession(QStringLiteral("Short"), 1));
        backend.respondNext(100, 503, {}, "/focus/end");
        run->clock->advance(60s);
        run->clock->advance(1s);
        ASSERT_TRUE(test::waitUntil([&] { return !silenced(desktop) && !run->switcher->isBusy(); }, 2s));
        run.reset();
        ASSERT_TRUE(backend.state().focusSession().has_value()) << "its end never reached the back-end";
        backend.clearFaults();
        ASSERT_TRUE(monitor.mark());
        // The application starts again after the session's planned end.
        run = std::make_unique<AppRun>(setup, backend.state().now());
        backend.state().followClock([clock = run->clock] { return clock->nowFromAnyThread(); });
        ASSERT_TRUE(run->fetchProfile());
        ASSERT_TRUE(run->settle());
        EXPECT_TRUE(test::waitUntil([&] { return !backend.state().focusSession().has_value(); }))
            << "its end is sent now";
        test::waitUntil([] { return false; }, 300ms);
        EXPECT_EQ(monitor.switchWrites(), std::vector<std::string>()) << "nothing silenced for it";
        EXPECT_FALSE(silenced(desktop));
        backend.state().followClock(nullptr);
    }
}

// Ended on another device, and nothing done here: the application asks for the profile itself while
// the session shows, never twice within a minute, and the desktop speaks again within two minutes.
TEST(DoNotDisturbEndedElsewhere, WithNothingDoneHereTheDesktopSpeaksAgainWithinTwoMinutes) {
    RUN_ON_DESKTOP_BUS("DoNotDisturbEndedElsewhere.*");
    backend::LocalBackend backend;
    ASSERT_GT(backend.start(), 0);
    const auto pair = backend.state().signIn();
    const auto otherDevice = backend.state().signIn();
    for (const QString desktop : {"GNOME", "XFCE"}) {
        SCOPED_TRACE(desktop.toStdString());
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        setSilenced(desktop, false);
        SwitchMonitor monitor(desktop);
        AppRun run(RunSetup::on(desktop, backend, pair, dir));
        Preferences::set(PreferenceKeys::loggedIn, true);
        ASSERT_TRUE(run.fetchProfile());
        ASSERT_TRUE(run.settle());
        ASSERT_TRUE(monitor.mark());
        run.clock->setWallClock(QDateTime::currentDateTimeUtc());
        ASSERT_TRUE(run.startSession());
        ASSERT_TRUE(run.settle());
        ASSERT_TRUE(silenced(desktop));

        const auto profilesAsked = [&] { return backend.requests().forPath("/auth/profile").size(); };
        std::vector<QDateTime> asked{*run.users->lastProfileRequestAt()};
        std::size_t answered = profilesAsked();
        // Second by second; a profile asked for is answered and carried out before the clock goes on.
        const auto runFor = [&](std::chrono::seconds duration, const std::function<bool()>& done) {
            for (auto s = 0s; s < duration; s += 1s) {
                run.clock->advance(1s);
                const QDateTime at = *run.users->lastProfileRequestAt();
                if (at == asked.back())
                    continue;
                asked.push_back(at);
                EXPECT_TRUE(test::waitUntil([&] { return profilesAsked() == answered + 1; }));
                answered = profilesAsked();
                test::waitUntil([] { return false; }, 300ms);
                EXPECT_TRUE(run.settle());
                if (done())
                    return true;
            }
            return false;
        };
        runFor(150s, [] { return false; });
        EXPECT_TRUE(silenced(desktop)) << "the session runs on at the back-end";
        EXPECT_TRUE(test::waitUntil([&] { return monitor.switchWrites().size() >= 1u; }, 2s));
        EXPECT_EQ(monitor.switchWrites().size(), 1u) << "the profiles asked meanwhile switch nothing";

        httplib::Client other(backend.origin());
        const auto ended = other.Post("/focus/end", {{"Authorization", "Bearer " + otherDevice.accessToken}},
                                      "", "application/json");
        ASSERT_TRUE(ended && ended->status == 204);
        const QDateTime endedElsewhere = run.clock->now();
        EXPECT_TRUE(runFor(150s, [&] { return !silenced(desktop); }));
        const qint64 seconds = endedElsewhere.secsTo(run.clock->now());
        EXPECT_LE(seconds, 120) << "the desktop speaks again within two minutes";
        RecordProperty("secondsUntilTheDesktopSpoke" + desktop.toStdString(), int(seconds));
        if (desktop == QLatin1String("GNOME")) {
            EXPECT_EQ(test::gnomeShowBanners(), "true");
        } else {
            EXPECT_EQ(test::xfceDoNotDisturb(), false);
        }
        EXPECT_FALSE(run.repository->currentFocusSessionSubject().value());
        EXPECT_TRUE(test::waitUntil([&] { return monitor.switchWrites().size() == 2u; }, 2s))
            << "on at the start, off once ended elsewhere";
        for (std::size_t i = 1; i < asked.size(); ++i)
            EXPECT_GE(asked[i - 1].secsTo(asked[i]), 60) << "profile request " << i;

        const std::size_t before = asked.size();
        runFor(3min, [] { return false; });
        EXPECT_EQ(asked.size(), before) << "nothing asked while no session shows";
    }
}
