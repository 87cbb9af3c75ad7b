// Do-not-disturb against the desktops' real peers on the private test bus: GNOME's settings
// (dconf-service, and the keyfile back-end), xfconfd, and a notification server with Plasma's
// inhibition calls. Every value is read back from another process or connection.

#include "core/PreferenceKeys.h"
#include "focus/FocusDNDHelper.h"
#include "platform/PreferenceStore.h"
#include "platform/Preferences.h"
#include "platform/dnd/DesktopDoNotDisturb.h"
#include "support/Await.h"
#include "support/PlasmaNotificationServer.h"
#include "support/XfconfReader.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

using namespace kavri;

namespace {

bool onTestBus() {
    return QDBusConnection::sessionBus().isConnected();
}

// Runs the tool in a process of its own, so the value comes from the settings back-end and not
// from anything this process holds. The child inherits the environment, so a GSETTINGS_BACKEND set
// with qputenv applies to it too. A tool that fails to start or prints nothing gives an empty
// string, which equals neither "true" nor "false".
QString gsettings(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("gsettings"), arguments);
    process.waitForFinished(5000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// The switch reads the other way round from silence: "false" means the desktop is silent, "true"
// that banners show.
QString showBanners() {
    return gsettings({"get", "org.gnome.desktop.notifications", "show-banners"});
}

// Stands in for the user's hand on the switch: the write comes from another process and leaves the
// marker file alone.
void setShowBanners(bool value) {
    gsettings({"set", "org.gnome.desktop.notifications", "show-banners", value ? "true" : "false"});
}

// Preferences and the scratch directory start fresh for each test, but the desktop's switches live
// in services on the bus and outlast a test. A test that depends on a switch's starting value has
// to set it.
class DoNotDisturbOnDBusTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!onTestBus())
            GTEST_SKIP() << "needs the private test bus";
        // Replaced before a helper exists, so the state a helper stores starts empty and stays in
        // memory.
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
        ASSERT_TRUE(dir.isValid());
    }

    // Every switcher made in one test shares the marker path, so a later one finds what an earlier
    // one, or a killed child, left there. The desktop's name is passed in rather than taken from
    // the session running the tests.
    std::shared_ptr<DesktopDoNotDisturb> desktop(const QString& names) {
        DesktopDoNotDisturb::Options options;
        options.currentDesktop = names;
        options.markerPath = dir.filePath("dnd-switched");
        return std::make_shared<DesktopDoNotDisturb>(options);
    }

    // A helper over `switcher` once its first check stored what it found.
    std::shared_ptr<FocusDNDHelper> helperOver(std::shared_ptr<DesktopDoNotDisturb> switcher) {
        auto helper = std::make_shared<FocusDNDHelper>(std::make_shared<DoNotDisturbHolders>(switcher));
        helper->start();
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this
        // function has to return the helper.
        EXPECT_TRUE(test::waitUntil([&] { return !switcher->isBusy(); }));
        return helper;
    }

    // Switching is asynchronous: read the desktop or the marker only after this returned true.
    // False means the switcher was still busy when the wait ran out.
    bool settle(const std::shared_ptr<DesktopDoNotDisturb>& switcher) {
        return test::waitUntil([&] { return !switcher->isBusy(); });
    }

    QTemporaryDir dir;
};

TEST_F(DoNotDisturbOnDBusTest, DetectionTable) {
    struct Row {
        QString currentDesktop;
        std::optional<QString> server; // the notification server's name, none without a server
        bool serverInhibits;
        QString expected;
        const char* why;
    };
    // An empty `expected` stands for a detection that answers false; the loop derives the expected
    // flag from it, so the name and the flag can't disagree.
    const std::vector<Row> rows{
        {"GNOME", std::nullopt, false, "gnome", "the schema key is there"},
        {"ubuntu:GNOME", std::nullopt, false, "gnome", "any entry of the list"},
        {"XFCE", std::nullopt, false, "xfce", "xfconfd can be activated"},
        {"KDE", "Plasma", true, "kde", "Inhibit is introspected"},
        {"KDE", "Plasma", false, "", "a server without Inhibit is not Plasma's"},
        {"", "Plasma", true, "kde", "no desktop named: the server's name decides"},
        {"i3", "Xfce Notify Daemon", false, "xfce", "an unknown desktop: the server's name decides"},
        {"sway", "gnome-shell", false, "gnome", "the server's name, confirmed by the schema"},
        {"sway", std::nullopt, false, "", "nothing to switch"},
        {"", "dunst", false, "", "a server that switches nothing"},
        {"XFCE", "Plasma", true, "kde", "the server that shows the notifications comes before the desktop"},
        {"XFCE", "dunst", false, "xfce", "a server whose switch does not answer: the desktop's name"},
    };
    for (const auto& row : rows) {
        // Lives for one row only, so the next row starts without this server. It is declared
        // before the switcher and so outlives it.
        std::unique_ptr<test::PlasmaNotificationServer> server;
        if (row.server) {
            server = std::make_unique<test::PlasmaNotificationServer>(*row.server, row.serverInhibits);
            ASSERT_TRUE(server->start()) << "the notification server's name is taken";
        }
        auto switcher = desktop(row.currentDesktop);
        // Empty until the callback ran, which keeps "no answer yet" apart from the answer false
        // that several rows expect.
        std::optional<bool> found;
        switcher->detect([&](bool f) { found = f; });
        ASSERT_TRUE(test::waitUntil([&] { return found.has_value(); })) << row.why;
        EXPECT_EQ(switcher->desktop(), row.expected) << row.why;
        EXPECT_EQ(*found, !row.expected.isEmpty()) << row.why;
    }
}

