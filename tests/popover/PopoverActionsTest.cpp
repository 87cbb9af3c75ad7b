// What the menu's controls do, end to end: the join bar, refreshing, invitation replies from
// the detail and the footer's actions, with their keys.

#include "PopoverWorld.h"

#include "calendar/events/DayFetchOutcomes.h"
#include "calendar/push/PollingPushTransport.h"
#include "core/routing/SettingsWindowRouting.h"
#include "design/bridges/ActivityIndicator.h"
#include "design/buttons/StyledButton.h"
#include "design/tokens/NamedColor.h"
#include "menu/day/action/MenuActionView.h"
#include "menu/day/detail/EventDetailView.h"
#include "menu/day/list/EventView.h"
#include "menu/focus/MenuFocusViewModel.h"
#include "menu/shell/MenuRouting.h"

#include <QDir>
#include <QTemporaryDir>

using namespace kavri;
using namespace kavri::test;

namespace {

// Adds the steps several tests share. The bar and the detail card may appear some time after the
// menu opens, so the helpers wait for them. An expectation that fails in here is recorded but
// doesn't stop the calling test: a helper may then return null or false, and the caller has to
// check before using the result.
class PopoverActions : public PopoverWorld {
protected:
    MenuActionView* bar(MenuWrapperView* root) {
        // EXPECT rather than ASSERT, since GoogleTest's fatal assertions need a function that
        // returns void. After a timeout the null bar goes back to the caller.
        EXPECT_TRUE(waitUntil([&] { return root->actionCard()->bar() != nullptr; }));
        return root->actionCard()->bar();
    }
    // Searches the rows that exist at the moment of the call and doesn't wait. The title must
    // match exactly, the first of two equal titles wins, and null means no row has it.
    EventView* row(MenuWrapperView* root, const QString& title) {
        for (auto* r : root->dayView()->eventRows())
            if (r->event()->title() == title)
                return r;
        return nullptr;
    }
    EventDetailView* openDetail(MenuWrapperView* root, const QString& title) {
        EventView* r = row(root, title);
        EXPECT_TRUE(r);
        if (!r)
            return nullptr;
        // The position is counted from the row's own top left corner, not from the menu's.
        QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(150, 16));
        EXPECT_TRUE(waitUntil([&] { return root->dayView()->detailPopover() != nullptr; }));
        // Asked again because the wait above may have run out without a popover. The cast also
        // gives null when the content is some other widget than a detail card.
        return root->dayView()->detailPopover()
                   ? qobject_cast<EventDetailView*>(root->dayView()->detailPopover()->content())
                   : nullptr;
    }
    // Accepts the invitation from its detail card; true once the reply reached the back-end.
    bool acceptInDetail(MenuWrapperView* root, const QString& title) {
        EventDetailView* card = openDetail(root, title);
        // A card without the accept button, as after a reply already given, counts as a failure
        // here and sends nothing.
        if (!card || !card->acceptButton())
            return false;
        QTest::mouseClick(card->acceptButton(), Qt::LeftButton);
        // Looks at the requests recorded so far, not just those after the click. A second reply in
        // the same test would be satisfied by the first one's request, so such a test needs a
        // count taken beforehand.
        return waitUntil(
            [&] { return !backend.requests().forPath("/calendars/update-participation").empty(); });
    }
};

} // namespace

TEST_F(PopoverActions, JoinFromTheBarClosesTheMenuAtOnceAndOpensTheMeeting) {
    serve("popover-day.json");
    signIn();
    MenuWrapperView* root = open();
    MenuActionView* joinBar = bar(root);
    ASSERT_TRUE(joinBar);
    EXPECT_EQ(joinBar->viewModel()->event()->title(), "Product sync");
    EXPECT_FALSE(joinBar->showsProgress()) << "starts in five minutes";
    ASSERT_TRUE(joinBar->lateButton()) << "has other attendees";
    EXPECT_TRUE(hoverCardTexts(joinBar->joinButton()).contains("Super+Alt+J"));

    QTest::mouseClick(joinBar->joinButton(), Qt::LeftButton);
    // Checked without a wait and without moving the clock: the click itself has to close the menu.
    // Joining from the detail card differs, as it leaves the menu open for a second.
    EXPECT_FALSE(isOpen());
    // Fatal, because the next line reads the first entry of the list.
    ASSERT_EQ(opener->opened.size(), 1u);
    EXPECT_EQ(opener->opened[0].host(), "meet.google.com");
    EXPECT_TRUE(logged("joinClickedActionBar"));
}

