// The notification layer against a notification server of our own on the private session bus.

#include "focus/FocusBreakSkipping.h"
#include "notifications/UserNotificationCenter.h"
#include "platform/notifications/FreedesktopNotificationCenter.h"
#include "support/Await.h"
#include "support/ManualClock.h"
#include "support/RecordingAlertPresenter.h"
#include "support/TestNotificationServer.h"

#include <QDBusConnection>

#include <gtest/gtest.h>

namespace kavri::test {
namespace {

// Takes the place of whatever ends a break, and counts instead of setting a flag so that a tests
// can tell one skip from two.
class CountingSkipper final : public FocusBreakSkipping {
public:
    void skipBreakOrEndSession() override { ++skips; }
    int skips = 0;
};

// Runs the notification layer and its D-Bus client against a test server on the real session bus.
// A test starts the server, makes the center, sends, and then reads what the server recorded.
// Answers and signals arrive asynchronously, so results are waited for rather than checked
// straight after a call.
class UserNotificationsOnDBus : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping in SetUp keeps the test body from running at all, so no test has to check the
        // bus for itself.
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "needs the private session bus (scripts/test)";
    }

    // The server takes the name before the client's first call.
    void startServer(QStringList capabilities = {QStringLiteral("actions"), QStringLiteral("body")}) {
        // The new server is built before the assignment drops an old one, so a test that restarts
        // it must reset the member first; otherwise two servers would want the same bus name at
        // once.
        server = std::make_unique<TestNotificationServer>(std::move(capabilities));
        ASSERT_TRUE(server->registered());
    }

    std::shared_ptr<UserNotificationCenter>
    makeCenter(const QString& service = QStringLiteral("org.freedesktop.Notifications")) {
        // Kept in the fixture as well as in the center, because some tests ask the client itself
        // whether the server changed or whether it hears the shell.
        platform = std::make_shared<FreedesktopNotificationCenter>(QDBusConnection::sessionBus(), service);
        // The skipper is looked up through the fixture when it is asked for, not captured here. Of
        // each analytics event just the name is recorded; its properties are dropped.
        auto made = std::make_shared<UserNotificationCenter>(UserNotificationCenter::Dependencies{
            platform, clock, alerts, [this] { return skipper; },
            [this](const QString& name, const QMap<QString, QString>&) { events.push_back(name); }});
        made->start();
        made->registerEventCategory();
        made->registerFocusCategory();
        return made;
    }

    // Returns false if the completion has not run within five seconds. Without metadata the
    // message is a failure notice, which carries no actions and no sound.
    bool sendAndWait(const QString& title,
                     const std::optional<UserNotificationMetadata>& metadata = std::nullopt) {
        bool done = false;
        center->send(title, QStringLiteral("body"), metadata, [&] { done = true; });
        return waitUntil([&] { return done; }, std::chrono::seconds(5));
    }

    bool sendFocusAndWait() {
        bool done = false;
        center->sendFocusNotification(QStringLiteral("Break"), QStringLiteral("Stretch"),
                                      [&] { done = true; });
        return waitUntil([&] { return done; }, std::chrono::seconds(5));
    }

    std::unique_ptr<TestNotificationServer> server;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<RecordingAlertPresenter> alerts = std::make_shared<RecordingAlertPresenter>();
    std::shared_ptr<CountingSkipper> skipper = std::make_shared<CountingSkipper>();
    std::shared_ptr<FreedesktopNotificationCenter> platform;
    std::shared_ptr<UserNotificationCenter> center;
    std::vector<QString> events;
};

TEST_F(UserNotificationsOnDBus, FocusNotificationCarriesTheSkipActionAndIsNewEachTime) {
    startServer();
    center = makeCenter();
    ASSERT_TRUE(sendFocusAndWait());
    ASSERT_TRUE(sendFocusAndWait());

    // Both sends are recorded as separate calls. A replacesId of 0 asks the server for a new
    // notification, so the second break reminder does not overwrite the first.
    ASSERT_EQ(server->notifications.size(), 2u);
    const auto& first = server->notifications[0];
    EXPECT_EQ(first.appName, "Kavri");
    EXPECT_EQ(first.summary, "Break");
    // The protocol sends actions as one flat list of key and label in turn, so a single action
    // makes two strings.
    EXPECT_EQ(first.actions, (QStringList{"FOCUS_JOIN_ACTION", "Skip break"}));
    EXPECT_EQ(first.hints.value("desktop-entry").toString(), "kavri");
    EXPECT_TRUE(first.hints.contains("sound-name"));
    EXPECT_FALSE(first.hints.contains("suppress-sound"));
    EXPECT_EQ(server->notifications[1].replacesId, 0u);
    EXPECT_NE(server->notifications[1].id, first.id);
}

