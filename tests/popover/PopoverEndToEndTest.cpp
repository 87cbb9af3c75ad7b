/*
 * Drives the whole menu against a test back-end and checks what it shows when opened, closed and
 * opened again. Each test serves a day from a JSON file, signs in and then opens the menu, in that
 * order, and reads the widgets the way a user would see them. Answers arrive while waitUntil runs,
 * whereas the menu's own time passes when the test moves the clock. Several tests hold on to the
 * day list across a closing, because the same widget is meant to be reused and has to catch up
 * with what changed in between.
 */
#include "PopoverWorld.h"

#include "account/UserServiceHTTPHandling.h"
#include "calendar/EventsAggregating.h"
#include "core/Localization.h"
#include "core/ShortcutNames.h"
#include "settings/MenuBarSettingsViewModel.h"
#include "settings/SettingsUpdateSending.h"
#include "support/PaintCounter.h"
#include "support/QtPrinters.h"

#include "design/buttons/StyledButton.h"
#include "design/drawing/DrawingBlocks.h"
#include "menu/day/action/MenuActionView.h"
#include "menu/day/detail/EventAttendeesView.h"
#include "menu/day/detail/EventDetailView.h"
#include "menu/day/detail/EventNotesLocationView.h"
#include "menu/day/list/EventView.h"
#include "notifications/EventUpdatesView.h"

#include <QPointer>
#include <QScrollBar>
#include <QTest>

using namespace kavri;
using namespace kavri::test;

namespace {

class PopoverEndToEnd : public PopoverWorld {};

// Gives the titles in list order, today's and tomorrow's together, for the rows that have been
// made so far. On a long day that can be fewer than the meetings.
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

    // A QPointer turns null when its widget is deleted. The comparison after reopening therefore
    // can't succeed with a new list that happens to have the old one's address.
    QPointer<DayView> day = root->dayView();
    EXPECT_EQ(rowTitles(day),
              (QStringList{"Morning stand-up", "Design review", "Product sync", "Budget review",
                           "Q2 planning", "Write the quarterly report", "Team retrospective", "Dentist"}));
    // Six of the eight rows above are today's, and the other two stand under tomorrow's header.
    EXPECT_EQ(day->todayCount()->text(), "6");
    EXPECT_TRUE(day->tomorrowTitle()->isVisible());
    // The stand-up is the one meeting already over, and ended meetings are drawn at 0.3 opacity.
    for (const auto* row : day->eventRows())
        EXPECT_EQ(row->contentOpacity(), row->event()->title() == "Morning stand-up" ? 0.3 : 1.0)
            << row->event()->title().toStdString();

    // Taken before closing, so that any fetch made by the second opening would raise the count.
    const auto fetches = backend.requests().forPath("/calendars/events").size();
    // Moved away from the top first, so that finding 0 later shows a reset and not a position that
    // never changed.
    day->verticalScrollBar()->setValue(day->verticalScrollBar()->maximum());
    close();
    root = open();
    ASSERT_TRUE(root->dayView());
    EXPECT_EQ(root->dayView(), day) << "the day list is kept for the next opening, which paints at once";
    EXPECT_EQ(day->verticalScrollBar()->value(), 0) << "each opening starts at the top";
    EXPECT_EQ(rowTitles(root->dayView()).size(), 8);
    EXPECT_EQ(backend.requests().forPath("/calendars/events").size(), fetches);

    // Pictures are saved only when the variable names a directory. An ordinary run writes nothing.
    if (const QString dir = qEnvironmentVariable("KAVRI_SCREENSHOT_DIR"); !dir.isEmpty())
        statusBar->menuWrapperViewPopover()->window()->grab().save(dir + "/e2e-day.png");
}

// The open menu draws a meeting that ends as ended at that moment, not at the next opening.
TEST_F(PopoverEndToEnd, AnOpenMenuFadesAMeetingTheMomentItEnds) {
    serve("popover-day.json");
    signIn();
    letTheMenuPrepare();
    MenuWrapperView* root = open();
    ASSERT_TRUE(root->dayView());
    EventView* review = nullptr;
    for (auto* row : root->dayView()->eventRows())
        if (row->event()->title() == "Design review")
            review = row;
    ASSERT_TRUE(review);
    EXPECT_EQ(review->contentOpacity(), 1.0);
    // The minutes before its end pass with the menu open.
    const QDateTime end = *review->event()->endDate();
    // Steps by a minute only while more than a minute is left, so it can't pass the end. With 150
    // seconds to go it moves to 90 and then 30, and stops there.
    while (clock->now().secsTo(end) > 60)
        clock->advance(std::chrono::minutes(1));
    // One millisecond before the end, the last moment at which the meeting still has to be drawn
    // in full.
    clock->advanceTo(end.addMSecs(-1));
    // Lets pending events and paints run, so that a fade that came too early would show in the
    // next check.
    waitUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(review->contentOpacity(), 1.0);
    // Made after the wait above, so that it counts the paints caused by the end and not earlier
    // ones.
    PaintCounter paints(review);
    // Lands exactly on the end. The row must repaint by itself, as nothing else touches the menu
    // here.
    clock->advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(waitUntil([&] { return paints.paints > 0; })) << "drawn again at its end";
    EXPECT_EQ(review->contentOpacity(), 0.3);
}

