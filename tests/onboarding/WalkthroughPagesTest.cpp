// The events page (hot-key texts, the optional hot-key switch, the help link) and the
// notifications page (the desktop's settings program, the permission check when the user comes
// back to the window, on a notification server of our own on the private session bus).

#include "OnboardingTestKit.h"
#include "core/WebAddresses.h"
#include "design/controls/ColoredToggle.h"
#include "notifications/UserNotificationCenter.h"
#include "onboarding/EventsWalkthroughView.h"
#include "onboarding/EventsWalkthroughViewModel.h"
#include "onboarding/NotificationsWalkthroughView.h"
#include "onboarding/NotificationsWalkthroughViewModel.h"
#include "onboarding/TextRunsLabel.h"
#include "platform/notifications/FreedesktopNotificationCenter.h"
#include "support/Await.h"
#include "support/RecordingAlertPresenter.h"
#include "support/RecordingProcessLauncher.h"
#include "support/TestNotificationServer.h"

#include <QDBusConnection>
#include <QLabel>
#include <QTest>

using namespace kavri;
using namespace kavri::test;

namespace {

// Opens walkthrough pages, clicks their controls and checks what reaches the services behind them.
// The events tests keep one set of hot keys, grabs, preferences and logged events for the pages
// they open, so a second page shows what the first one stored. The notifications tests hand the
// view model its collaborators directly: a recording launcher, a handler that answers at once, or
// a notification centre that talks over D-Bus to a server inside the test.
class EventsPageTest : public OnboardingWorld {
protected:
    // When a test assigns the result to a page it already holds, the new page is built and shown
    // before the old one is destroyed, so both exist for a moment.
    std::unique_ptr<EventsWalkthroughView> openPage() {
        auto view = std::make_unique<EventsWalkthroughView>(container.resolve<EventsWalkthroughViewModel>(),
                                                            container.resolve<OnboardingViewModel>());
        view->show();
        return view;
    }
    // A mouse click in the middle of the switch, so the test takes the user's path. It reverses
    // the current state, so the tests have to keep count of whether the switch is on.
    void flip(EventsWalkthroughView& view) {
        QTest::mouseClick(view.optionalShortcutsSwitch(), Qt::LeftButton);
    }