TEST_F(UserNotificationsOnDBus, FailureNoticeHasNoActionsAndNoSound) {
    startServer();
    center = makeCenter();
    ASSERT_TRUE(sendAndWait(QStringLiteral("Link failed")));
    ASSERT_EQ(server->notifications.size(), 1u);
    EXPECT_TRUE(server->notifications[0].actions.isEmpty());
    EXPECT_TRUE(server->notifications[0].hints.value("suppress-sound").toBool());
    // The alert is the fallback for when no server takes the notice, so it must stay away here.
    EXPECT_TRUE(alerts->alerts.empty());
}

TEST_F(UserNotificationsOnDBus, ABodyIsEscapedOnlyForAServerThatReadsMarkup) {
    // The text holds tags, an ampersand and quotes, the characters that toHtmlEscaped rewrites. A
    // server that announces body-markup must get them escaped to show them literally, while one
    // that doesn't would show the entities themselves.
    const QString body = QStringLiteral("<b>Budget</b> & <img src=\"file:///etc/hostname\">");
    for (const bool markup : {true, false}) {
        startServer(markup ? QStringList{QStringLiteral("body"), QStringLiteral("body-markup")}
                           : QStringList{QStringLiteral("body")});
        center = makeCenter();
        bool done = false;
        center->send(QStringLiteral("Link failed"), body, std::nullopt, [&] { done = true; });
        ASSERT_TRUE(waitUntil([&] { return done; }, std::chrono::seconds(5)));
        EXPECT_EQ(server->notifications.at(0).body, markup ? body.toHtmlEscaped() : body);
        // Each round needs a server with other capabilities, so the center goes first and then the
        // server, which frees the bus name for the next startServer.
        center.reset();
        server.reset();
    }
}

TEST_F(UserNotificationsOnDBus, ServerWithoutActionsGetsNone) {
    // This server announces the body alone, so the skip action is left out although the focus
    // category has one.
    startServer({QStringLiteral("body")});
    center = makeCenter();
    ASSERT_TRUE(sendFocusAndWait());
    EXPECT_TRUE(server->notifications.at(0).actions.isEmpty());
}

TEST_F(UserNotificationsOnDBus, RepeatedIdentifierReplacesItsEarlierNotification) {
    startServer();
    center = makeCenter();
    UserNotificationMetadata metadata;
    metadata.identifier = QStringLiteral("meeting-42");
    ASSERT_TRUE(sendAndWait(QStringLiteral("first"), metadata));
    ASSERT_TRUE(sendAndWait(QStringLiteral("second"), metadata));
    // The server lists every call it gets, so a replacement shows as a second entry that points to
    // the first one's id.
    ASSERT_EQ(server->notifications.size(), 2u);
    EXPECT_EQ(server->notifications[1].replacesId, server->notifications[0].id);
}

TEST_F(UserNotificationsOnDBus, ARestartedServerGetsNoIdOfTheEarlierOne) {
    startServer();
    center = makeCenter();
    UserNotificationMetadata metadata;
    metadata.identifier = QStringLiteral("meeting-42");
    ASSERT_TRUE(sendAndWait(QStringLiteral("first"), metadata));
    bool changed = false;
    // Subscribed before the server goes away so that the change can't be missed, and held in a
    // variable so that the subscription lasts through the restart.
    const auto watch = platform->serverChanged().sink([&](const std::monostate&) { changed = true; });
    server.reset();
    startServer();
    // The client has to notice the new server before the next send; until then it may still hold
    // the id stored for meeting-42.
    ASSERT_TRUE(waitUntil([&] { return changed; }, std::chrono::seconds(5)));
    ASSERT_TRUE(sendAndWait(QStringLiteral("again"), metadata));
    // The new server starts with an empty list, so the only entry is the one sent after the
    // restart.
    ASSERT_EQ(server->notifications.size(), 1u);
    EXPECT_EQ(server->notifications[0].replacesId, 0u) << "the earlier server's id is stale";
}

