#pragma once

// The menu's models on the real events flow against the in-process local back-end: the
// calendar and user services over HTTP, the events repository and its representation, the
// menu state, all on the manual clock of EventWorld.

#include "MenuDoubles.h"
#include "account/UserService.h"
#include "calendar/events/EventsRepresentationObserver.h"
#include "calendar/events/RemoteEventsRepository.h"
#include "calendar/fakes/CalendarBackendFixture.h"
#include "core/RemoteNotificationObserver.h"
#include "core/RemoteNotificationParser.h"
#include "menu/MenuStateObserver.h"

namespace kavri::test {

class MenuBackendTest : public CalendarBackendTest {
protected:
    void SetUp() override {
        CalendarBackendTest::SetUp();
        users = std::make_shared<UserService>(
            http, tokens, world.clock, [] { return nullptr; }, [] { return nullptr; });
    }
    void TearDown() override {
        representation.reset();
        repository.reset();
        users.reset();
        CalendarBackendTest::TearDown();
    }

    // Signed in, the fixture served, the day fetched and split into today and tomorrow.
    void startDay(const char* fixture) {
        signIn();
        serve(fixture);
        repository = std::make_shared<RemoteEventsRepository>(RemoteEventsRepository::Dependencies{
            std::make_shared<RemoteNotificationObserver>(std::make_shared<RemoteNotificationParser>()),
            preferences, calendarService, std::make_shared<FakeTimerScheduler>(), tokens,
            world.collaborators(), fetchOutcomes});
        preferences->preferences.send(showEverything());
        representation =
            std::make_shared<EventsRepresentationObserver>(EventsRepresentationObserver::Dependencies{
                repository, nullptr, nullptr, world.i18n, world.utility,
                std::make_shared<FakeUserProfileManagement>(), std::make_shared<FakeWorkDay>(), nullptr,
                world.clock});
        ASSERT_TRUE(waitUntil([this] { return !representation->todayEventsSubject().value().empty(); }));
    }

    AnyEventPtr today(const QString& id) const {
        for (const auto& e : representation->todayEventsSubject().value())
            if (e->identifier() == id)
                return e;
        return nullptr;
    }

    Reports reports;
    std::shared_ptr<UserService> users;
    std::shared_ptr<FakeUserPreferenceObserver> preferences = std::make_shared<FakeUserPreferenceObserver>();
    std::shared_ptr<RemoteEventsRepository> repository;
    std::shared_ptr<DayFetchOutcomes> fetchOutcomes = std::make_shared<DayFetchOutcomes>();
    std::shared_ptr<EventsRepresentationObserver> representation;
    std::shared_ptr<MenuStateObserver> menuState = std::make_shared<MenuStateObserver>(world.clock);
};

} // namespace kavri::test
