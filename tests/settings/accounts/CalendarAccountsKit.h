/*
 * Builds a new client stack around a local back-end for each test and takes it down again. SetUp()
 * starts the back-end before anything else, because the configuration of the clients is derived
 * from it, and then creates each service from the ones before it. The stack starts without tokens;
 * a test calls signIn() when it needs them, creates a page model with model() and reads what
 * arrived through requests(). Refreshes, action card values and program starts are collected in
 * the fixture's members.
 */
#pragma once

// The calendar-accounts models over the real calendar and user services, against the
// in-process local back-end. Pages open in the browser through the real opener: a fixture
// desktop entry stands for the chosen browser, and the programs it would start are recorded.

#include "../SettingsTestKit.h"
#include "account/UserService.h"
#include "api/HTTPService.h"
#include "api/TokenRefresher.h"
#include "api/TokenStorage.h"
#include "calendar/CalendarService.h"
#include "calendar/EventsAggregating.h"
#include "calendar/contracts/ActionViewStateObservable.h"
#include "core/PreferenceKeys.h"
#include "core/UrlOpener.h"
#include "core/UrlSchemeObserver.h"
#include "local-backend/LocalBackend.h"
#include "settings/accounts/CalendarViewModel.h"
#include "support/Await.h"
#include "support/LocalBackendApi.h"
#include "support/ManualClock.h"
#include "support/MemoryKeychain.h"
#include "support/RecordingAlertPresenter.h"
#include "support/RecordingProcessLauncher.h"
#include "support/XdgSandbox.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <gtest/gtest.h>

