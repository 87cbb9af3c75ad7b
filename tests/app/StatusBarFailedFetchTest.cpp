// The status item's label over the real events repository and the local back-end: the texts are
// computed from the clock at every refresh, so a failed day fetch must not freeze them.

#include "StatusBarTestKit.h"
#include "api/HTTPService.h"
#include "api/TokenRefresher.h"
#include "api/TokenStorage.h"
#include "calendar/CalendarService.h"
#include "calendar/events/RemoteEventsRepository.h"
#include "core/RemoteNotificationObserver.h"
#include "core/RemoteNotificationParser.h"
#include "core/TimerScheduling.h"
#include "local-backend/LocalBackend.h"
#include "platform/PreferenceStore.h"
#include "platform/Preferences.h"
#include "support/Await.h"
#include "support/LocalBackendApi.h"
#include "support/MemoryKeychain.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace kavri;
using namespace kavri::test;
using namespace std::chrono_literals;

namespace {

// Stands in for the daily timers, so that the fetches the test counts are the first one and the
// one it asks for itself.
class NoDailyTicks final : public TimerScheduling {
public:
    Publisher<std::monostate> dailyRefresh() const override { return {}; }
    Publisher<std::monostate> dayStarted() const override { return {}; }
};

// Runs the label over real parts: the back-end answers HTTPService, CalendarService hands the day
// to the repository, and the view model turns it into the title. Each fetch also reports to
// outcomes, which is how a test knows that an answer has arrived. Back-end events, session and
// label share world.clock, so advancing it moves them together.
class StatusBarOverTheBackend : public ::testing::Test {
protected:
    void SetUp() override {
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
        ASSERT_GT(backend.start(), 0);
        ApiConfiguration configuration = apiConfigurationFor(backend);
        configuration.apiKey = QStringLiteral("3f0c9a1e-test-key");
        tokens = std::make_shared<TokenStorage>(std::make_shared<MemoryKeychain>());
        session = std::make_shared<HttpSession>(world.clock);
        refresher = std::make_shared<TokenRefresher>(session, tokens, configuration);
        http = std::make_shared<HTTPService>(session, tokens, refresher, configuration);
        // Loading completes in the background, so the tokens are saved only after it. They must be
        // in place before the repository is built, as its first fetch needs them.
        ASSERT_TRUE(waitUntil([this] { return tokens->isLoaded(); }));
        const auto pair = backend.state().signIn();
        ASSERT_TRUE(await(tokens->saveTokens(QString::fromStdString(pair.accessToken),
                                             QString::fromStdString(pair.refreshToken)))
                        .finished);
        // 09:00 now: a meeting from 09:04 to 09:14.
        const auto error =
            backend.calendar().loadFixture(QJsonDocument::fromJson(R"({"timeZone": "UTC", "events": [
              {"id": "sync", "title": "Sync", "startDate": "+4m", "endDate": "+14m", "response": "accepted",
               "others": 3}]})")
                                               .object(),
                                           world.clock->now());
        ASSERT_FALSE(error.has_value()) << *error;

        repository = std::make_shared<RemoteEventsRepository>(RemoteEventsRepository::Dependencies{
            std::make_shared<RemoteNotificationObserver>(std::make_shared<RemoteNotificationParser>()),
            world.preferences, std::make_shared<CalendarService>(http, tokens, configuration),
            std::make_shared<NoDailyTicks>(), tokens,
            AnyEvent::Collaborators{world.dateConverter, std::make_shared<IgnoredErrors>(), world.utility,
                                    world.i18n, world.clock},
            outcomes});
        // The flag is ignored: a failed fetch counts as an answer just like a successful one.
        answers = outcomes->publisher().sink([this](bool) { ++answered; });
        // No refresh has been called yet: this first answer comes from the fetch the repository
        // starts by itself.
        ASSERT_TRUE(waitUntil([this] { return answered == 1; }));

        auto dependencies = world.dependencies();
        // The lambda holds its own reference to the repository, so resetting the fixture's pointer
        // alone does not release it.
        dependencies.eventsRepository = [repository = repository] { return repository; };
        viewModel = std::make_shared<StatusBarViewModel>(dependencies);
        world.signIn();
    }
    // Clients keep connections open: they go before the back-end stops.
    void TearDown() override {
        // Users go before what they use: the view model holds the repository, which reaches http
        // through its calendar service. A failed assertion in SetUp still leads here, where
        // resetting a null pointer does nothing.
        viewModel.reset();
        repository.reset();
        http.reset();
        refresher.reset();
        session.reset();
        tokens.reset();
    }
    // No title and an empty title both read as an empty string.
    QString title() const { return viewModel->barItemElementsSubject().value().title.value_or(QString()); }

    backend::LocalBackend backend;
    StatusBarWorld world;
    std::shared_ptr<TokenStorage> tokens;
    std::shared_ptr<HttpSession> session;
    std::shared_ptr<TokenRefresher> refresher;
    std::shared_ptr<HTTPService> http;
    std::shared_ptr<DayFetchOutcomes> outcomes = std::make_shared<DayFetchOutcomes>();
    std::shared_ptr<RemoteEventsRepository> repository;
    std::shared_ptr<StatusBarViewModel> viewModel;
    AnyCancellable answers;
    int answered = 0;
};

} // namespace

TEST_F(StatusBarOverTheBackend, TheLabelFollowsTheClockAfterAFailedFetch) {
    // The label counts the minute under way: 09:00 to 09:04 is four minutes and reads 5m.
    ASSERT_EQ(title(), "Sync (in 5m)");
    // Set before the refresh, so that the request it sends is the one that gets the 500.
    backend.respondNext(1, 500, {}, "/calendars/events");
    repository->refreshEvents(false, false);
    // Without this wait the clock could move before the failure arrived, and the checks below
    // would prove nothing about it.
    ASSERT_TRUE(waitUntil([this] { return answered == 2; }));

    // Now 09:05: nine minutes remain until 09:14, shown as 10m.
    world.clock->advance(5min);
    EXPECT_EQ(title(), "Sync (10m left)") << "the meeting started a minute ago";
    // Now 09:15, a minute past the end.
    world.clock->advance(10min);
    EXPECT_EQ(title(), "") << "the meeting is over";
}