// The parameter is the value given to GSETTINGS_BACKEND, so each test here runs once per settings
// back-end.
class GnomeDoNotDisturbTest : public DoNotDisturbOnDBusTest,
                              public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        DoNotDisturbOnDBusTest::SetUp();
        // A skip in the base SetUp returns from that function only; without this check the set-up
        // would go on and change the settings.
        if (IsSkipped())
            return;
        previousBackend = qgetenv("GSETTINGS_BACKEND");
        qputenv("GSETTINGS_BACKEND", GetParam());
        setShowBanners(true);
    }
    void TearDown() override {
        // Comes before the variable is put back, so that the write still reaches the back-end
        // under test.
        setShowBanners(true);
        qputenv("GSETTINGS_BACKEND", previousBackend);
    }
    QByteArray previousBackend;
};

TEST_P(GnomeDoNotDisturbTest, SwitchesBannersAndRestoresOnlyWhatItChanged) {
    auto switcher = desktop("GNOME");
    auto helper = helperOver(switcher);
    ASSERT_TRUE(helper->shortcutState().installed);
    ASSERT_EQ(showBanners(), "true");

    // A known text to compare at the end: switching on and off must leave the clipboard as it was.
    QGuiApplication::clipboard()->setText("copied by the user");
    helper->turnOn(DNDFeatureType::focus);
    ASSERT_TRUE(settle(switcher));
    EXPECT_EQ(showBanners(), "false");
    EXPECT_TRUE(QFile::exists(dir.filePath("dnd-switched"))) << "recorded while the switch is ours";
    helper->turnOff(DNDFeatureType::focus);
    ASSERT_TRUE(settle(switcher));
    EXPECT_EQ(showBanners(), "true");
    EXPECT_FALSE(QFile::exists(dir.filePath("dnd-switched")));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "copied by the user");

    // The user silenced the desktop: ours is not the switch, so turning off leaves it.
    setShowBanners(false);
    // The switch already reads "false" here, so this request has nothing to change and the turnOff
    // after it has nothing to undo.
    helper->turnOn(DNDFeatureType::focus);
    ASSERT_TRUE(settle(switcher));
    helper->turnOff(DNDFeatureType::focus);
    ASSERT_TRUE(settle(switcher));
    EXPECT_EQ(showBanners(), "false");

    // Requests in a burst: the last one wins.
    setShowBanners(true);
    helper->turnOn(DNDFeatureType::focus);
    // No settle between the three requests, so they may arrive while an earlier one is still being
    // carried out. Only the final state is checked, not how many writes led to it.
    helper->turnOff(DNDFeatureType::focus);
    helper->turnOn(DNDFeatureType::focus);
    ASSERT_TRUE(settle(switcher));
    EXPECT_EQ(showBanners(), "false");

    // The user switched our silence off by hand; the next request (a focus session after a
    // meeting) reads the switch and sets it again rather than taking it to be still ours.
    setShowBanners(true);
    helper->turnOn(DNDFeatureType::focus);
    ASSERT_TRUE(settle(switcher));
    EXPECT_EQ(showBanners(), "false");
    // The request before this one set the switch again, which makes it ours once more, so now
    // turning off does restore the banners.
    helper->turnOff(DNDFeatureType::focus);
    ASSERT_TRUE(settle(switcher));
    EXPECT_EQ(showBanners(), "true");
}