TEST_F(PopoverActions, RunningLateWritesToTheAttendeesNamedByAddress) {
    // A script standing in for xdg-email records the arguments it is called with, one per line.
    // The directory and the script go away with this object, so it has to outlive the click and
    // the reading of the record.
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    const QString record = bin.filePath("arguments");
    QFile script(bin.filePath("xdg-email"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // Written aside and moved in whole: the test reads it as soon as the name exists.
    script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1.part' && mv '%1.part' '%1'\n")
                     .arg(record)
                     .toUtf8());
    // Closed before anything can run it: this flushes the text, and Linux refuses to execute a
    // file that is still open for writing.
    script.close();
    // A newly written file isn't executable, and the search through PATH would pass it over.
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    // Put in front of the old value, so this script is found before an xdg-email installed on the
    // machine, while sh and mv are still found further along.
    qputenv("PATH", QDir::toNativeSeparators(bin.path()).toUtf8() + ":" + path);

    serve("popover-day.json");
    signIn();
    MenuWrapperView* root = open();
    MenuActionView* joinBar = bar(root);
    ASSERT_TRUE(joinBar && joinBar->lateButton());
    QTest::mouseClick(joinBar->lateButton(), Qt::LeftButton);
    const bool written = waitUntil([&] { return QFile::exists(record); });
    // Restored before the assertion on the next line. A failed ASSERT leaves the test at once, and
    // the changed PATH would stay for the tests that run later in the same process.
    qputenv("PATH", path);
    ASSERT_TRUE(written);
    QFile arguments(record);
    ASSERT_TRUE(arguments.open(QIODevice::ReadOnly));
    // The script ends each argument with a newline, so every argument becomes one entry, with an
    // empty one at the end. The checks below compare whole entries, not parts of them.
    const QStringList args = QString::fromUtf8(arguments.readAll()).split('\n');
    EXPECT_TRUE(args.contains("Running late: Product sync"));
    EXPECT_TRUE(args.contains("maria.garcia@example.com"));
    EXPECT_TRUE(args.contains("li.wei@example.com"));
    EXPECT_FALSE(args.contains("Jonas Berg")) << "a name is no address";
    EXPECT_TRUE(logged("emailClickedActionBar"));
}

TEST_F(PopoverActions, TheMinuteCheckClearsAMeetingNotUnderWayUntilTheDayIsSentAgain) {
    serve("popover-day.json");
    signIn();
    MenuWrapperView* root = open();
    ASSERT_TRUE(bar(root));
    // The meeting in the bar starts in five minutes, so after this minute it is still four minutes
    // away and the check takes it off the bar.
    clock->advance(std::chrono::seconds(60));
    EXPECT_TRUE(waitUntil([&] { return root->actionCard()->bar() == nullptr; })) << "not yet under way";
    close();
    open();
    EXPECT_TRUE(waitUntil([&] { return root->actionCard()->bar() != nullptr; }))
        << "the next sending brings it back";
}

TEST_F(PopoverActions, RefreshSkipsTheCacheAndShowsTheSpinnerUntilTheAnswer) {
    serve("popover-day.json");
    signIn();
    MenuWrapperView* root = open();
    // Both settings apply to the next events request: it is answered after 600 ms, and then with
    // status 500. They are made once the menu is open, so that they are meant for the refresh and
    // not for the fetches of signing in.
    backend.delayNext(1, std::chrono::milliseconds(600), "/calendars/events");
    backend.respondNext(1, 500, {}, "/calendars/events");
    // Signing in and opening may have fetched already, so the refresh is recognised by the count
    // growing past this number.
    const auto before = backend.requests().forPath("/calendars/events").size();
    pressKey("r");
    EXPECT_TRUE(logged("refreshGoogleCalendarsClicked"));
    EXPECT_TRUE(logged("forceRefreshEventsClicked"));
    DayView* day = root->dayView();
    // Read straight after the key press, without a wait, while the delayed answer can't have come
    // yet.
    EXPECT_FALSE(day->refreshButton()->isVisible()) << "the spinner shows while the answer is delayed";
    ASSERT_TRUE(waitUntil([&] { return backend.requests().forPath("/calendars/events").size() > before; }));
    const auto request = backend.requests().forPath("/calendars/events").back();
    EXPECT_EQ(request.query.count("skipCache"), 1u);
    EXPECT_EQ(request.query.find("skipCache")->second, "true");
    // The failed answer stops the spinner in the open menu.
    ASSERT_TRUE(waitUntil([&] { return !day->viewModel()->requestInProgress(); }));
    EXPECT_TRUE(day->refreshButton()->isVisible());
}

// R pressed again while a refresh is out sends another; a body cut short ends the refresh as a
// failure that the day's header names until a refresh brings the day.
TEST_F(PopoverActions, RAgainWhileARefreshIsOutSendsAgainAndAFailedOneIsNamed) {
    serve("popover-day.json");
    signIn();
    MenuWrapperView* root = open();
    DayView* day = root->dayView();
    EXPECT_FALSE(day->refreshFailedNote()->isVisible());
    // Counts every events request since the back-end started. The test compares with the number
    // before the first press: one more after the first R, two after the second, three after the
    // cut-short one and four after the last.
    const auto asked = [&] { return backend.requests().forPath("/calendars/events").size(); };
    const auto before = asked();
    // One delay for each of the two presses, so that the first request is still unanswered when
    // the second goes out.
    backend.delayNext(2, std::chrono::milliseconds(400), "/calendars/events");
    pressKey("r");
    // The second press waits until the first request has arrived. Otherwise the count couldn't
    // show that each press sent a request of its own.
    ASSERT_TRUE(waitUntil([&] { return asked() == before + 1; }));
    pressKey("r");
    ASSERT_TRUE(waitUntil([&] { return asked() == before + 2; })) << "the second R while the first is out";
    EXPECT_EQ(backend.requests().forPath("/calendars/events").back().query.count("skipCache"), 1u);
    ASSERT_TRUE(waitUntil([&] { return !day->viewModel()->requestInProgress(); }));
    EXPECT_TRUE(day->refreshButton()->isVisible());

    // Set only after both delayed answers are in, so that it hits the third press and not one of
    // the first two.
    backend.truncateNext(1, "/calendars/events");
    pressKey("r");
    ASSERT_TRUE(waitUntil([&] { return asked() == before + 3; }));
    ASSERT_TRUE(waitUntil([&] { return !day->viewModel()->requestInProgress(); })) << "a body cut short";
    EXPECT_TRUE(day->refreshButton()->isVisible());
    EXPECT_TRUE(day->refreshFailedNote()->isVisible());
    EXPECT_FALSE(day->eventRows().empty()) << "the day it had stays";
    pressKey("r");
    // The note disappears when a refresh succeeds, so this also waits for the fourth answer, and
    // the count below is final for the four presses.
    ASSERT_TRUE(waitUntil([&] { return !day->refreshFailedNote()->isVisible(); }));
    EXPECT_EQ(asked(), before + 4);
}

// With the stand-in for push messages running, as in the application: the refresh after a failed
// one is the one request its press sends, and it stands for the retry the failure had set.
TEST_F(PopoverActions, TheRefreshAfterAFailedOneSendsOneRequest) {
    serve("popover-day.json");
    signIn();
    // The application's stand-in, hearing of this back-end's answers.
    const QUrl api = apiConfigurationFor(backend).apiBaseUrl;
    // Runs on the clock the test advances, so its retry delays pass when the test says so. It
    // takes the fetch outcomes and the sent requests from the container's services, which is how
    // it learns of the failure and of the refresh that follows. The filter on the port leaves out
    // what the session reports about other servers.
    PollingPushTransport push(
        {container.resolve<RemoteNotificationObserving>(), clock, container.resolve<SystemWakeMonitoring>(),
         container.resolve<NetworkReachability>(), std::chrono::seconds(60),
         container.resolve<DayFetchOutcomes>()->publisher(),
         container.resolve<HttpSession>()
             ->serverStates()
             .filter([api](const HttpSession::ServerState& state) { return state.url.port() == api.port(); })
             .map([](const HttpSession::ServerState& state) { return state.working; }),
         container.resolve<DayFetchOutcomes>()->sentPublisher()});
    MenuWrapperView* root = open();
    DayView* day = root->dayView();
    const auto asked = [&] { return backend.requests().forPath("/calendars/events").size(); };
    const auto before = asked();
    // Just one answer fails. The second press gets the served day again, which clears the note.
    backend.respondNext(1, 500, {}, "/calendars/events");
    pressKey("r");
    ASSERT_TRUE(waitUntil([&] { return day->refreshFailedNote()->isVisible(); }));
    pressKey("r");
    ASSERT_TRUE(waitUntil([&] { return !day->refreshFailedNote()->isVisible(); }));
    // Whatever the press set off has been sent.
    waitUntil([] { return false; }, std::chrono::milliseconds(200));
    // One request for the press that failed and one for the press that succeeded. A third would
    // mean that the transport had sent its own retry beside the second press.
    EXPECT_EQ(asked(), before + 2);
    // Moves past the longest delay a retry can have, so one still pending would be due now,
    // whichever delay it had been given.
    clock->advance(PollingPushTransport::longestRetryDelay);
    // The condition never holds, so this simply waits 100 ms, long enough for a leftover retry to
    // reach the back-end and be counted.
    waitUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(asked(), before + 2) << "no retry is left over from the failure";
}

TEST_F(PopoverActions, AcceptingSendsTheReplyAndTheDetailReopensWithoutTheButtons) {
    serve("popover-day.json");
    signIn();
    MenuWrapperView* root = open();
    ASSERT_TRUE(acceptInDetail(root, "Budget review"));
    // The helper returns as soon as the request has arrived, which can be before the card is gone.
    // Without this wait, the check for a reopened card below could be met by the old one.
    EXPECT_TRUE(waitUntil([&] { return root->dayView()->detailPopover() == nullptr; })) << "closed at once";
    // The second before reopening runs on the test's clock. Waiting in real time would not bring
    // the card back.
    clock->advance(std::chrono::milliseconds(1000));
    ASSERT_TRUE(waitUntil([&] { return root->dayView()->detailPopover() != nullptr; }))
        << "reopened a second later";
    // Read anew from the popover, since the card that was clicked went away with the one that
    // closed.
    auto* reopened = qobject_cast<EventDetailView*>(root->dayView()->detailPopover()->content());
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->event()->title(), "Budget review");
    EXPECT_FALSE(reopened->acceptButton());
}

