// The menu-bar page against the local back-end and a panel on the session bus: each flag change
// is one update carrying all six flags, the server's own flags are not sent back, and the status
// item's label follows the title and upcoming-meeting choices at once.

#include "StatusBarTestKit.h"

#include "account/UserPreferenceObserver.h"
#include "account/UserService.h"
#include "api/HTTPService.h"
#include "api/TokenRefresher.h"
#include "api/TokenStorage.h"
#include "app/StatusBarController.h"
#include "core/PreferenceKeys.h"
#include "local-backend/LocalBackend.h"
#include "platform/tray/StatusNotifierItem.h"
#include "settings/MenuBarSettingsViewModel.h"
#include "settings/SettingsUpdateSender.h"
#include "support/Await.h"
#include "support/LocalBackendApi.h"
#include "support/MemoryKeychain.h"
#include "support/QtPrinters.h"
#include "support/TestStatusNotifierWatcher.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <gtest/gtest.h>

using namespace kavri;
using namespace kavri::test;

namespace {

// Drives the menu-bar settings page against a local back-end and reads the results from three
// places: the requests the back-end recorded, the profile held by the user service, and the label
// a panel reads over D-Bus. SetUp starts the back-end, builds the service stack from token storage
// up to the user service, and saves a token pair so that requests go out signed in. The flag tests
// fetch the profile before making the page's model, because the boxes start from it. The label
// test links page and status bar only through the stored preferences.
class MenuBarSettingsEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes first so that everything built below sees an empty in-memory store and nothing
        // from an earlier test.
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
        ASSERT_GT(backend.start(), 0);
        ApiConfiguration api = apiConfigurationFor(backend);
        tokens = std::make_shared<TokenStorage>(keychain);
        session = std::make_shared<HttpSession>(clock);
        refresher = std::make_shared<TokenRefresher>(session, tokens, api);
        http = std::make_shared<HTTPService>(session, tokens, refresher, api);
        // Both callbacks give null, so the service runs without the two collaborators they would
        // supply.
        users = std::make_shared<UserService>(
            http, tokens, clock, [] { return nullptr; }, [] { return nullptr; });
        // The tokens are saved only once the storage has finished its own load from the keychain.
        ASSERT_TRUE(waitUntil([this] { return tokens->isLoaded(); }));
        // The pair is made directly in the back-end's state, so no sign-in form or link is needed.
        // Waiting for the save to finish matters, since the first profile request follows straight
        // after SetUp.
        const auto pair = backend.state().signIn();
        ASSERT_TRUE(await(tokens->saveTokens(QString::fromStdString(pair.accessToken),
                                             QString::fromStdString(pair.refreshToken)))
                        .finished);
    }
    void TearDown() override {
        // Released from the top of the stack down, each service before the ones it was built on.
        // The back-end is the first member declared, so it is destroyed last.
        users.reset();
        http.reset();
        refresher.reset();
        session.reset();
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
    }
    // Turns the asynchronous fetch into a blocking step. Success and failure both set the flag, so
    // returning means that an answer came, not that it was a good one. The subscription is held in
    // a local to last through the wait.
    void fetchProfile() {
        bool done = false;
        auto sub = users->fetchProfile("test").sink([&](const RequestResult<UserProfile>&) { done = true; });
        ASSERT_TRUE(waitUntil([&] { return done; }));
    }
    // The event statuses of each settings update, in the order sent.
    std::vector<QStringList> sentFlags() {
        std::vector<QStringList> sent;
        for (const auto& request : backend.requests().forPath("/me/settings")) {
            QStringList statuses;
            // A body without the key yields an empty list and still counts as an update, so the
            // size of the result equals the number of requests.
            const auto body = QJsonDocument::fromJson(QByteArray::fromStdString(request.body)).object();
            for (const auto& status : body.value("meetings_showEvents").toArray())
                statuses << status.toString();
            // Sorted because the order of statuses within one update carries no meaning; the order
            // of the updates themselves is kept.
            statuses.sort();
            sent.push_back(statuses);
        }
        return sent;
    }
    // Empty when the profile gives no flags. An empty optional equals no set of flags, so a wait
    // comparing against wanted flags simply goes on.
    std::optional<EventDisplayPreferences> profileFlags() const {
        return UserPreferenceObserver::eventDisplayPreferences(users->currentUserProfile());
    }

    backend::LocalBackend backend;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<MemoryKeychain> keychain = std::make_shared<MemoryKeychain>();
    std::shared_ptr<TokenStorage> tokens;
    std::shared_ptr<HttpSession> session;
    std::shared_ptr<TokenRefresher> refresher;
    std::shared_ptr<HTTPService> http;
    std::shared_ptr<UserService> users;
};

} // namespace