TEST_F(PopoverEndToEnd, SignedOutTheMenuShowsTheSignInForm) {
    serve("popover-day.json");
    signIn();
    // Switches just the stored flag after a full sign-in, so the menu has a day it could show and
    // must hold it back.
    Preferences::set(PreferenceKeys::loggedIn, false);
    MenuWrapperView* root = open();
    ASSERT_TRUE(root->signedOutView());
    EXPECT_EQ(root->signedOutView()->objectName(), "menuEmbeddedLoginView");
    EXPECT_FALSE(root->dayView());
    // The menu stays open, and the check that follows doesn't wait: the day list must be there
    // when this call returns.
    Preferences::set(PreferenceKeys::loggedIn, true);
    EXPECT_TRUE(root->dayView()) << "signing in switches at once";
}

namespace {

// Returns the first row with exactly this title, or null. The pointer is best used at once and
// looked up again after anything that may rebuild the rows.
EventView* rowTitled(const DayView* day, const QString& title) {
    for (auto* row : day->eventRows())
        if (row->event()->title() == title)
            return row;
    return nullptr;
}

} // namespace

TEST_F(PopoverEndToEnd, ARowClickOpensTheDetailBesideTheRow) {
    serve("popover-day.json");
    signIn();
    // The back-end's earlier copy of the meeting, as the application fetches it for the next one.
    const auto events = container.resolve<EventsAggregating>();
    MenuWrapperView* root = open();
    EventView* row = rowTitled(root->dayView(), "Q2 planning");
    ASSERT_TRUE(row);
    events->fetchEventSnapshot(row->event());
    // The snapshot has to be in before the card is opened, so that the card can compare the
    // meeting with its earlier copy.
    ASSERT_TRUE(waitUntil([&] { return !events->inMemoryEventSnapshots().value().empty(); }));
    // Looked up again in case the list made new rows while the snapshot came in, which would leave
    // the old pointer dangling.
    row = rowTitled(root->dayView(), "Q2 planning");
    ASSERT_TRUE(row);
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(150, 16));
    ASSERT_TRUE(waitUntil(
        [&] { return root->dayView()->detailPopover() && root->dayView()->detailPopover()->isVisible(); }));
    ChildPopover* popover = root->dayView()->detailPopover();
    auto* card = qobject_cast<EventDetailView*>(popover->content());
    ASSERT_TRUE(card);
    // Turned into screen coordinates, because the popover's geometry is not relative to the row's
    // parent.
    const QRect rowRect(row->mapToGlobal(QPoint(0, 0)), row->size());
    // QRect's right() is the last column inside the rectangle. A popover at 100 that is 300 wide
    // gives 399, so it passes for a row that starts at 399 or further right.
    EXPECT_LE(popover->geometry().right(), rowRect.left()) << "on the row's leading side";

    EXPECT_TRUE(card->attendeesSummary().startsWith("Attendees 43 ("))
        << card->attendeesSummary().toStdString();
    ASSERT_TRUE(card->attendees());
    // Three of the 43 names are shown until the toggle is clicked, which then brings all of them.
    EXPECT_EQ(card->attendees()->shownNames().size(), 3);
    ASSERT_TRUE(card->attendees()->toggle());
    card->attendees()->toggle()->click();
    EXPECT_EQ(card->attendees()->shownNames().size(), 43);

    ASSERT_TRUE(card->insights());
    EXPECT_EQ(card->insights()->shownTexts().size(), 3);
    ASSERT_TRUE(card->insights()->viewMore()->isVisible());
    card->insights()->viewMore()->click();
    EXPECT_GT(card->insights()->shownTexts().size(), 3);
    EXPECT_TRUE(card->acceptButton()) << "the invitation waits for an answer";

    ASSERT_TRUE(card->notes());
    LinkTextView* notes = card->notes()->textView();
    const QStringList links = notes->links();
    EXPECT_TRUE(links.contains("https://planning.example.com/board"));
    EXPECT_TRUE(links.contains("https://docs.example.com/q2-notes"));
    EXPECT_TRUE(links.contains("http://www.example.com/roadmap"));
    notes->openLink(QUrl("https://planning.example.com/board"));
    // Asked to open like the link before it, but the list below must hold one entry: the file
    // address doesn't reach the opener.
    notes->openLink(QUrl("file:///etc/passwd"));
    ASSERT_EQ(opener->opened.size(), 1u);
    EXPECT_EQ(opener->opened[0], QUrl("https://planning.example.com/board"));
    // The height settles after the card is laid out at its real width, so it is waited for and not
    // read at once.
    EXPECT_TRUE(waitUntil([&] { return notes->height() > 100; })) << "measured at the card's width";
    EXPECT_TRUE(backend.requests().forPath("/web/planning-banner.png").empty())
        << "rendering fetches nothing";

    if (const QString dir = qEnvironmentVariable("KAVRI_SCREENSHOT_DIR"); !dir.isEmpty()) {
        waitUntil([] { return false; }, std::chrono::milliseconds(100));
        popover->grab().save(dir + "/e2e-detail.png");
    }
}