// The card that comes back after a reply while the menu is closed shows at the next opening, and
// a click on a row opens its detail also when that identifier is held already.
TEST_F(PopoverActions, AReplyCardComingBackWhileClosedShowsAtTheNextOpeningAndRowsStillOpen) {
    serve("popover-day.json");
    signIn();
    MenuWrapperView* root = open();
    ASSERT_TRUE(acceptInDetail(root, "Budget review"));
    ASSERT_TRUE(waitUntil([&] { return root->dayView()->detailPopover() == nullptr; }))
        << "the reply came back";
    close();
    // Passes while the menu is closed, so the card falls due with no open menu to show it in.
    clock->advance(std::chrono::milliseconds(1000));
    root = open();
    // Visibility is asked as well, because a popover built but not shown would not be enough for
    // the user.
    ASSERT_TRUE(waitUntil([&] {
        return root->dayView()->detailPopover() && root->dayView()->detailPopover()->isVisible();
    })) << "built while the identifier is set";
    // Takes the card away without choosing another meeting, so that the click below asks for the
    // same one twice in a row.
    root->dayView()->detailPopover()->closeQuietly();
    ASSERT_TRUE(waitUntil([&] { return root->dayView()->detailPopover() == nullptr; }));
    EXPECT_TRUE(openDetail(root, "Budget review")) << "the same identifier again";
}