TEST_F(MenuBarSettingsEndToEndTest, EachFlagChangeIsOneUpdateAndQuickTogglesLoseNothing) {
    fetchProfile();
    MenuBarSettingsViewModel model(users, std::make_shared<SettingsUpdateSender>(http, users));
    // The seed's flags: all but declined.
    const EventDisplayPreferences seed{true, true, false, true, true, true};
    EXPECT_EQ(model.flags(), seed);
    // Every box the page showed since, so a box that moved back would be seen.
    std::vector<EventDisplayPreferences> shown;
    QObject::connect(&model, &MenuBarSettingsViewModel::changed, [&] { shown.push_back(model.flags()); });

    // Three changes before any answer.
    model.setShowPastEvents(false);
    // Each change must build on the one before, not on the profile the server last confirmed. Past
    // is the first flag, declined the third and all-day the sixth, so the seed {1,1,0,1,1,1} ends
    // as {0,1,1,1,1,0}.
    model.setShowDeclinedEvents(true);
    model.setShowAllDayEvents(false);
    const EventDisplayPreferences wanted{false, true, true, true, true, false};
    // Three requests alone would not do: the profile must also have settled on the last one, so
    // that late answers have had their chance to disturb the boxes.
    ASSERT_TRUE(waitUntil([&] { return sentFlags().size() == 3 && profileFlags() == wanted; }));
    // The first update is the seed without PAST, the second adds DECLINED and the third drops
    // ALL_DAY. Had a change started from the seed again, PAST would reappear in a later list.
    EXPECT_EQ(sentFlags(),
              (std::vector<QStringList>{{"ALL_DAY", "NO_ATTENDEES", "PENDING", "TOMORROW"},
                                        {"ALL_DAY", "DECLINED", "NO_ATTENDEES", "PENDING", "TOMORROW"},
                                        {"DECLINED", "NO_ATTENDEES", "PENDING", "TOMORROW"}}));
    EXPECT_EQ(model.flags(), wanted);
    // One signal for each change made: the server's answers caused no further one, so no box
    // flickered back.
    EXPECT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown.back(), wanted);
}

TEST_F(MenuBarSettingsEndToEndTest, ServerChangesReachTheBoxesAndAreNotSentBack) {
    fetchProfile();
    MenuBarSettingsViewModel model(users, std::make_shared<SettingsUpdateSender>(http, users));
    // Changes the setting behind the application's back; the model learns of it only through the
    // fetch that follows.
    backend.state().overrideSetting("meetings_showEvents", QJsonArray{"DECLINED", "PAST"});
    fetchProfile();
    EXPECT_EQ(model.flags(), (EventDisplayPreferences{true, false, true, false, false, false}));
    // Writing what the server holds sends nothing either.
    model.setShowPastEvents(true);
    // Nothing can be waited for when nothing should happen, so the event loop runs for 50 ms to
    // let a mistaken request reach the back-end.
    QTest::qWait(50);
    EXPECT_TRUE(sentFlags().empty());
}

namespace {

// A panel on its own bus connection reading the item's label.
class Panel {
public:
    explicit Panel(QString service)
        : service_(std::move(service)) {}
    // The connection's name is shared by all panels, so it is closed here; a later panel would
    // otherwise be given the old connection.
    ~Panel() { QDBusConnection::disconnectFromBus(connectionName); }