TEST_F(PopoverEndToEnd, ALongDayMakesItsRowsAsTheyComeIntoViewAndADetailMakesItsOwn) {
    serve("popover-200.json");
    signIn();
    MenuWrapperView* root = open();
    DayView* day = root->dayView();
    ASSERT_TRUE(day);
    // The identifiers in the order of the list, today's first and then tomorrow's. They come from
    // the timeline's items and not from widgets, so meetings without a row yet are included.
    std::vector<QString> ids;
    for (const bool tomorrow : {false, true})
        for (const auto& item : day->timelineItems(tomorrow))
            ids.push_back(item->calendarItemIdentifier());
    // Guards the test's own data: with fewer meetings, the first two batches could cover nearly
    // the whole day and the checks below would prove little.
    ASSERT_GT(ids.size(), std::size_t(3 * DayView::rowsPerBatch));
    EXPECT_LE(day->eventRows().size(), 2 * DayView::rowsPerBatch) << "not a widget per meeting at once";
    EXPECT_EQ(day->todayCount()->text(), QString::number(day->timelineItems(false).size()));

    // The list is as long as it will be: the space left for later rows has their height.
    QScrollBar* bar = day->verticalScrollBar();
    const int range = bar->maximum();
    // At most two batches have rows, so the space for all the others must already be counted. With
    // 200 meetings and batches of 20, for example, that would be more than 160 cell heights.
    EXPECT_GT(range, int(ids.size() - 2 * DayView::rowsPerBatch) * DayView::cellHeight);

    // Scrolled to the end, every row is there in the day's order, and the length stayed.
    bar->setValue(range);
    // Runs the events that the scrolling set off, in which the remaining rows are made.
    QApplication::processEvents();
    std::vector<QString> shown;
    for (const auto* row : day->eventRows())
        shown.push_back(row->event()->calendarItemIdentifier());
    // Comparing the complete lists catches a missing row, a doubled one and one made in the wrong
    // place.
    EXPECT_EQ(shown, ids);
    EXPECT_EQ(bar->maximum(), range);

    // A fresh opening, and a detail asked for a meeting far down: its row is made and shown.
    close();
    root = open();
    day = root->dayView();
    ASSERT_TRUE(day);
    // The fifth from the end, far below the batches made at opening. With 200 meetings it would be
    // index 195.
    const QString far = ids[ids.size() - 5];
    // Sent through the menu's state, because a meeting this far down has no row yet that could be
    // clicked.
    day->viewModel()->menuStateObserver()->eventDetailIDPipeline().send(far);
    ASSERT_TRUE(waitUntil([&] { return day->detailPopover() != nullptr; }));
    const auto rows = day->eventRows();
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const EventView* r) {
        return r->event()->calendarItemIdentifier() == far;
    });
    ASSERT_NE(row, rows.end());
    // Carries the row's rectangle over into the viewport's coordinates, which take the scroll
    // position into account. The check below asks for the whole row, so one cut off at an edge
    // fails.
    const QRect inViewport((*row)->mapTo(day->viewport(), QPoint()), (*row)->size());
    EXPECT_TRUE(day->viewport()->rect().contains(inViewport))
        << "at " << inViewport.y() << ", " << inViewport.width() << " wide";
}

