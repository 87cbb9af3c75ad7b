// The menu's action card with the application's own registrations, signed in against the
// local back-end on the manual clock.

#include "api/ApiRegistrations.h"
#include "api/TokenStoring.h"
#include "app/AppRegistrations.h"
#include "calendar/events/AnyEvent.h"
#include "core/PreferenceKeys.h"
#include "local-backend/CalendarDay.h"
#include "local-backend/LocalBackend.h"
#include "menu/day/action/ActionWrapperViewModel.h"
#include "platform/BuildConfig.h"
#include "platform/PreferenceStore.h"
#include "support/AppOnLocalBackend.h"
#include "support/Await.h"
#include "support/FakeNetworkReachability.h"
#include "support/FakeTimeZoneSource.h"
#include "support/LocalBackendApi.h"
#include "support/ManualClock.h"
#include "support/MemoryKeychain.h"

#include <QJsonDocument>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace kavri;
using namespace kavri::test;

namespace {

// Resolves the menu's action card from the application's own registrations and checks which card a
// given day leads to. A test first puts a day into the back-end, then signs in, fetches the
// profile and resolves the model, and finally waits for the card to settle. The manual clock
// stands at 09:05 UTC, and event times are laid out relative to it.
class MenuCompositionTest : public ::testing::Test {
protected:
    void SetUp() override {
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
        // The set-up cards were postponed: only the day decides.
        putOffTheMenusOwnCards();
        ASSERT_GT(backend.start(), 0);

        registerAppOnLocalBackend(container, backend, clock, keychain,
                                  QStringLiteral("menu-composition-key"));
    }
    void TearDown() override {
        // The model is let go before the store is replaced and before the container that made it
        // is destroyed.
        model.reset();
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
    }

    // Signs in as the back-end's user and builds the shared action card model.
    void signInAndOpen() {
        signInOnLocalBackend(container, backend);
        // The profile is fetched before the model is first resolved, so the card is built for a
        // user who is already known.
        const auto fetched = await(container.resolve<UserProfileManagement>()->fetchProfile("a test"));
        ASSERT_EQ(fetched.values.size(), 1u);
        ASSERT_TRUE(fetched.values[0].isSuccess());
        model = container.resolve<ActionWrapperViewModel>();
        // Resolving twice must give the same object; otherwise the test would watch a different
        // model from the one other parts of the menu use.
        EXPECT_EQ(model, container.resolve<ActionWrapperViewModel>()) << "one shared model";
    }
    // Polls because the day arrives asynchronously. The model must exist already, so signInAndOpen
    // comes first.
    bool settlesOn(ActionViewType::Case expected) {
        return waitUntil([&] { return model->actionViewType().kind() == expected; });
    }

    backend::LocalBackend backend;
    std::shared_ptr<ManualClock> clock =
        std::make_shared<ManualClock>(QDateTime(QDate(2026, 3, 10), QTime(9, 5), QTimeZone::utc()));
    std::shared_ptr<MemoryKeychain> keychain = std::make_shared<MemoryKeychain>();
    Container container;
    std::shared_ptr<ActionWrapperViewModel> model;
};

} // namespace

TEST_F(MenuCompositionTest, TheGeneratedDayShowsTheMeetingUnderWay) {
    // Set before signing in, so that the first fetch of the day already finds it. The day is
    // generated around the manual clock's time, which keeps a meeting under way whatever the real
    // time is.
    backend.calendar().setDay(backend::generatedDay(
        clock->now(), backend::focusBlockerNotes(QString::fromStdString(backend.webBaseUrl()))));
    signInAndOpen();
    ASSERT_TRUE(settlesOn(ActionViewType::Case::meeting)) << "still " << int(model->actionViewType().kind());
    const auto& meeting = model->actionViewType().event();
    ASSERT_TRUE(meeting);
    EXPECT_TRUE(meeting->isOngoing());
    EXPECT_TRUE(meeting->meetingLink().has_value());
    EXPECT_TRUE(model->accountIntegrated());
    EXPECT_TRUE(model->hasSubscribedCalendar());
}

TEST_F(MenuCompositionTest, ADayWithoutAMeetingWithinTenMinutesIsIdle) {
    // Three near misses at 09:05. The first has a link but starts at 09:16, one minute beyond the
    // ten; the workshop runs from 08:35 to 09:35 but has no link; the last has a link but ended at
    // 08:05.
    const auto error = backend.calendar().loadFixture(QJsonDocument::fromJson(R"({"events": [
        {"id": "later", "startDate": "+11m", "endDate": "+41m", "response": "accepted",
         "location": "https://meet.google.com/abc-defg-hij"},
        {"id": "workshop", "startDate": "-30m", "endDate": "+30m", "response": "accepted"},
        {"id": "done", "startDate": "-2h", "endDate": "-1h", "response": "accepted",
         "location": "https://meet.google.com/abc-defg-hij"}
    ]})")
                                                          .object(),
                                                      clock->now());
    ASSERT_FALSE(error.has_value()) << *error;
    signInAndOpen();
    // The day arrived (the observer split it) and decided nothing.
    const auto day = container.resolve<EventsRepresentationObserving>();
    // Without this wait the idle check could pass merely because no events had arrived yet.
    ASSERT_TRUE(waitUntil([&] { return !day->todayEventsSubject().value().empty(); }));
    EXPECT_EQ(model->actionViewType().kind(), ActionViewType::Case::idle);
}
