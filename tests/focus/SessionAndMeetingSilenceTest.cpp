// A focus session and a joined meeting each want the desktop silent: the session's repository and
// the meeting-link router, each with its own helper as the container makes them, switch the real
// desktop (dconf-service and xfconfd on the private bus) through the process's one owner of it.
// Whichever ends first, the desktop stays silent until the other ends too.

#include "FocusDoubles.h"
#include "api/PipelineFixture.h"
#include "calendar/MeetingLinkRouter.h"
#include "calendar/fakes/EventTestKit.h"
#include "core/Iso8601.h"
#include "focus/FocusDNDHelper.h"
#include "focus/FocusService.h"
#include "focus/FocusSessionRepository.h"
#include "platform/PreferenceStore.h"
#include "platform/Preferences.h"
#include "platform/dnd/DesktopDoNotDisturb.h"
#include "support/FocusStartOutcomes.h"
#include "support/GnomeBanners.h"
#include "support/XfconfReader.h"

#include <QTemporaryDir>

using namespace kavri;
using namespace std::chrono_literals;

namespace {

class SessionAndMeetingSilenceTest : public test::PipelineTest {
protected:
    void SetUp() override {
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "needs the private test bus";
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
        test::PipelineTest::SetUp();
        clock->setWallClock(QDateTime::currentDateTimeUtc());
        signIn();
        ASSERT_TRUE(dir.isValid());
        test::setGnomeShowBanners(true);
    }
    void TearDown() override {
        if (IsSkipped())
            return;
        router.reset();
        repository.reset();
        test::PipelineTest::TearDown();
        test::setGnomeShowBanners(true);
    }

    // The process's parts as the container wires them: one switch, one owner, a helper each.
    void wire(const QString& desktopNames) {
        // The back-end stamps its sessions with its own time, which this clock left behind in the
        // rounds before: a session measured against that stamp would run out early.
        clock->setWallClock(QDateTime::currentDateTimeUtc());
        DesktopDoNotDisturb::Options options;
        options.currentDesktop = desktopNames;
        options.markerPath = dir.filePath("dnd-switched");
        switcher = std::make_shared<DesktopDoNotDisturb>(options);
        const auto holders = std::make_shared<DoNotDisturbHolders>(switcher);
        const auto helper = [holders] {
            auto made = std::make_shared<FocusDNDHelper>(holders);
            made->start();
            return made;
        };
        repository = std::make_shared<FocusSessionRepository>(FocusSessionRepository::Dependencies{
            clock, std::make_shared<FocusService>(service), helper(), nullptr, [](const QString&) {},
            QStringLiteral("kavri.example")});
        router = std::make_shared<MeetingLinkRouter>(helper, nullptr, nullptr, clock);
        ASSERT_TRUE(settle());
    }

    bool settle() {
        return test::waitUntil([this] { return !switcher->isBusy(); });
    }

    void startSession() {
        bool started = false;
        repository->startFocusSession(QStringLiteral("Plan"), 25, {},
                                      kavri::test::whenStarted([&] { started = true; }));
        ASSERT_TRUE(test::waitUntil([&] { return started; }));
    }

    void stopSession() {
        bool stopped = false;
        repository->endFocusSession(
            true, [&] { stopped = true; }, [] {});
        ASSERT_TRUE(test::waitUntil([&] { return stopped; }));
    }

    // Joined now, ending ten minutes later.
    void joinMeeting() {
        const auto record = test::withTimes(test::eventRecord(QStringLiteral("sync")),
                                            iso8601::format(clock->now().addSecs(-300)),
                                            iso8601::format(clock->now().addSecs(600)));
        router->silenceUntilMeetingEnds(world.make(record));
    }

    test::EventWorld world;
    QTemporaryDir dir;
    std::shared_ptr<DesktopDoNotDisturb> switcher;
    std::shared_ptr<FocusSessionRepository> repository;
    std::shared_ptr<MeetingLinkRouter> router;
};

TEST_F(SessionAndMeetingSilenceTest, TheDesktopStaysSilentUntilBothTheSessionAndTheMeetingEnded) {
    const auto silenced = [](const QString& names) {
        return names == QLatin1String("GNOME") ? test::gnomeShowBanners() == "false"
                                               : test::xfceDoNotDisturb() == true;
    };
    for (const QString names : {"GNOME", "XFCE"}) {
        for (const bool sessionFirst : {true, false}) {
            const std::string why =
                (names + (sessionFirst ? ": the meeting ends first" : ": the session ends first"))
                    .toStdString();
            ASSERT_NO_FATAL_FAILURE(wire(names)) << why;
            ASSERT_FALSE(silenced(names)) << why;
            if (sessionFirst) {
                ASSERT_NO_FATAL_FAILURE(startSession()) << why;
                joinMeeting();
            } else {
                joinMeeting();
                ASSERT_NO_FATAL_FAILURE(startSession()) << why;
            }
            ASSERT_TRUE(settle()) << why;
            EXPECT_TRUE(silenced(names)) << why;

            if (sessionFirst) {
                clock->advance(600s);
                ASSERT_EQ(router->currentJoinedMeeting(), nullptr) << why;
                ASSERT_TRUE(settle()) << why;
                EXPECT_TRUE(silenced(names)) << "the session still runs: " << why;
                ASSERT_NO_FATAL_FAILURE(stopSession()) << why;
            } else {
                clock->advance(60s);
                ASSERT_NO_FATAL_FAILURE(stopSession()) << why;
                ASSERT_TRUE(settle()) << why;
                EXPECT_TRUE(silenced(names)) << "the meeting still goes on: " << why;
                clock->advance(540s);
                ASSERT_EQ(router->currentJoinedMeeting(), nullptr) << why;
            }
            ASSERT_TRUE(settle()) << why;
            EXPECT_FALSE(silenced(names)) << "both ended: " << why;
            EXPECT_FALSE(QFile::exists(dir.filePath("dnd-switched"))) << why;
            clock->advance(1h);
        }
    }
}

} // namespace
