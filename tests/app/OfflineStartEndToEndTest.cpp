// A start while the back-end cannot be reached or refuses, the whole application on the local
// back-end and a manual clock: what is asked again, and how soon, once it answers.

#include "app/ApplicationStateObserving.h"
#include "calendar/EventsAggregating.h"
#include "calendar/events/DayFetchOutcomes.h"
#include "calendar/push/PollingPushTransport.h"
#include "core/PreferenceKeys.h"
#include "core/routing/OnboardingWindowRouting.h"
#include "design/buttons/StyledButton.h"
#include "design/controls/DropdownView.h"
#include "local-backend/LocalBackend.h"
#include "menu/focus/FocusCalendarBlockerViewModel.h"
#include "platform/PreferenceStore.h"
#include "settings/FocusCalendarBlockerView.h"
#include "settings/accounts/CalendarView.h"
#include "settings/accounts/CalendarViewModel.h"
#include "support/AppOnLocalBackend.h"
#include "support/Await.h"

#include <QJsonDocument>
#include <QLabel>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

using namespace kavri;
using namespace kavri::test;
using namespace std::chrono_literals;

namespace {

class OfflineStartEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
        putOffTheMenusOwnCards();
        const auto error = backend.calendar().loadFixture(QJsonDocument::fromJson(R"({"events": [
            {"id": "review", "title": "Review", "startDate": "-10m", "endDate": "+20m",
             "response": "accepted", "others": 2, "location": "https://meet.google.com/abc-defg-hij"}
        ]})")
                                                              .object(),
                                                          clock->now());
        ASSERT_FALSE(error.has_value()) << *error;
        ASSERT_GT(backend.start(), 0);
    }
    void TearDown() override { Preferences::setStore(std::make_shared<MemoryPreferenceStore>()); }

    std::size_t requestsTo(const std::string& path) { return backend.requests().forPath(path).size(); }
    // A run of the application, signed in, with nothing resolved yet.
    void startApp(Container& container) {
        backend.requests().clear();
        registerAppOnLocalBackend(container, backend, clock, std::make_shared<MemoryKeychain>(),
                                  QStringLiteral("offline-start-key"));
        signInOnLocalBackend(container, backend);
    }

    // The onboarding shown at a step of a run that gets no answer to any request.
    void showOnboardingOffline(Container& container, qint64 step) {
        Preferences::set(PreferenceKeys::onboardingCompleted, false);
        Preferences::set(PreferenceKeys::onboardingCurrentStep, step);
        ASSERT_NO_FATAL_FAILURE(startApp(container));
        backend.leaveUnservedNext(10000);
        container.resolve<OnboardingWindowRouting>()->showOnboardingIfNeeded();
        clock->runPending();
    }
    static auto closedAtTheEnd(std::shared_ptr<OnboardingWindowRouting> router) {
        return qScopeGuard([router] {
            router->closeOnboardingWindow();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        });
    }
    // The back-end answers again; the clock goes on a second at a time, for half a minute at most.
    bool answerAgainUntil(const std::function<bool()>& done) {
        backend.clearFaults();
        for (int second = 0; second < 30 && !done(); ++second) {
            clock->advance(1s);
            waitUntil(done, 50ms);
        }
        return done();
    }

    backend::LocalBackend backend;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(QDateTime::currentDateTimeUtc());
};