TEST_F(UserNotificationsOnDBus, SkipActionFromTheServerSkipsTheBreakOnce) {
    startServer();
    center = makeCenter();
    ASSERT_TRUE(sendFocusAndWait());
    ASSERT_TRUE(sendAndWait(QStringLiteral("Link failed")));
    const uint focusId = server->notifications[0].id;
    const uint noticeId = server->notifications[1].id;

    // The same signal from any other connection, an id we never issued, or another key: nothing.
    sendForgedActionInvoked(focusId, QStringLiteral("FOCUS_JOIN_ACTION"));
    server->invokeAction(999, QStringLiteral("FOCUS_JOIN_ACTION"));
    server->invokeAction(noticeId, QStringLiteral("FOCUS_JOIN_ACTION"));
    server->invokeAction(focusId, QStringLiteral("default"));
    // The one call with the right sender, id and key goes last. D-Bus keeps the order of messages
    // from one connection, so when its skip arrives the server's earlier signals have been
    // delivered too.
    server->invokeAction(focusId, QStringLiteral("FOCUS_JOIN_ACTION"));

    ASSERT_TRUE(waitUntil([&] { return skipper->skips > 0; }, std::chrono::seconds(5)));
    // The condition is never true, so this simply lets 200 ms pass and its result is ignored. A
    // second skip on its way would arrive in that time and break the count below.
    waitUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(skipper->skips, 1);
    EXPECT_EQ(events, (std::vector<QString>{"FocusBreakNotificationSkipClicked"}));
}

// GNOME 43: the name's owner forwards to the shell, and the shell's own connection sends the
// signals. They count there, for our ids; a third connection's still do not.
TEST_F(UserNotificationsOnDBus, OnGnomeTheShellsConnectionDeliversActionsAndClosings) {
    startServer();
    // Called before the center is made, so the client meets a server that already behaves this way
    // when it starts.
    ASSERT_TRUE(server->actAsGnomeShell());
    center = makeCenter();
    ASSERT_TRUE(sendFocusAndWait());
    ASSERT_TRUE(sendAndWait(QStringLiteral("one")));
    ASSERT_TRUE(sendAndWait(QStringLiteral("two")));
    const uint focusId = server->notifications[0].id;
    const uint oneId = server->notifications[1].id;
    const uint twoId = server->notifications[2].id;
    // Signals sent before the client listens to the shell's connection would be lost, so the test
    // waits for that first.
    ASSERT_TRUE(waitUntil([&] { return platform->hearsShell(); }, std::chrono::seconds(5)));

    sendForgedActionInvoked(focusId, QStringLiteral("FOCUS_JOIN_ACTION"));
    server->invokeAction(999, QStringLiteral("FOCUS_JOIN_ACTION"));
    server->invokeAction(focusId, QStringLiteral("FOCUS_JOIN_ACTION"));
    ASSERT_TRUE(waitUntil([&] { return skipper->skips > 0; }, std::chrono::seconds(5)));
    server->closeByUser(oneId);
    waitUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(skipper->skips, 1);

    // The closing was seen: only the notification still open is asked to close.
    center->removeMeetingNotifications();
    // Of the three notifications, the focus one is not a meeting notification and the first notice
    // was closed by the user, which leaves the second notice. The pause after the first request
    // gives any surplus one time to show up.
    ASSERT_TRUE(waitUntil([&] { return !server->closeRequests.empty(); }, std::chrono::seconds(5)));
    waitUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(server->closeRequests, (std::vector<uint>{twoId}));
}

TEST_F(UserNotificationsOnDBus, ClearingClosesOnlyOurOpenIds) {
    startServer();
    center = makeCenter();
    ASSERT_TRUE(sendFocusAndWait());
    ASSERT_TRUE(sendAndWait(QStringLiteral("one")));
    ASSERT_TRUE(sendAndWait(QStringLiteral("two")));
    const uint focusId = server->notifications[0].id;
    const uint oneId = server->notifications[1].id;
    const uint twoId = server->notifications[2].id;
    server->closeByUser(oneId);
    // Gives the closed signal time to reach the client, which then forgets that id.
    waitUntil([] { return false; }, std::chrono::milliseconds(200));

    center->removeMeetingNotifications();
    ASSERT_TRUE(waitUntil([&] { return !server->closeRequests.empty(); }, std::chrono::seconds(5)));
    waitUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(server->closeRequests, (std::vector<uint>{twoId})) << "focus and user-closed ids stay";

    center->removeAllDeliveredNotifications();
    // This clearing includes the focus notification, so the list grows from one entry to two. The
    // notice asked to close before is not asked again, or the count would go past two.
    ASSERT_TRUE(waitUntil([&] { return server->closeRequests.size() == 2; }, std::chrono::seconds(5)));
    EXPECT_EQ(server->closeRequests.back(), focusId);
}