    QString label() {
        auto message = QDBusMessage::createMethodCall(service_, StatusNotifierItem::objectPath,
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
        message.setArguments({QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("XAyatanaLabel")});
        // Asynchronous: the item answers from this very thread.
        QDBusPendingCall pending = bus_.asyncCall(message, 3000);
        // Waiting must keep the event loop running, as the item cannot answer otherwise. The call
        // gives up after 3 seconds, inside the 5 allowed here, so silence normally ends in an
        // error reply. The text returned then differs from an empty label, which is a valid
        // answer.
        if (!QTest::qWaitFor([&] { return pending.isFinished(); }, 5000) ||
            pending.reply().type() != QDBusMessage::ReplyMessage)
            return QStringLiteral("<no answer>");
        // A property comes back wrapped in a D-Bus variant, which is opened before the text is
        // read.
        return pending.reply().arguments().constFirst().value<QDBusVariant>().variant().toString();
    }

private:
    static inline const QString connectionName = QStringLiteral("kavri-test-menubar-panel");
    QString service_;
    QDBusConnection bus_ = QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName);
};

} // namespace

TEST_F(MenuBarSettingsEndToEndTest, TheTrayLabelFollowsTheTitleAndUpcomingChoicesAtOnce) {
    if (const auto why = TestStatusNotifierWatcher::unavailable(); !why.empty())
        GTEST_SKIP() << why;
    TestStatusNotifierWatcher watcher;
    ASSERT_TRUE(watcher.start());

    // The status bar reads the stored preferences the page writes.
    StatusBarWorld world;
    auto dependencies = world.dependencies();
    dependencies.userPreferencesObserver = std::make_shared<UserPreferenceObserver>(world.user);
    auto item = std::make_unique<StatusNotifierItem>();
    // Read before the item is moved into the dependencies; the panel and the watcher check both
    // need the name.
    const QString service = item->serviceName();
    StatusBarController::Dependencies d;
    d.statusItem = std::move(item);
    d.viewModel = std::make_shared<StatusBarViewModel>(dependencies);
    d.clock = world.clock;
    d.logEvent = [](const QString&, const AnalyticsProperties&) {};
    StatusBarController controller(std::move(d));
    // Registration goes over the bus, so the label is read only once the watcher knows the item.
    ASSERT_TRUE(QTest::qWaitFor([&] { return watcher.registeredItems().contains(service); }, 5000));

    Panel panel(service);
    world.signIn();
    // The title has 25 characters, between the limits of 20 and 35 used below, so changing the
    // limit must change the label. The start lies twenty minutes ahead.
    const auto event = world.event("e1", "Quarterly planning review", 20 * 60);
    world.show({event});
    EXPECT_EQ(panel.label(), event->statusBarTitle(20, true));

    // This model uses the fixture's user service while the status bar uses the world's user, so a
    // label change can only have come through the preferences.
    MenuBarSettingsViewModel model(users, std::make_shared<SettingsUpdateSender>(http, users));
    model.statusbarTitleLengthSelection().set(DropdownView::ItemSelection::selected(6));
    EXPECT_EQ(panel.label(), event->statusBarTitle(35, true));
    EXPECT_NE(event->statusBarTitle(35, true), event->statusBarTitle(20, true));
    model.setShowEventTitle(false);
    EXPECT_EQ(panel.label(), event->statusBarTitle(35, false));
    // Fifteen minutes before: a meeting in twenty is not announced yet.
    model.upcomingMeetingSelection().set(DropdownView::ItemSelection::selected(0));
    EXPECT_EQ(panel.label(), QString());
    // The next choice reaches a meeting twenty minutes away, and the label returns with the
    // earlier length and title choices intact.
    model.upcomingMeetingSelection().set(DropdownView::ItemSelection::selected(1));
    EXPECT_EQ(panel.label(), event->statusBarTitle(35, false));
    // Replaces the store while the model and the controller still exist; TearDown does so again
    // once they are gone.
    Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
}