// The day is fetched as the tray item is made; the start then waits up to a quarter of a second
// for the desktop to show it before the push transport is made, and an offline start's failure
// comes back within that wait.
TEST_F(OfflineStartEndToEndTest, ADayWhoseFirstFetchFailedComesWithinHalfAMinuteOfTheBackEndAnswering) {
    struct Case {
        std::function<void(backend::LocalBackend&)> fail;
        const char* why;
    };
    const Case cases[] = {
        {[](backend::LocalBackend& b) { b.respondNext(1, 503, {}, "/calendars/events"); },
         "the back-end away"},
        {[](backend::LocalBackend& b) { b.dropNext(1, "/calendars/events"); }, "the connection dropped"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Container container;
        ASSERT_NO_FATAL_FAILURE(startApp(container));
        c.fail(backend);
        // Made with the tray item, the events repository fetches the day at once.
        const auto events = container.resolve<EventsAggregating>();
        const auto dayFetches = container.resolve<DayFetchOutcomes>();
        ASSERT_TRUE(waitUntil([&] { return dayFetches->lastFailed().value(); }));
        ASSERT_EQ(requestsTo("/calendars/events"), 1u);

        const auto push = container.resolve<PollingPushTransport>();
        // The menu says "Couldn't refresh" until the day comes.
        const auto dayCame = [&] { return !dayFetches->lastFailed().value(); };
        for (int second = 0; second < 30 && !dayCame(); ++second) {
            clock->advance(1s);
            waitUntil(dayCame, 50ms);
        }
        EXPECT_TRUE(dayCame());
        EXPECT_EQ(requestsTo("/calendars/events"), 2u);
    }
}

// The start's profile request is asked again only where another try may go through.
TEST_F(OfflineStartEndToEndTest, AStartsProfileRequestIsAskedAgainAfterAFailureNotAfterARefusal) {
    struct Case {
        int status;
        std::size_t requests; // in the hour after the start
        const char* why;
    };
    const Case cases[] = {
        {503, 2u, "the back-end away: asked again after the first wait, then it came"},
        {400, 1u, "refused"},
        {403, 1u, "refused: not allowed"},
        {404, 1u, "refused: not found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Container container;
        ASSERT_NO_FATAL_FAILURE(startApp(container));
        backend.respondNext(1, c.status, R"({"message": "No"})", "/auth/profile");
        container.resolve<ApplicationStateObserving>()->observe();
        ASSERT_TRUE(waitUntil([&] { return requestsTo("/auth/profile") == 1u; }));
        for (int wait = 0; wait < 120; ++wait) {
            clock->advance(30s);
            waitUntil([&] { return requestsTo("/auth/profile") > c.requests; }, 10ms);
        }
        EXPECT_EQ(requestsTo("/auth/profile"), c.requests);
    }
}

// Started offline on the onboarding's Calendars page: its load fails like everything else. Once
// the back-end answers again the day comes, and the page loads again by itself: the calendars
// show and Next is free, with no refresh from the user.
TEST_F(OfflineStartEndToEndTest, TheOnboardingsCalendarsPageLoadsOnceTheBackEndAnswersAgain) {
    Container container;
    ASSERT_NO_FATAL_FAILURE(showOnboardingOffline(container, 21));
    const auto router = container.resolve<OnboardingWindowRouting>();
    const auto closeWindow = closedAtTheEnd(router);
    auto* page = router->window() ? router->window()->findChild<CalendarView*>() : nullptr;
    ASSERT_NE(page, nullptr);
    const auto dayFetches = container.resolve<DayFetchOutcomes>();
    container.resolve<EventsAggregating>();
    ASSERT_TRUE(
        waitUntil([&] { return page->viewModel().loadFailed() && dayFetches->lastFailed().value(); }));
    EXPECT_EQ(page->errorLabel()->text(), "Your calendars could not be loaded. Refresh to try again.");
    EXPECT_FALSE(page->nextButton()->isEnabled());
    const auto push = container.resolve<PollingPushTransport>();

    const auto lists = requestsTo("/calendars");
    EXPECT_TRUE(answerAgainUntil([&] { return page->nextButton()->isEnabled(); })) << "Next stays disabled";
    EXPECT_FALSE(dayFetches->lastFailed().value()) << "the day came";
    EXPECT_EQ(requestsTo("/calendars"), lists + 1);
    EXPECT_FALSE(page->errorLabel()->isVisibleTo(page));
    EXPECT_FALSE(page->viewModel().accounts().empty());
}

// Started offline on the onboarding's Focus page: the blocker picker's load fails with the rest and
// leaves it empty and disabled. Once the back-end answers again the day comes, and the picker
// loads again by itself and lists the calendars.
TEST_F(OfflineStartEndToEndTest, TheOnboardingsBlockerPickerListsTheCalendarsOnceTheBackEndAnswersAgain) {
    Container container;
    ASSERT_NO_FATAL_FAILURE(showOnboardingOffline(container, 23));
    const auto router = container.resolve<OnboardingWindowRouting>();
    const auto closeWindow = closedAtTheEnd(router);
    auto* picker = router->window() ? router->window()->findChild<FocusCalendarBlockerView*>() : nullptr;
    ASSERT_NE(picker, nullptr);
    const auto dayFetches = container.resolve<DayFetchOutcomes>();
    // Made with the tray item, the events repository fetches the day at once.
    const auto events = container.resolve<EventsAggregating>();
    ASSERT_TRUE(
        waitUntil([&] { return picker->viewModel().loadFailed() && dayFetches->lastFailed().value(); }));
    EXPECT_FALSE(picker->dropdown()->isEnabled());
    const auto push = container.resolve<PollingPushTransport>();

    const auto lists = requestsTo("/calendars");
    ASSERT_TRUE(answerAgainUntil([&] { return picker->dropdown()->isEnabled(); }))
        << "the picker stays empty";
    EXPECT_FALSE(dayFetches->lastFailed().value()) << "the day came";
    EXPECT_GT(requestsTo("/calendars"), lists);
    EXPECT_FALSE(picker->viewModel().loadFailed());
    const auto titles = picker->viewModel().focusCalendarDropdownSource().titles;
    EXPECT_FALSE(titles.empty());
    // Opened, it offers each calendar and the row that clears the choice.
    auto* box = picker->dropdown()->boxRow();
    QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    EXPECT_EQ(picker->dropdown()->listRows().size(), qsizetype(titles.size() + 1));
}

} // namespace