// A server in do-not-disturb holds a notification back and closes it without a signal: it is
// asked to close once, not again at every later clearing.
TEST_F(UserNotificationsOnDBus, ANotificationIsAskedToCloseOnceEvenWhenNoClosedSignalComes) {
    startServer();
    // The server now accepts close requests without announcing the closing, so the client can't
    // rely on the signal to forget an id.
    server->signalClosedOnRequest = false;
    center = makeCenter();
    ASSERT_TRUE(sendAndWait(QStringLiteral("held back")));
    const uint id = server->notifications[0].id;
    for (int clearing = 0; clearing < 3; ++clearing) {
        center->removeMeetingNotifications();
        // Only the first round really waits here; later ones find the list already filled.
        // Repeated requests are caught by the pause after the loop.
        ASSERT_TRUE(waitUntil([&] { return !server->closeRequests.empty(); }, std::chrono::seconds(5)));
    }
    waitUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(server->closeRequests, std::vector<uint>{id});
}

TEST_F(UserNotificationsOnDBus, TriggerDeliversOnTheClockAndRemovalCancelsIt) {
    startServer();
    center = makeCenter();
    UserNotificationMetadata metadata;
    metadata.trigger = std::chrono::minutes(5);
    bool done = false;
    center->send(QStringLiteral("later"), QStringLiteral("body"), metadata, [&] { done = true; });
    // Nothing cancels this one: it is due at five minutes like the first, and the two together
    // make the count of 2 below.
    center->send(QStringLiteral("cancelled"), QStringLiteral("body"), metadata, [] {});
    // Real time passes while the manual clock stands still, so nothing may be delivered yet.
    waitUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_TRUE(server->notifications.empty());

    clock->advance(std::chrono::minutes(5));
    // The two answers may come back in either order.
    ASSERT_TRUE(
        waitUntil([&] { return done && server->notifications.size() == 2; }, std::chrono::seconds(5)));

    center->send(QStringLiteral("never"), QStringLiteral("body"), metadata, [] {});
    waitUntil([] { return false; }, std::chrono::milliseconds(300));
    center->removeAllPendingNotificationRequests();
    // The request was due five minutes after it was made, and the clock goes ten further. Had the
    // removal missed it, the server would hold three notifications instead of two.
    clock->advance(std::chrono::minutes(10));
    waitUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(server->notifications.size(), 2u);
}

TEST_F(UserNotificationsOnDBus, WithoutServerAFailureNoticeShowsTheAlertAndAFocusNotificationNothing) {
    // No server is started and the client is pointed at a name that nobody owns.
    center = makeCenter(QStringLiteral("org.kavri.test.NoNotificationServer"));
    // Starts as true so that the false checked below can only have come from the callback.
    bool allowed = true;
    bool answered = false;
    center->getNotificationSettings([&](bool a) {
        allowed = a;
        answered = true;
    });
    ASSERT_TRUE(waitUntil([&] { return answered; }, std::chrono::seconds(5)));
    EXPECT_FALSE(allowed);

    bool completed = false;
    center->sendFocusNotification(QStringLiteral("Break"), QStringLiteral("Stretch"),
                                  [&] { completed = true; });
    center->send(QStringLiteral("Link failed"), QStringLiteral("Could not open"), std::nullopt,
                 [&] { completed = true; });
    UserNotificationMetadata named;
    named.identifier = QStringLiteral("no-tray");
    // A notification with metadata asks for the alert through this flag, whereas the notice sent
    // above without any gets it by default.
    named.alertWithoutServer = true;
    center->send(QStringLiteral("No tray"), QStringLiteral("Switch one on"), named,
                 [&] { completed = true; });
    ASSERT_TRUE(waitUntil([&] { return alerts->alerts.size() >= 2; }, std::chrono::seconds(5)));
    // The wait above ends at two alerts, so this pause is what would reveal a third one, from the
    // focus notification.
    waitUntil([] { return false; }, std::chrono::milliseconds(200));
    ASSERT_EQ(alerts->alerts.size(), 2u);
    EXPECT_EQ(alerts->alerts[0].title, "Link failed");
    EXPECT_EQ(alerts->alerts[0].message, "Could not open");
    EXPECT_EQ(alerts->alerts[0].buttons, QStringList{"OK"});
    EXPECT_EQ(alerts->alerts[1].title, "No tray");
    // None of the three completions may run, for showing an alert does not count as delivery.
    EXPECT_FALSE(completed);
}

} // namespace
} // namespace kavri::test