TEST_F(PopoverActions, JoinFromTheDetailClosesTheMenuASecondLater) {
    serve("popover-day.json");
    signIn();
    MenuWrapperView* root = open();
    EventDetailView* card = openDetail(root, "Design review");
    ASSERT_TRUE(card && card->joinButton());
    QTest::mouseClick(card->joinButton(), Qt::LeftButton);
    EXPECT_TRUE(logged("joinClickedEventDetail"));
    ASSERT_EQ(opener->opened.size(), 1u);
    EXPECT_EQ(opener->opened[0].host(), "zoom.us");
    // Joining has opened the link already, but the menu stays until the clock has moved on a
    // second.
    EXPECT_TRUE(isOpen());
    clock->advance(std::chrono::milliseconds(1000));
    EXPECT_TRUE(waitUntil([&] { return !isOpen(); }));
}

TEST_F(PopoverActions, TheFooterKeysOpenSettingsReferAFriendStatsAndFocus) {
    serve("popover-day.json");
    signIn();
    std::vector<SettingsElement> pages;
    // Collects the pages that other parts of the menu ask the settings window to show, over the
    // whole test.
    const auto subscription = container.resolve<MenuRouting>()->settingsPipeline().sink(
        [&](const SettingsElement& p) { pages.push_back(p); });
    MenuWrapperView* root = open();
    const auto settings = container.resolve<SettingsWindowRouting>();

    EXPECT_TRUE(hoverCardTexts(root->footer()->settingsButton()).contains("S"));
    EXPECT_TRUE(hoverCardTexts(root->footer()->statsButton()).contains("H"));
    EXPECT_TRUE(hoverCardTexts(root->footer()->startFocusButton()).contains("F"));
    pressKey("s");
    EXPECT_TRUE(logged("menuSettingsClicked"));
    EXPECT_TRUE(settings->window());
    // Closed again so that the next key starts from the open menu and not from a settings window
    // left in front.
    if (settings->window())
        settings->window()->close();
    root = open();
    pressKey("g");
    EXPECT_TRUE(logged("menuReferAFriendClicked"));
    // One entry although two keys have been pressed: S opens the settings without naming a page
    // here, while G names the referral page.
    EXPECT_EQ(pages, std::vector<SettingsElement>{SettingsElement::referAFriend});
    if (settings->window())
        settings->window()->close();

    root = open();
    EXPECT_EQ(root->focusPanel(), nullptr) << "the focus panel is built when first shown";
    pressKey("f");
    const auto focus = container.resolve<MenuFocusViewModel>();
    EXPECT_TRUE(focus->focusViewState().shown);
    EXPECT_TRUE(root->focusPanel()->isVisible());
    // Focus was shown through shared state, which would outlast this opening, so it is put back
    // before the menu is opened for the last key.
    focus->setFocusViewState(FocusMenuViewState::hidden());

    root = open();
    pressKey("h");
    EXPECT_TRUE(logged("statsOnWebClicked"));
    ASSERT_TRUE(waitUntil([&] { return !isOpen(); })) << "closes once the link arrived";
    // Counts everything opened since the test began, so it also shows that S, G and F sent nothing
    // to the browser.
    ASSERT_EQ(opener->opened.size(), 1u);
    EXPECT_EQ(opener->opened[0].path(), "/web/signin");
    EXPECT_EQ(backend.requests().forPath("/auth/browser-link").size(), 1u);
}

