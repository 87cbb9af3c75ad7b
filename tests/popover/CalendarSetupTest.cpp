// The menu without a subscribed calendar: the set-up placeholder, its way to the calendar
// page, and the day once a calendar is subscribed there.

#include "PopoverWorld.h"

#include "core/routing/SettingsWindowRouting.h"
#include "design/buttons/StyledButton.h"
#include "local-backend/CalendarStore.h"
#include "settings/SettingsView.h"
#include "settings/SettingsViewModel.h"
#include "settings/accounts/CalendarRow.h"
#include "settings/accounts/CalendarSetupView.h"
#include "settings/accounts/CalendarView.h"
#include "settings/accounts/CalendarViewModel.h"

#include <QJsonArray>

namespace kavri::test {

// Runs the menu and the settings window from one container against the local back-end, so a
// calendar ticked on the settings page changes the menu that is already open. The accounts are
// stripped of subscriptions before the sign-in, and the placeholder's button then opens the page
// where the first row is ticked.
class CalendarSetup : public PopoverWorld {
protected:
    // Signed in with the profile fetched; without a subscribed calendar there is no day to wait for.
    void signInWithoutDay() {
        signInOnLocalBackend(container, backend);
        ASSERT_EQ(await(container.resolve<UserProfileManagement>()->fetchProfile("a test")).values.size(),
                  1u);
        statusBar = container.resolve<StatusBarControlling>();
    }
};

TEST_F(CalendarSetup, ThePlaceholderLeadsToTheCalendarPageAndGivesWayToTheDayOnceSubscribed) {
    QJsonArray accounts = backend.calendar().accounts();
    // Nothing subscribed in either account.
    for (qsizetype a = 0; a < accounts.size(); ++a) {
        // Qt's JSON values are copied out, not referenced, so each edit has to be written back at
        // every level: calendar into calendars, calendars into account, account into accounts.
        QJsonObject account = accounts[a].toObject();
        QJsonArray calendars = account.value("calendars").toArray();
        for (qsizetype c = 0; c < calendars.size(); ++c) {
            QJsonObject calendar = calendars[c].toObject();
            calendar.insert("isSubscribed", false);
            calendar.remove("kavriCalendarSubscriptionId");
            calendars[c] = calendar;
        }
        account.insert("calendars", calendars);
        account.insert("isAccessible", true);
        accounts[a] = account;
    }
    // Handed over before the sign-in, so that the menu opens with no subscription to show a day
    // for.
    backend.useCalendarAccounts(accounts);
    serve("popover-day.json");
    signInWithoutDay();
    MenuWrapperView* root = open();
    auto* setup = qobject_cast<CalendarSetupView*>(root->calendarSetupView());
    ASSERT_TRUE(setup);
    EXPECT_FALSE(root->dayView());
    EXPECT_TRUE(setup->isVisible());
    if (const QString dir = qEnvironmentVariable("KAVRI_SCREENSHOT_DIR"); !dir.isEmpty())
        menuWindow()->grab().save(dir + "/e2e-calendar-setup.png");

    // Counted just before the click, so events logged by signing in or opening the menu don't
    // matter.
    const auto names = analyticsNames().size();
    setup->setUpButton()->click();
    EXPECT_EQ(analyticsNames().size(), names) << "the set-up button logs nothing";
    const auto router = container.resolve<SettingsWindowRouting>();
    ASSERT_TRUE(router->window());
    auto* settings = router->window()->findChild<SettingsView*>();
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->viewModel().selectedIndex(), SettingsElement::calendar);
    auto* page = qobject_cast<CalendarView*>(settings->page());
    ASSERT_TRUE(page);
    // An empty queue alone could also mean that nothing was loaded; the rows must be there too, as
    // the first one is clicked below.
    ASSERT_TRUE(
        waitUntil([&] { return page->viewModel().requestQueue().empty() && !page->rows(0).empty(); }));
    EXPECT_FALSE(page->viewModel().hasSubscribedCalendars());

    page->rows(0)[0]->box()->click();
    // The same root is watched throughout: the day replaces the placeholder without the menu being
    // opened again.
    ASSERT_TRUE(waitUntil([&] { return root->dayView() != nullptr; }));
    EXPECT_FALSE(root->calendarSetupView());
    // One tick makes one watch request.
    EXPECT_EQ(backend.requests().forPath("/calendars/watch").size(), 1u);
    router->window()->close();
}

} // namespace kavri::test