// Run only as the child of the test below: silences the desktop, says so and waits to be killed.
TEST_F(DoNotDisturbOnDBusTest, DISABLED_SilenceAndWaitToBeKilled) {
    // Built by hand instead of with desktop(), because the marker must lie in the parent's
    // directory, where the parent looks for it after the kill; this process has a scratch
    // directory of its own.
    DesktopDoNotDisturb::Options options;
    options.currentDesktop = QStringLiteral("GNOME");
    options.markerPath = qEnvironmentVariable("KAVRI_DND_MARKER");
    auto switcher = std::make_shared<DesktopDoNotDisturb>(options);
    switcher->setSilenced(true);
    // The word below must not go out before the switch is done, since the parent kills this
    // process as soon as it reads it.
    ASSERT_TRUE(test::waitUntil([&] { return !switcher->isBusy(); }));
    std::puts("silenced");
    // Output to a pipe is buffered; without the flush the word would stay in this process and the
    // parent would wait in vain.
    std::fflush(stdout);
    // The condition never holds, so this only keeps the process alive. The limit ends it even if
    // the parent is gone; the parent itself waits at most 20 s for the word.
    test::waitUntil([] { return false; }, std::chrono::seconds(60));
}

TEST_P(GnomeDoNotDisturbTest, ASwitchLeftByAKilledProcessIsUndoneAtTheNextStart) {
    QProcess child;
    // Taken after SetUp changed the variable, so the child switches the same settings back-end as
    // this test reads.
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KAVRI_DND_MARKER"), dir.filePath("dnd-switched"));
    // The killed child cannot remove its own scratch directory; ours takes it along.
    environment.insert(QStringLiteral("TMPDIR"), dir.path());
    child.setProcessEnvironment(environment);
    // The child is this same test program, narrowed to one test. A DISABLED_ test is left out even
    // when the filter names it, hence the first flag.
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_also_run_disabled_tests",
                 "--gtest_filter=DoNotDisturbOnDBusTest.DISABLED_SilenceAndWaitToBeKilled"});
    QByteArray output;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            // Collected across calls, because the word may arrive in pieces and among the test
            // framework's own lines.
            output += child.readAllStandardOutput();
            return output.contains("silenced");
        },
        std::chrono::seconds(20)))
        << output.toStdString();
    // SIGKILL on Unix: no destructor or handler runs in the child, so both the switch and the
    // marker stay behind.
    child.kill();
    ASSERT_TRUE(child.waitForFinished(5000));
    ASSERT_EQ(showBanners(), "false") << "the killed process left the desktop silenced";

    auto switcher = desktop("GNOME");
    // The returned helper is dropped at once: its start alone has to undo the leftover switch,
    // with no turnOn or turnOff asked.
    helperOver(switcher);
    ASSERT_TRUE(settle(switcher));
    EXPECT_EQ(showBanners(), "true");
    EXPECT_FALSE(QFile::exists(dir.filePath("dnd-switched")));

    // A marker of another road is undone through that road, and the user's own silence of this
    // desktop stays.
    QFile marker(dir.filePath("dnd-switched"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    // The marker's content names the road the switch was made through, in the same words that
    // desktop() returns after detection.
    marker.write("xfce");
    marker.close();
    // Gives the undo something to change: the property is set to true, and -n with -t creates it
    // if xfconfd doesn't have it yet.
    ASSERT_EQ(QProcess::execute("xfconf-query", {"-c", "xfce4-notifyd", "-p", "/do-not-disturb", "-n", "-t",
                                                 "bool", "-s", "true"}),
              0);
    setShowBanners(false);
    auto again = desktop("GNOME");
    helperOver(again);
    ASSERT_TRUE(settle(again));
    // Traced: the marker says "xfce" while the desktop is GNOME, so Xfce's switch goes from true
    // to false and GNOME's banners stay at the "false" set above.
    EXPECT_EQ(showBanners(), "false");
    EXPECT_EQ(test::xfceDoNotDisturb(), false);
    EXPECT_FALSE(QFile::exists(dir.filePath("dnd-switched")));
}

INSTANTIATE_TEST_SUITE_P(Backends, GnomeDoNotDisturbTest, ::testing::Values("dconf", "keyfile"));

TEST_F(DoNotDisturbOnDBusTest, FlagsAndStoredState) {
    auto switcher = desktop("GNOME");
    auto helper = helperOver(switcher);
    setShowBanners(true);

    // Both features must allow it, whichever asks.
    helper->setEnabled(false, DNDFeatureType::meeting);
    // Focus is allowed and meeting is not, so even a request made for focus leaves the banners on.
    helper->turnOn(DNDFeatureType::focus);
    ASSERT_TRUE(settle(switcher));
    EXPECT_EQ(showBanners(), "true");

    // "all" stores the state unchanged; the stored text keeps its three keys.
    helper->setEnabled(true, DNDFeatureType::all);
    // Compared as text, so the order of the keys and the absence of spaces count as well.
    // meetingEnabled is still false from the call further up: "all" did not switch it on.
    EXPECT_EQ(Preferences::store().value("macDNDAutomationState").toString(),
              R"({"focusEnabled":true,"installed":true,"meetingEnabled":false})");

    // A flag switched off while silenced does not keep the desktop silenced.
    helper->setEnabled(true, DNDFeatureType::meeting);
    helper->turnOn(DNDFeatureType::focus);
    ASSERT_TRUE(settle(switcher));
    EXPECT_EQ(showBanners(), "false");
    helper->setEnabled(false, DNDFeatureType::focus);
    // The flag holds back new silences but not the release of one: with focus now disabled,
    // turning off still brings the banners back.
    helper->turnOff(DNDFeatureType::focus);
    ASSERT_TRUE(settle(switcher));
    EXPECT_EQ(showBanners(), "true");
}

TEST_F(DoNotDisturbOnDBusTest, XfceSwitchesXfconfd) {
    auto switcher = desktop("XFCE");
    auto helper = helperOver(switcher);
    ASSERT_EQ(switcher->desktop(), "xfce");
    helper->turnOn(DNDFeatureType::focus);
    ASSERT_TRUE(settle(switcher));
    // Here true means silent, the opposite sense of GNOME's show-banners.
    EXPECT_EQ(test::xfceDoNotDisturb(), true);
    EXPECT_EQ(QFile(dir.filePath("dnd-switched")).exists(), true);
    helper->turnOff(DNDFeatureType::focus);
    ASSERT_TRUE(settle(switcher));
    EXPECT_EQ(test::xfceDoNotDisturb(), false);
}

TEST_F(DoNotDisturbOnDBusTest, XfceSilenceSwitchedOffByHandIsSetAgainWhenAskedFor) {
    auto switcher = desktop("XFCE");
    auto helper = helperOver(switcher);
    helper->turnOn(DNDFeatureType::focus);
    ASSERT_TRUE(settle(switcher));
    ASSERT_EQ(test::xfceDoNotDisturb(), true);
    // Changes the property from outside, as a user would. It needs no -n, since the turnOn above
    // already made it.
    ASSERT_EQ(
        QProcess::execute("xfconf-query", {"-c", "xfce4-notifyd", "-p", "/do-not-disturb", "-s", "false"}),
        0);
    ASSERT_EQ(test::xfceDoNotDisturb(), false);
    // The helper was never told of the change, so this looks like a repeated request; it must
    // still write, because the switch no longer reads true.
    helper->turnOn(DNDFeatureType::focus);
    ASSERT_TRUE(settle(switcher));
    EXPECT_EQ(test::xfceDoNotDisturb(), true);
    helper->turnOff(DNDFeatureType::focus);
    ASSERT_TRUE(settle(switcher));
    EXPECT_EQ(test::xfceDoNotDisturb(), false);
}

TEST_F(DoNotDisturbOnDBusTest, PlasmaHoldsOneInhibitionAtMost) {
    test::PlasmaNotificationServer server;
    // Has to run before the helper is made: detection asks the server on the bus, and it is this
    // server's Inhibit that makes the desktop "kde".
    ASSERT_TRUE(server.start());
    auto switcher = desktop("KDE");
    auto helper = helperOver(switcher);
    ASSERT_EQ(switcher->desktop(), "kde");

    helper->turnOn(DNDFeatureType::focus);
    ASSERT_TRUE(settle(switcher));
    // A repeated request while the inhibition is held must not take a second one, so the count
    // below stays at 1.
    helper->turnOn(DNDFeatureType::focus);
    ASSERT_TRUE(settle(switcher));
    EXPECT_TRUE(server.inhibited());
    EXPECT_EQ(server.inhibitCalls(), 1);
    EXPECT_FALSE(QFile::exists(dir.filePath("dnd-switched"))) << "an inhibition ends with its client";

    helper->turnOff(DNDFeatureType::focus);
    ASSERT_TRUE(settle(switcher));
    EXPECT_FALSE(server.inhibited());
    helper->turnOn(DNDFeatureType::focus);
    ASSERT_TRUE(settle(switcher));
    EXPECT_TRUE(server.inhibited());
    // The count runs over the server's whole life: one call for the first silence, none for the
    // repeat, one after the release.
    EXPECT_EQ(server.inhibitCalls(), 2);
}

} // namespace