    // The combinations that switching on is expected to give the two optional names.
    const KeyCombination altM = ShortcutNames::createMeetingDefault();
    const KeyCombination altF = ShortcutNames::launchFocusDefault();
    Container container{[this](Container& c) { fill(c); }};
};

TEST_F(EventsPageTest, ShowsTheHotKeysAsTheServiceDisplaysThem) {
    auto page = openPage();
    EXPECT_TRUE(page->menuText()->text().contains("Super+Alt+B")) << page->menuText()->text().toStdString();
    const QString shortcuts = page->shortcutsText()->text();
    EXPECT_LT(shortcuts.indexOf("Super+Alt+J"), shortcuts.indexOf("Super+Alt+B")) << shortcuts.toStdString();
    EXPECT_EQ(page->createMeetingText()->text(), "Super+Alt+M");
    EXPECT_EQ(page->launchFocusText()->text(), "Super+Alt+F");

    // A recorded open-menu combination shows in both places of a newly shown page.
    const KeyCombination recorded{ShortcutNames::openMenuDefault().carbonKeyCode,
                                  CarbonModifiers::control | CarbonModifiers::shift};
    // The same key as the default with control and shift as its modifiers, so a page that still
    // printed the default would fail.
    hotKeys->setShortcut(names->openMenuShortcut(), recorded);
    page = openPage();
    const QString text = displayText(recorded);
    EXPECT_TRUE(page->menuText()->text().contains(text));
    EXPECT_TRUE(page->shortcutsText()->text().contains(text));
    // The optional box shows the fixed defaults whatever the switch says.
    flip(*page);
    EXPECT_EQ(page->createMeetingText()->text(), "Super+Alt+M");
}

TEST_F(EventsPageTest, TheSwitchGivesAndTakesTheOptionalHotKeys) {
    auto page = openPage();
    EXPECT_FALSE(page->optionalShortcutsSwitch()->isChecked());

    flip(*page);
    EXPECT_EQ(hotKeys->shortcut(names->createMeetingShortcut()), altM);
    EXPECT_EQ(hotKeys->shortcut(names->launchFocusMode()), altF);
    // A combination stored in the service is not yet one held on the keyboard, so the grabber is
    // asked as well.
    EXPECT_TRUE(grabs->grabbed.contains(altM));
    EXPECT_TRUE(grabs->grabbed.contains(altF));
    EXPECT_TRUE(Preferences::get(PreferenceKeys::onboardingAllShortcutsEnabled));
    // One flip sets two hot keys but logs one event. The ASSERT also guards the reads of the first
    // element below.
    ASSERT_EQ(analytics->events.size(), 1u);
    EXPECT_EQ(analytics->events[0].name, "onboardingEnableAllShortcuts");
    EXPECT_EQ(own(analytics->events[0].properties), AnalyticsProperties({{"newValue", "true"}}));

    // A new page starts with the switch on and logs nothing until it is touched.
    page = openPage();
    // The state comes from what the flip on the earlier page stored.
    EXPECT_TRUE(page->optionalShortcutsSwitch()->isChecked());
    EXPECT_EQ(analytics->events.size(), 1u);

    flip(*page);
    // Switching off clears both names to no combination at all, rather than only releasing the
    // grabs.
    EXPECT_FALSE(hotKeys->shortcut(names->createMeetingShortcut()).has_value());
    EXPECT_FALSE(hotKeys->shortcut(names->launchFocusMode()).has_value());
    EXPECT_FALSE(grabs->grabbed.contains(altM));
    EXPECT_FALSE(Preferences::get(PreferenceKeys::onboardingAllShortcutsEnabled));
    EXPECT_EQ(own(analytics->events.back().properties), AnalyticsProperties({{"newValue", "false"}}));

    // A combination the user recorded for a name survives switching on.
    const KeyCombination recorded{altM.carbonKeyCode, CarbonModifiers::control};
    hotKeys->setShortcut(names->createMeetingShortcut(), recorded);
    flip(*page);
    EXPECT_EQ(hotKeys->shortcut(names->createMeetingShortcut()), recorded);
    // The flip before this one had cleared the focus name, so it gets its default back, while the
    // meeting name keeps its Control combination: only a name without one is filled.
    EXPECT_EQ(hotKeys->shortcut(names->launchFocusMode()), altF);
}

TEST_F(EventsPageTest, TheHelpLinkLogsAndOpensItsPageEveryTime) {
    auto page = openPage();
    QTest::mouseClick(page->cantFindAppLink(), Qt::LeftButton);
    QTest::mouseClick(page->cantFindAppLink(), Qt::LeftButton);
    EXPECT_EQ(eventNames(),
              QStringList({"onboardingEventsCantFindKavriClicked", "onboardingEventsCantFindKavriClicked"}));
    // Stops here on a wrong count, since the next line reads the second element.
    ASSERT_EQ(browser->opened.size(), 2u);
    EXPECT_EQ(browser->opened[1], cantFindAppURL());
}

TEST(DesktopNotificationSettingsTest, ChoosesTheProgramOfTheDesktop) {
    const NotificationSettingsCommand gnome{"gnome-control-center", {"notifications"}};
    const NotificationSettingsCommand plasma{"systemsettings", {"kcm_notifications"}};
    const NotificationSettingsCommand plasma5{"systemsettings5", {"kcm_notifications"}};
    // The desktop variable can hold several names separated by colons, so GNOME has to be found
    // within the list.
    EXPECT_EQ(notificationSettingsCommand("ubuntu:GNOME"), gnome);
    EXPECT_EQ(notificationSettingsCommand("KDE"), plasma);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(notificationSettingsCommand("XFCE"), (NotificationSettingsCommand{"xfce4-notifyd-config", {}}));
    // A desktop that is not known gives no command, which callers must handle.
    EXPECT_FALSE(notificationSettingsCommand("i3").has_value());
    EXPECT_FALSE(notificationSettingsCommand("").has_value());

    // Plasma's program under its versioned name when only that one is installed.
    qputenv("XDG_CURRENT_DESKTOP", "KDE");
    // The function passed in answers whether a program is installed, so the result does not depend
    // on the machine running the test.
    EXPECT_EQ(installedNotificationSettingsCommand([](const QString& p) { return p == "systemsettings5"; }),
              plasma5);
    // With both names installed the unversioned one wins.
    EXPECT_EQ(installedNotificationSettingsCommand([](const QString&) { return true; }), plasma);
    // A known desktop is not enough: with neither program installed there is no command.
    EXPECT_FALSE(installedNotificationSettingsCommand([](const QString&) { return false; }).has_value());
    qunsetenv("XDG_CURRENT_DESKTOP");
}

TEST(NotificationsPageTest, TheLinkStartsTheDesktopsSettingsProgramOrIsHiddenWithoutOne) {
    auto launcher = std::make_shared<RecordingProcessLauncher>();
    const NotificationSettingsCommand gnome{"gnome-control-center", {"notifications"}};
    // The command is passed in ready made, so the desktop running the test plays no part. The
    // launcher only records, and no settings program starts.
    NotificationsWalkthroughView page(
        std::make_shared<NotificationsWalkthroughViewModel>(nullptr, launcher, gnome), nullptr);
    page.show();
    ASSERT_TRUE(page.settingsLink()->isVisible());
    // Anywhere on the text, its description part too.
    QTest::mouseClick(page.settingsLink(), Qt::LeftButton, {},
                      QPoint(page.settingsLink()->width() - 4, page.settingsLink()->height() / 2));
    ASSERT_EQ(launcher->launches.size(), 1u);
    EXPECT_EQ(launcher->launches[0].program, "gnome-control-center");
    EXPECT_EQ(launcher->launches[0].arguments, QStringList{"notifications"});

    NotificationsWalkthroughView without(
        std::make_shared<NotificationsWalkthroughViewModel>(nullptr, launcher, std::nullopt), nullptr);
    // A child of a window that is not shown is never visible, so without this call the check below
    // would pass for any page.
    without.show();
    EXPECT_FALSE(without.settingsLink()->isVisible());
}

// The page's window and another window of the application, switching the focus between them.
class NotificationsPageOnDBus : public ::testing::Test {
protected:
    // A skip in SetUp keeps the test body from running, so the body can rely on a connected bus.
    void SetUp() override {
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "needs the private session bus (scripts/test)";
    }