namespace {

// What the kept day list and bar show of the settings they follow.
struct KeptViewsShow {
    bool tomorrowTitle = false;
    QString tomorrowCount;
    // Counts the timeline's items for tomorrow, not the widgets made for them.
    int tomorrowRows = 0;
    QStringList adhocCard;
    QStringList joinCard;
    // Compares every field, so a single expectation covers all that a case may change, including
    // what it should have left alone.
    bool operator==(const KeptViewsShow&) const = default;
};

// GoogleTest finds this by the argument's namespace, so it has to stay next to the struct. Without
// it, a failure would print the object's raw bytes.
void PrintTo(const KeptViewsShow& s, std::ostream* os) {
    *os << "title " << s.tomorrowTitle << " count " << s.tomorrowCount.toStdString() << " rows "
        << s.tomorrowRows << " adhoc [" << s.adhocCard.join('|').toStdString() << "] join ["
        << s.joinCard.join('|').toStdString() << "]";
}

} // namespace

// Each setting a kept view reads is changed while the menu is closed: the next opening shows it,
// with the day list and the bar kept from the opening before.
TEST_F(PopoverEndToEnd, SettingsChangedWhileTheMenuWasClosedShowInTheKeptViews) {
    serve("popover-day.json");
    signIn();
    MenuWrapperView* root = open();
    ASSERT_TRUE(waitUntil([&] { return root->actionCard()->bar() != nullptr; }));
    // Guarded pointers, so that a view deleted and built anew can't pass for the kept one.
    const QPointer<DayView> day = root->dayView();
    const QPointer<MenuActionView> bar = root->actionCard()->bar();
    const auto hotKeys = container.resolve<HotKeyServicing>();
    const auto names = container.resolve<ShortcutNames>();
    MenuBarSettingsViewModel menuBar(container.resolve<UserServicing>(),
                                     container.resolve<SettingsUpdateSending>());
    const auto users = container.resolve<UserProfileManagement>();
    // Returns once the user's profile carries the new value, so the menu isn't reopened with the
    // old one. A failed ASSERT in here leaves just this lambda, and the case goes on to its own
    // checks. A profile or settings not there yet count as not changed.
    const auto showTomorrow = [&](bool show) {
        menuBar.setShowTomorrowEvents(show);
        ASSERT_TRUE(waitUntil([&] {
            const auto profile = users->currentUserProfile();
            return profile && profile->settings &&
                   profile->settings->eventDisplayPreferences().showTomorrowEvents == show;
        }));
    };
    // The expected texts come from the same lookups as the application's, so the test doesn't
    // depend on the language or on how a key is written out.
    const QString description = localized(QStringLiteral("menu_adhoc_meeting_hover_tooltip_description"));
    const QString join = localized(QStringLiteral("menu_join_meeting_hover_tooltip_description"));
    const QString joinDefault = displayText(ShortcutNames::joinEventDefault());
    // The default key for opening the menu serves here as a combination that differs from the join
    // default.
    const QString otherKey = displayText(ShortcutNames::openMenuDefault());
    struct Case {
        const char* change;
        std::function<void()> apply;
        KeptViewsShow shown;
    };
    // The cases build on one another: each expects its own change on top of all earlier ones. The
    // ad-hoc key recorded in the third is still expected in the fourth, so a case can't be moved
    // or dropped without adapting those after it.
    const std::vector<Case> cases{
        {"tomorrow's events switched off",
         [&] { showTomorrow(false); },
         {false, "0", 0, {description}, {join, joinDefault}}},
        {"switched on again: tomorrow's meeting under its own header",
         [&] { showTomorrow(true); },
         {true, "2", 2, {description}, {join, joinDefault}}},
        {"a key recorded for the ad-hoc meeting",
         [&] { hotKeys->setShortcut(names->createMeetingShortcut(), ShortcutNames::createMeetingDefault()); },
         {true,
          "2",
          2,
          {description, displayText(ShortcutNames::createMeetingDefault())},
          {join, joinDefault}}},
        {"the join key recorded anew",
         [&] { hotKeys->setShortcut(names->joinEventShortcut(), ShortcutNames::openMenuDefault()); },
         {true, "2", 2, {description, displayText(ShortcutNames::createMeetingDefault())}, {join, otherKey}}},
    };
    for (const auto& c : cases) {
        // Closed before the change is applied, so the kept views can't follow it while on screen
        // and must show it at the next opening.
        close();
        c.apply();
        root = open();
        // Fatal, as is the next check, because the values below are read through these two
        // pointers.
        ASSERT_EQ(root->dayView(), day) << c.change << ": the day list is kept";
        ASSERT_EQ(root->actionCard()->bar(), bar) << c.change << ": the bar is kept";
        const KeptViewsShow shown{day->tomorrowTitle()->isVisible(), day->tomorrowCount()->text(),
                                  int(day->timelineItems(true).size()), hoverCardTexts(day->adhocButton()),
                                  hoverCardTexts(bar->joinButton())};
        EXPECT_EQ(shown, c.shown) << c.change;
    }
}