TEST_F(PopoverActions, TheStartFocusButtonIsOutlinedInTheLightSchemeOnly) {
    serve("popover-day.json");
    signIn();
    MenuWrapperView* root = open();
    QWidget* button = root->footer()->startFocusButton();
    // The override is set on the button alone, so the result doesn't depend on the scheme of the
    // desktop that runs the test.
    for (const auto scheme : {ColorScheme::light, ColorScheme::dark}) {
        overrideColorScheme(button, scheme);
        const QImage image = button->grab().toImage();
        const QColor stroke = namedColor(NamedColor::strokeSecondary, scheme);
        // The middle of the top edge, where only the outline draws.
        const QColor edge = image.pixelColor(image.width() / 2, 0);
        // Two truth values are compared: in the light scheme the edge must have the stroke's
        // colour, and in the dark one it must not. rgb() leaves out the alpha, so only red, green
        // and blue count.
        EXPECT_EQ(edge.rgb() == stroke.rgb(), scheme == ColorScheme::light) << edge.name().toStdString();
    }
    overrideColorScheme(button, std::nullopt);
}

TEST_F(PopoverActions, AFailedStatsLinkIsLoggedAndTheMenuStillCloses) {
    serve("popover-day.json");
    signIn();
    MenuWrapperView* root = open();
    // Fails the request for the link, the step before anything can be opened.
    backend.respondNext(1, 500, {}, "/auth/browser-link");
    QTest::mouseClick(root->footer()->statsButton(), Qt::LeftButton);
    // The failure arrives after the click has returned. Once the menu has closed, the log and the
    // opener can be read.
    ASSERT_TRUE(waitUntil([&] { return !isOpen(); }));
    EXPECT_TRUE(logged("statsOnWebClickFailed"));
    EXPECT_TRUE(opener->opened.empty());
}
