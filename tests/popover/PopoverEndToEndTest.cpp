#include "PopoverWorld.h"

#include "design/buttons/StyledButton.h"
#include "menu/day/action/MenuActionView.h"
#include "menu/day/list/EventView.h"
#include "menu/shell/MenuWidgets.h"

using namespace kavri;
using namespace kavri::test;

namespace {

class PopoverEndToEnd : public PopoverWorld {};

QStringList rowTitles(const DayView* day) {
    QStringList titles;
    for (const auto* row : day->eventRows())
        titles << row->event()->title();
    return titles;
}

} // namespace

TEST_F(PopoverEndToEnd, OpeningShowsTheSignedInMenuAndOpeningAgainFetchesNothing) {
    serve("popover-day.json");
    signIn();
    MenuWrapperView* root = open();
    ASSERT_TRUE(root->dayView());
    ASSERT_TRUE(root->footer());
    ASSERT_TRUE(waitUntil([&] { return root->actionCard()->bar() != nullptr; }));

    QPointer<DayView> day = root->dayView();
    EXPECT_EQ(rowTitles(day),
              (QStringList{"Morning stand-up", "Design review", "Product sync", "Budget review",
                           "Q2 planning", "Write the quarterly report", "Team retrospective", "Dentist"}));
    EXPECT_EQ(day->todayCount()->text(), "6");
    EXPECT_TRUE(day->tomorrowTitle()->isVisible());
    for (const auto* row : day->eventRows())
        EXPECT_EQ(row->contentOpacity(), row->event()->title() == "Morning stand-up" ? 0.3 : 1.0)
            << row->event()->title().toStdString();

    const auto fetches = backend.requests().forPath("/calendars/events").size();
    close();
    root = open();
    ASSERT_TRUE(root->dayView());
    EXPECT_FALSE(day) << "a new day list at each opening";
    EXPECT_EQ(rowTitles(root->dayView()).size(), 8);
    EXPECT_EQ(backend.requests().forPath("/calendars/events").size(), fetches);

    if (const QString dir = qEnvironmentVariable("KAVRI_SCREENSHOT_DIR"); !dir.isEmpty())
        statusBar->menuWrapperViewPopover()->window()->grab().save(dir + "/e2e-day.png");
}

TEST_F(PopoverEndToEnd, SignedOutTheMenuShowsTheSignInPlaceholder) {
    serve("popover-day.json");
    signIn();
    Preferences::set(PreferenceKeys::loggedIn, false);
    MenuWrapperView* root = open();
    ASSERT_TRUE(root->signedOutView());
    EXPECT_EQ(root->signedOutView()->objectName(), "embeddedLoginPlaceholder");
    EXPECT_FALSE(root->dayView());
    Preferences::set(PreferenceKeys::loggedIn, true);
    EXPECT_TRUE(root->dayView()) << "signing in switches at once";
}