namespace kavri::test {

// Counts the requests for the day's events.
class RecordingEvents final : public EventsAggregating {
public:
    Publisher<std::vector<AnyEventPtr>> events() const override { return {}; }
    const CurrentValueSubject<std::vector<EventSnapshot>>& inMemoryEventSnapshots() const override {
        return snapshots_;
    }
    bool eventSnapshotRequestInProgress() const override { return false; }
    Publisher<bool> eventSnapshotRequestInProgressPublisher() const override { return {}; }
    bool eventsFetchedOnce() const override { return true; }
    // Keeps both arguments as one string: a forced refresh that is not the daily one reads
    // "force=1 daily=0".
    void refreshEvents(bool force, bool daily) override {
        refreshes.push_back(QStringLiteral("force=%1 daily=%2").arg(force).arg(daily));
    }
    void reevaluateEvents() override {}
    void fetchEventSnapshot(const AnyEventPtr&) override {}
    void pruneEventSnapshots() override {}
    void updateEvent(const AnyEventPtr&) override {}
    QStringList refreshes;

private:
    CurrentValueSubject<std::vector<EventSnapshot>> snapshots_{{}};
};

// Keeps what the calendar page tells the action card.
class ActionCardState final : public ActionViewStateObservable {
public:
    const CurrentValueSubject<AnyEventPtr>& actionEventPipeline() const override { return event_; }
    const CurrentValueSubject<bool>& actionableCalendarExists() const override { return calendar_; }
    void reflectionJustSent() override {}
    Publisher<ActionViewDisplayPreferences> actionViewStatePipeline() const override { return {}; }
    ActionViewType actionViewType(const AnyEventPtr&, const std::optional<ProfileActiveFocusSession>&,
                                  const FeatureSetupValues&, const FocusSuggestion&, bool,
                                  bool) const override {
        return {};
    }

private:
    CurrentValueSubject<AnyEventPtr> event_{nullptr};
    CurrentValueSubject<bool> calendar_{false};
};

// The members that need no running back-end are created with the fixture; those declared as empty
// pointers are filled in SetUp(). A derived fixture calls this SetUp() first and this TearDown()
// last.
class CalendarAccountsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GT(backend.start(), 0);
        // The order matters from here on: every service takes pointers to earlier ones, and a
        // pointer not yet filled would be passed on as null.
        tokens = std::make_shared<TokenStorage>(keychain);
        session = std::make_shared<HttpSession>(clock);
        refresher = std::make_shared<TokenRefresher>(session, tokens, configuration());
        http = std::make_shared<HTTPService>(session, tokens, refresher, configuration());
        calendars = std::make_shared<CalendarService>(http, tokens, configuration());
        users = std::make_shared<UserService>(
            http, tokens, clock, [] { return nullptr; }, [] { return nullptr; });
        // Loading may finish later than the constructor, so tests start only once the storage
        // reports that it is done.
        ASSERT_TRUE(waitUntil([this] { return tokens->isLoaded(); }));
        browser =
            xdg.write(xdg.systemApplications(), "chromium.desktop",
                      "[Desktop Entry]\nType=Application\nName=Chromium\nExec=chromium --new-window %U\n"
                      "MimeType=x-scheme-handler/http;x-scheme-handler/https;\n");
        // Lands in the memory store that `world` put in place when the fixture was constructed,
        // before SetUp() ran.
        Preferences::set(PreferenceKeys::defaultBrowser, Browser{"Chromium", browser, {}, true});
        // Collects the values in order, so a test can check the sequence and not just the last
        // state.
        actionCardSubscription = actionCard->actionableCalendarExists().sink(
            [this](const bool& v) { actionCardValues.push_back(v); });
    }
    // Clients keep connections open: they go before the back-end stops.
    void TearDown() override {
        // Released in reverse order of creation. A reset drops only the fixture's own share, so a
        // test that keeps a service alive elsewhere has to let go of it before this runs.
        users.reset();
        calendars.reset();
        http.reset();
        refresher.reset();
        session.reset();
        tokens.reset();
    }

    // Call only after backend.start(), since the result describes that running instance.
    ApiConfiguration configuration() {
        ApiConfiguration c = apiConfigurationFor(backend);
        c.apiKey = QStringLiteral("3f0c9a1e-test-key");
        return c;
    }
    // Has the back-end issue a token pair and stores the same pair on the client, so that both
    // sides know it. The profile is not fetched. A failing ASSERT in here leaves only this helper,
    // not the calling test.
    void signIn() {
        const auto pair = backend.state().signIn();
        accessToken = QString::fromStdString(pair.accessToken);
        ASSERT_TRUE(
            await(tokens->saveTokens(accessToken, QString::fromStdString(pair.refreshToken))).finished);
    }
    // Filled by position, so the order has to follow the fields of Dependencies.
    CalendarViewModel::Dependencies dependencies() {
        return {users, calendars, events, urlScheme, actionCard, opener};
    }
    // Each call gives a separate model over the same services, which lets a test rebuild the page
    // and keep the stored state.
    std::unique_ptr<CalendarViewModel> model() { return std::make_unique<CalendarViewModel>(dependencies()); }
    // Waits until nothing is pending.
    static bool settled(const CalendarViewModel& m) {
        // True at once if nothing was requested yet, so call it after the action whose requests
        // are to be awaited.
        return waitUntil([&] { return m.requestQueue().empty(); });
    }
    std::vector<backend::RecordedRequest> requests(const char* path) {
        return backend.requests().forPath(path);
    }

    // Declared first and so destroyed last: the analytics clients and the preference store stay in
    // place while the other members go.
    SettingsWorld world;
    XdgSandbox xdg;
    QString browser;
    backend::LocalBackend backend;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<MemoryKeychain> keychain = std::make_shared<MemoryKeychain>();
    std::shared_ptr<TokenStorage> tokens;
    std::shared_ptr<HttpSession> session;
    std::shared_ptr<TokenRefresher> refresher;
    std::shared_ptr<HTTPService> http;
    std::shared_ptr<CalendarService> calendars;
    std::shared_ptr<UserService> users;
    std::shared_ptr<RecordingEvents> events = std::make_shared<RecordingEvents>();
    std::shared_ptr<URLSchemeObserver> urlScheme =
        std::make_shared<URLSchemeObserver>(std::make_shared<URLSchemeParser>());
    std::shared_ptr<ActionCardState> actionCard = std::make_shared<ActionCardState>();
    std::vector<bool> actionCardValues;
    // Declared after `actionCardValues`, so it is destroyed before the list its callback writes
    // to.
    AnyCancellable actionCardSubscription;
    std::shared_ptr<RecordingProcessLauncher> launcher = std::make_shared<RecordingProcessLauncher>();
    std::shared_ptr<UrlOpener> opener = std::make_shared<UrlOpener>(launcher, [] { return nullptr; });
    std::shared_ptr<RecordingAlertPresenter> alerts = std::make_shared<RecordingAlertPresenter>();
    QString accessToken;
};

} // namespace kavri::test