    // Call it once the test's server is registered, so that the centre has someone to talk to when
    // it starts. The fixture keeps its own reference to the platform part.
    std::shared_ptr<UserNotificationCenter> makeCenter() {
        platform = std::make_shared<FreedesktopNotificationCenter>(
            QDBusConnection::sessionBus(), QStringLiteral("org.freedesktop.Notifications"));
        auto made = std::make_shared<UserNotificationCenter>(UserNotificationCenter::Dependencies{
            platform, clock, alerts, nullptr, [](const QString&, const QMap<QString, QString>&) {}});
        made->start();
        return made;
    }

    // Activation is only a request to the window system, so this waits up to three seconds and
    // returns false if the window did not become active.
    static bool activate(QWidget& window) {
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window, 3000);
    }

    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<RecordingAlertPresenter> alerts = std::make_shared<RecordingAlertPresenter>();
    // Null until makeCenter() has run.
    std::shared_ptr<FreedesktopNotificationCenter> platform;
};

TEST_F(NotificationsPageOnDBus, ChecksTheServerEachTimeTheUserComesBackNotAtFirstShow) {
    // Declared first and so destroyed last: the server outlives the centre and the page that use
    // it.
    TestNotificationServer server;
    ASSERT_TRUE(server.registered());
    auto center = makeCenter();

    QWidget other;
    other.setGeometry(600, 0, 100, 100);
    other.show();
    QWidget window;
    window.resize(560, 580);
    // The window is the parent and deletes the page, so the page must not be deleted here.
    auto* page = new NotificationsWalkthroughView(
        std::make_shared<NotificationsWalkthroughViewModel>(center, nullptr, std::nullopt), nullptr, &window);
    window.show();
    ASSERT_TRUE(activate(window));
    ASSERT_TRUE(page->isVisible());
    // Whatever the first show asked would have arrived by now.
    QTest::qWait(200);
    // Other test programs on the shared bus may ask the server too: count only this one.
    const QString self = QDBusConnection::sessionBus().baseService();
    // Each connection has a unique name on the bus, and counting the senders equal to ours leaves
    // the others out.
    const auto checks = [&] { return int(server.serverInformationSenders.count(self)); };
    EXPECT_EQ(checks(), 0);

    // Two rounds show that every return checks, not just the first. The round number is also the
    // expected total: 1 after the first return, 2 after the second.
    for (int round = 1; round <= 2; ++round) {
        // The window has to lose the focus first, or activating it again would be no return.
        ASSERT_TRUE(activate(other));
        ASSERT_TRUE(activate(window));
        // Allowed (a server answers): one check, no request after it.
        ASSERT_TRUE(waitUntil([&] { return checks() >= round; }, std::chrono::seconds(5)));
        // The wait above ends as soon as the count is reached; this pause gives a surplus check
        // time to arrive before the exact comparison.
        QTest::qWait(100);
        EXPECT_EQ(checks(), round);
    }
}

// Without a server nothing is allowed: each return checks and then asks, and the page stays as
// it is.
TEST(NotificationsPageTest, ARefusedCheckAsksForNotifications) {
    // Writes down the order of the calls and runs each completion before returning, so the whole
    // exchange is over when the model's call returns and the test needs no waiting.
    class Recording final : public UserNotificationsHandling {
    public:
        void requestAuthorization(std::function<void(bool)> completion) override {
            calls << "request";
            completion(false);
        }
        // Answers with the current value of allowed, which the test changes between its two calls.
        void getNotificationSettings(std::function<void(bool)> completion) override {
            calls << "check";
            completion(allowed);
        }
        void send(const QString&, const QString&, const std::optional<UserNotificationMetadata>&,
                  std::function<void()>) override {}
        void removeAllPendingNotificationRequests() override {}
        void removeAllDeliveredNotifications() override {}
        void removeNotifications(const QStringList&) override {}
        bool allowed = false;
        QStringList calls;
    };
    auto handler = std::make_shared<Recording>();
    auto model = std::make_shared<NotificationsWalkthroughViewModel>(handler, nullptr, std::nullopt);
    model->requestAuthorization();
    // The check comes first, and its refusal leads to the request. The refused request is not
    // repeated.
    EXPECT_EQ(handler->calls, QStringList({"check", "request"}));
    handler->allowed = true;
    model->requestAuthorization();
    // The list keeps growing, so the third entry is the second call's check, with no request after
    // it because the check was granted.
    EXPECT_EQ(handler->calls, QStringList({"check", "request", "check"}));
}

} // namespace
