// Quitting while a focus session runs: the end goes to the local back-end and the process leaves
// on its answer, its failure or, when it hangs, after a bound; and the desktop's do-not-disturb
// that we switched on (real dconf-service and xfconfd on the private bus) is undone before the
// process ends, whichever road quits: a quit button or a termination signal.

#include "app/QuitSequence.h"
#include "api/PipelineFixture.h"
#include "focus/FocusDNDHelper.h"
#include "focus/FocusService.h"
#include "focus/FocusSessionRepository.h"
#include "platform/PreferenceStore.h"
#include "platform/Preferences.h"
#include "platform/dnd/DesktopDoNotDisturb.h"
#include "support/FocusStartOutcomes.h"
#include "support/GnomeBanners.h"
#include "support/XfconfReader.h"

#include <QCloseEvent>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <csignal>

using namespace kavri;
using namespace std::chrono_literals;

namespace {

// Signs in against the local back-end of the base fixture. The repository is left to each test,
// since some want a do-not-disturb helper behind it and some want none.
class QuitSequenceTest : public test::PipelineTest {
protected:
    void SetUp() override {
        // Goes in before the base fixture is set up, so preferences read from there on come from
        // an empty store and not from an earlier test's.
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
        test::PipelineTest::SetUp();
        clock->setWallClock(QDateTime::currentDateTimeUtc());
        signIn();
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override {
        // Released before the base fixture is torn down, as it holds a FocusService made from the
        // fixture's service.
        repository.reset();
        test::PipelineTest::TearDown();
    }

    // A null `dnd` gives a repository that leaves the desktop alone, for the tests that look only
    // at the end request and the timing.
    void makeRepository(std::shared_ptr<FocusDNDHandling> dnd) {
        repository = std::make_shared<FocusSessionRepository>(FocusSessionRepository::Dependencies{
            clock, std::make_shared<FocusService>(service), std::move(dnd), nullptr, [](const QString&) {},
            QStringLiteral("kavri.example")});
    }

    // Returns only after the start was reported, so that a quit that follows finds a session to
    // end.
    void startSession() {
        bool started = false;
        repository->startFocusSession(QStringLiteral("Plan"), 25, {},
                                      kavri::test::whenStarted([&] { started = true; }));
        ASSERT_TRUE(test::waitUntil([&] { return started; }));
    }

    // Each switcher made here uses the same marker file in the temporary directory; the desktop
    // test checks that the file is gone after the undo.
    std::shared_ptr<DesktopDoNotDisturb> desktop(const QString& names) {
        DesktopDoNotDisturb::Options options;
        options.currentDesktop = names;
        options.markerPath = dir.filePath("dnd-switched");
        return std::make_shared<DesktopDoNotDisturb>(options);
    }

    QTemporaryDir dir;
    std::shared_ptr<FocusSessionRepository> repository;
};

TEST_F(QuitSequenceTest, LeavesOnTheEndsAnswerItsFailureOrAfterTheBoundWhenItHangs) {
    struct Case {
        const char* name;
        std::function<void(backend::LocalBackend&)> fault;
        bool ended; // the session was ended here
    };
    const std::vector<Case> cases{
        {"answered", [](backend::LocalBackend&) {}, true},
        {"failed", [](backend::LocalBackend& b) { b.respondNext(1, 503, {}, "/focus/end"); }, false},
        {"hanging", [](backend::LocalBackend& b) { b.delayNext(1, 3s, "/focus/end"); }, false},
    };
    for (const auto& c : cases) {
        makeRepository(nullptr);
        startSession();
        // Set after the session has started and limited to one request to the end path, so the
        // fault can only meet the end that the quit sends.
        c.fault(backend);
        // Counted afresh for each case, so requests of the cases before do not matter.
        const auto endsBefore = requestsTo("/focus/end").size();
        int terminated = 0;
        QStringList logged;
        QElapsedTimer elapsed;
        elapsed.start();
        runQuitSequence(
            QStringLiteral("settingssidemenu"), repository, [&] { ++terminated; },
            [&](const QString& name, const AnalyticsProperties& properties) {
                logged << name + " " + properties.value(QStringLiteral("page"));
            },
            500ms);
        ASSERT_TRUE(test::waitUntil([&] { return terminated > 0; }, 5s)) << c.name;
        // The hanging answer takes 3 s and the bound is 500 ms, so leaving in under 3 s shows that
        // the bound decided and not the late answer.
        EXPECT_LT(elapsed.elapsed(), 3000) << c.name;
        EXPECT_EQ(logged, QStringList{"quitClicked settingssidemenu"}) << c.name;
        EXPECT_EQ(requestsTo("/focus/end").size(), endsBefore + 1) << c.name;
        // The subject is empty once the session has ended here. That happens only on a good
        // answer; after a failure or the bound the process leaves with the session still set.
        EXPECT_EQ(!repository->currentFocusSessionSubject().value(), c.ended) << c.name;
        // The bound that did not decide stays quiet.
        test::waitUntil([] { return false; }, 700ms);
        EXPECT_EQ(terminated, 1) << c.name << ": terminates once";
        repository.reset();
    }
}

TEST_F(QuitSequenceTest, WithoutASessionLeavesAtOnce) {
    makeRepository(nullptr);
    int terminated = 0;
    runQuitSequence(
        QStringLiteral("appMenu"), repository, [&] { ++terminated; },
        [](const QString&, const AnalyticsProperties&) {});
    // Checked without turning the event loop, so with no session to end the quit must terminate
    // before runQuitSequence returns.
    EXPECT_EQ(terminated, 1);
    EXPECT_TRUE(requestsTo("/focus/end").empty());
}

// One process-wide handler: the signal test asks it what to run.
std::function<void()>& onTerminationSignal() {
    static std::function<void()> run;
    // A static initialiser runs once, so the handler is installed on the first call only. It looks
    // at `run` when the signal arrives, which lets a test change the action by assigning to the
    // returned reference; an empty one does nothing.
    static const bool installed = [] {
        quitOnTerminationSignals([] {
            if (run)
                run();
        });
        return true;
    }();
    (void)installed;
    return run;
}

// A window that only hides when closed would refuse the close that a plain quit asks of it. The
// application's own loop runs here: only it resets what an earlier test's quit left behind.
TEST_F(QuitSequenceTest, ATerminationSignalEndsTheLoopWhateverTheWindowsSay) {
    class StaysOpen final : public QWidget {
    protected:
        void closeEvent(QCloseEvent* event) override { event->ignore(); }
    } window;
    window.show();
    onTerminationSignal() = leaveEventLoops;
    // The timer fires only once the loop below runs, so the signal meets a running loop that it
    // can leave.
    QTimer::singleShot(0, [] { ::raise(SIGTERM); });
    // Ends a loop that the signal failed to end after 3 s with code 1, so the test fails on the
    // value instead of hanging.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(3000);
    EXPECT_EQ(QCoreApplication::exec(), 0) << "the loop outlived the signal";
    onTerminationSignal() = nullptr;
}

TEST_F(QuitSequenceTest, QuittingDuringASessionLeavesTheDesktopAsItWas) {
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "needs the private test bus";
    test::setGnomeShowBanners(true);
    // The two desktops say it the opposite way round: GNOME is silenced when its banners setting
    // is false, Xfce when its do-not-disturb is true.
    const auto silenced = [](const QString& names) {
        return names == QLatin1String("GNOME") ? test::gnomeShowBanners() == "false"
                                               : test::xfceDoNotDisturb() == true;
    };
    for (const QString names : {"GNOME", "XFCE"}) {
        for (const QString road :
             {"settingssidemenu", "menuLogin", "SIGTERM", "meeting", "meetingAndSession"}) {
            const QString why = names + " " + road;
            auto switcher = desktop(names);
            auto helper = std::make_shared<FocusDNDHelper>(std::make_shared<DoNotDisturbHolders>(switcher));
            helper->start();
            makeRepository(helper);
            // A joined meeting silenced the desktop; with no session, or with one that the quit
            // ends while the meeting still holds the silence.
            if (road.startsWith(QLatin1String("meeting")))
                helper->turnOn(DNDFeatureType::meeting);
            if (road != QLatin1String("meeting"))
                startSession();
            // Switching goes on after the call that asked for it, so the desktop's state is read
            // only when the switcher is no longer busy. The check that follows makes sure there is
            // something to undo.
            ASSERT_TRUE(test::waitUntil([&] { return !switcher->isBusy(); })) << why.toStdString();
            ASSERT_TRUE(silenced(names)) << why.toStdString();

            bool terminated = false;
            const auto terminate = [&] { terminated = true; };
            if (road == QLatin1String("SIGTERM")) {
                // The process leaves its loop; the session goes on at the back-end.
                onTerminationSignal() = terminate;
                ::raise(SIGTERM);
            } else {
                runQuitSequence(road, repository, terminate,
                                [](const QString&, const AnalyticsProperties&) {});
            }
            ASSERT_TRUE(test::waitUntil([&] { return terminated; })) << why.toStdString();
            // What the process does once its loop has ended.
            QElapsedTimer elapsed;
            elapsed.start();
            // Works on the switcher and not through the helper: on the meeting roads nobody gives
            // up the meeting's hold, and on SIGTERM the session is not ended, yet the desktop must
            // be restored. No event loop is turned afterwards, so the work has to be complete when
            // this returns.
            undoDoNotDisturbBeforeLeaving(*switcher);
            EXPECT_LT(elapsed.elapsed(), 2500) << why.toStdString();
            EXPECT_FALSE(switcher->isBusy()) << why.toStdString();
            EXPECT_FALSE(silenced(names)) << why.toStdString();
            EXPECT_FALSE(QFile::exists(dir.filePath("dnd-switched"))) << why.toStdString();
            // The action refers to `terminated`, which is gone after this pass, so it must not
            // stay installed.
            onTerminationSignal() = nullptr;
            repository.reset();
        }
    }
    EXPECT_EQ(test::gnomeShowBanners(), "true");
    EXPECT_EQ(test::xfceDoNotDisturb(), false);
}

TEST_F(QuitSequenceTest, LeavingWaitsForAHangingSwitchOffTwoSecondsAtMost) {
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "needs the private test bus";
    // A gsettings that hangs once told to.
    QFile script(dir.filePath("gsettings"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // Passes everything on to the real gsettings, found through PATH, and sleeps for 10 s first
    // only if a file named "hang" lies beside it.
    script.write(QStringLiteral("#!/bin/sh\n[ -e \"%1/hang\" ] && sleep 10\nexec gsettings \"$@\"\n")
                     .arg(dir.path())
                     .toUtf8());
    // Closed before it is used, as that writes out the buffered text and Linux refuses to execute
    // a file still open for writing.
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    DesktopDoNotDisturb::Options options;
    options.currentDesktop = QStringLiteral("GNOME");
    options.markerPath = dir.filePath("dnd-switched");
    options.gsettingsProgram = script.fileName();
    auto switcher = std::make_shared<DesktopDoNotDisturb>(options);
    // Silenced while the script still works at full speed, so that the undo below has a real
    // change to take back.
    switcher->setSilenced(true);
    ASSERT_TRUE(test::waitUntil([&] { return !switcher->isBusy(); }));
    ASSERT_EQ(test::gnomeShowBanners(), "false");

    // Opening for writing creates the empty file, and from here on each call of the script hangs.
    QFile(dir.filePath("hang")).open(QIODevice::WriteOnly);
    QElapsedTimer elapsed;
    elapsed.start();
    undoDoNotDisturbBeforeLeaving(*switcher);
    // The script sleeps for 10 s, so a return between 1.9 s and 3 s can only come from the bound.
    // The lower limit shows that the undo did wait and did not give up at once.
    EXPECT_GE(elapsed.elapsed(), 1900);
    EXPECT_LT(elapsed.elapsed(), 3000) << "the process leaves after the bound";
    EXPECT_TRUE(switcher->isBusy());
    // The switch-off was still under way when the wait ended, so the setting is put back by hand
    // for the tests that share this bus.
    test::setGnomeShowBanners(true);
}

} // namespace
