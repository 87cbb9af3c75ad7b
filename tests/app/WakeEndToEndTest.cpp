// The day after a sleep, the whole application on the local back-end and a manual clock: the
// wall clock jumps while the menu's card and the status item show a meeting that ends during
// the sleep.

#include "account/UserProfileManagement.h"
#include "app/StatusBarViewModel.h"
#include "calendar/contracts/ToastDispatching.h"
#include "calendar/events/AnyEvent.h"
#include "core/PreferenceKeys.h"
#include "local-backend/LocalBackend.h"
#include "menu/day/action/ActionWrapperViewModel.h"
#include "platform/PreferenceStore.h"
#include "support/AppOnLocalBackend.h"
#include "support/Await.h"

#include <QJsonDocument>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace kavri;
using namespace kavri::test;
using namespace std::chrono_literals;

namespace {

// Each test gets its own back-end, clock and container, signed in and with the profile fetched, so
// a test body starts from a running application at 08:45.
class WakeEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes before anything is resolved, so the application starts on empty preferences held
        // in memory and not on those of the machine.
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
        putOffTheMenusOwnCards();
        // 08:45 now: the standup runs until 09:00, the review starts at 09:30; the back-end's
        // reminder lead is a minute.
        const auto error = backend.calendar().loadFixture(QJsonDocument::fromJson(R"({"events": [
            {"id": "standup", "title": "Standup", "startDate": "-45m", "endDate": "+15m",
             "response": "accepted", "others": 2, "location": "https://meet.google.com/abc-defg-hij"},
            {"id": "review", "title": "Review", "startDate": "+45m", "endDate": "+75m",
             "response": "accepted", "others": 2, "location": "https://meet.google.com/klm-nopq-rst"}
        ]})")
                                                              .object(),
                                                          clock->now());
        ASSERT_FALSE(error.has_value()) << *error;
        ASSERT_GT(backend.start(), 0);
        // The clock that placed the fixture's events is also the application's: "-45m" and "+15m"
        // around 08:45 put the standup at 08:00 to 09:00 for both sides.
        registerAppOnLocalBackend(container, backend, clock, std::make_shared<MemoryKeychain>(),
                                  QStringLiteral("wake-key"));

        signInOnLocalBackend(container, backend);
        statusBar = container.resolve<StatusBarViewModel>();
        card = container.resolve<ActionWrapperViewModel>();
        const auto fetched = await(container.resolve<UserProfileManagement>()->fetchProfile("a test"));
        ASSERT_EQ(fetched.values.size(), 1u);
        ASSERT_TRUE(fetched.values[0].isSuccess());
    }
    void TearDown() override {
        // The view models go before the store is replaced, and the fresh store keeps this test's
        // preferences from reaching the next one.
        statusBar.reset();
        card.reset();
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
    }

    QString title() const { return statusBar->barItemElementsSubject().value().title.value_or(QString()); }
    // Gives an empty string when the card shows something other than a meeting or holds no event,
    // so a wait on a title simply goes on.
    QString cardMeeting() const {
        const auto& type = card->actionViewType();
        return type.kind() == ActionViewType::Case::meeting && type.event() ? type.event()->title()
                                                                            : QString();
    }

    // Members are destroyed in reverse order: the container goes before the clock and the back-end
    // that were registered in it.
    backend::LocalBackend backend;
    std::shared_ptr<ManualClock> clock =
        std::make_shared<ManualClock>(QDateTime(QDate(2026, 3, 10), QTime(8, 45), QTimeZone::utc()));
    Container container;
    std::shared_ptr<StatusBarViewModel> statusBar;
    std::shared_ptr<ActionWrapperViewModel> card;
};

} // namespace

TEST_F(WakeEndToEndTest, AJumpOfTheWallClockMovesTheItemTheCardAndTheReminderOnAtOnce) {
    // Only this first state is waited for. After the jump the checks follow directly, so the item
    // and the card must have moved by the time setWallClock returns.
    ASSERT_TRUE(waitUntil([&] { return cardMeeting() == "Standup"; })) << cardMeeting().toStdString();
    ASSERT_TRUE(title().contains("left")) << title().toStdString();

    // From 08:45:00 to 09:28:50 the standup has been over for 28 min 50 s and the review is 70 s
    // away, still outside the one-minute reminder lead.
    clock->setWallClock(QDateTime(QDate(2026, 3, 10), QTime(9, 28, 50), QTimeZone::utc()));
    EXPECT_FALSE(title().contains("in -")) << title().toStdString();
    EXPECT_TRUE(title().contains("Review")) << title().toStdString();
    EXPECT_EQ(cardMeeting(), "Review") << "the ended standup gave up the card";
    const auto toasts = container.resolve<ToastDispatching>();
    EXPECT_FALSE(toasts->shown());

    // The review's reminder is due at 09:29, ten seconds on.
    clock->advance(10s);
    // 09:28:50 plus ten seconds is exactly 09:29:00, so the reminder has to fire at the due
    // instant itself, not after it.
    EXPECT_TRUE(toasts->shown());
}
