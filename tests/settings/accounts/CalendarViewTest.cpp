// The calendar-accounts page and its onboarding variant on the real model against the local
// back-end: rows and their states, the busy page, the alert for unreadable accounts, the next
// button, and the way back from the browser handed over by a second instance.

#include "CalendarAccountsKit.h"

#include "design/bridges/ActivityIndicator.h"
#include "design/buttons/StyledButton.h"
#include "design/drawing/DrawingBlocks.h"
#include "platform/session/SingleInstance.h"
#include "settings/SettingsSideMenuView.h"
#include "settings/SettingsView.h"
#include "settings/SettingsViewModel.h"
#include "settings/accounts/AddCalendarView.h"
#include "settings/accounts/CalendarRow.h"
#include "settings/accounts/CalendarView.h"

#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>

using namespace kavri;
using namespace kavri::test;
using namespace std::chrono_literals;

namespace {

// One readable account with two calendars, neither subscribed. It raises no alert and leaves the
// onboarding's next button disabled, which the back-end's usual accounts would not.
QJsonArray oneAccountNothingSubscribed() {
    const auto calendar = [](const char* id, const char* title) {
        return QJsonObject{{"providerCalendarId", id}, {"cgColor", "#0B8043"},      {"color", "#0B8043"},
                           {"isSubscribed", false},    {"timeZone", QJsonObject{}}, {"title", title}};
    };
    return {QJsonObject{{"kavriCalendarAccountId", "ca-1"},
                        {"provider", "GOOGLE"},
                        {"providerAccountId", "ada.lindqvist@example.com"},
                        {"isAccessible", true},
                        {"calendars", QJsonArray{calendar("work", "Work"), calendar("team", "Team")}}}};
}

// Puts title, tick and separator of a row into one text, such as "Platform team [ ] -" for an
// unticked row with a line below it, so one comparison covers the order and the state of a whole
// card.
QStringList titles(const std::vector<CalendarRow*>& rows) {
    QStringList out;
    for (auto* row : rows)
        out << QStringLiteral("%1 %2%3").arg(row->inputs().title, row->inputs().isSelected ? "[x]" : "[ ]",
                                             row->separatorShown() ? " -" : "");
    return out;
}

} // namespace

class CalendarPage : public CalendarAccountsTest {
protected:
    // Each call builds a page with its own model, while the back-end and the alert recorder are
    // shared. Tests with two pages rely on this to see how the pages affect each other.
    std::unique_ptr<CalendarView> page(CalendarView::Options options = {}) {
        auto view = std::make_unique<CalendarView>(model(), std::move(options), alerts);
        view->resize(395, 560);
        view->show();
        return view;
    }
    // An empty queue is not enough, since it is empty after a failed load too; the number of cards
    // shows that the accounts have arrived and been drawn.
    static bool loaded(CalendarView& v, std::size_t accounts) {
        return waitUntil(
            [&] { return v.viewModel().requestQueue().empty() && v.accountCards().size() == accounts; });
    }
};

TEST_F(CalendarPage, ShowsAccountsInOrderWithTheirRowsAndTheUnreadableOnesNotice) {
    signIn();
    auto view = page();
    // Before the list: the placeholder and the add row, no title row although busy.
    EXPECT_FALSE(view->placeholder()->isHidden());
    EXPECT_TRUE(view->titleRow()->isHidden());
    ASSERT_TRUE(loaded(*view, 2));

    EXPECT_TRUE(view->placeholder()->isHidden());
    EXPECT_FALSE(view->titleRow()->isHidden());
    EXPECT_FALSE(view->refreshButton()->isHidden());
    // The last row of a card has no separator, so the dash is missing after the final entry in
    // both lists.
    EXPECT_EQ(titles(view->rows(0)),
              (QStringList{"Ada Lindqvist [x] -", "Platform team [ ] -", "Holidays in Sweden [x]"}));
    EXPECT_EQ(titles(view->rows(1)), (QStringList{"Family [ ] -", "Chores [x]"}));
    EXPECT_EQ(view->rows(0)[0]->inputs().color, QColor("#4285F4"));
    // The notice belongs to the card of the unreadable account, and the readable one beside it
    // must not carry it.
    EXPECT_FALSE(view->accountCards()[0]->findChild<QWidget*>("inaccessibleNotice"));
    EXPECT_TRUE(view->accountCards()[1]->findChild<QWidget*>("inaccessibleNotice"));
    // Outside the onboarding these two do not exist at all, so the test looks for null and not for
    // a hidden widget.
    EXPECT_EQ(view->warning(), nullptr);
    EXPECT_EQ(view->nextButton(), nullptr);
}

TEST_F(CalendarPage, ALongAddressEndsBeforeDisconnectWithAnEllipsis) {
    signIn();
    auto accounts = oneAccountNothingSubscribed();
    auto account = accounts[0].toObject();
    const QString address = QStringLiteral("ada.lindqvist.of.the.platform.team.in.stockholm@example.com");
    account["providerAccountId"] = address;
    accounts[0] = account;
    // The accounts have to be replaced before the page is built, because building its model starts
    // the load.
    backend.useCalendarAccounts(accounts);
    auto view = page();
    ASSERT_TRUE(loaded(*view, 1));
    // The cards have just been added; their geometry is settled only once the pending layout
    // events have run.
    QCoreApplication::processEvents();
    auto* line = view->accountCards()[0]->findChild<TextLine*>("accountAddress");
    auto* disconnect = view->accountCards()[0]->findChild<QWidget*>("disconnect");
    ASSERT_TRUE(line && disconnect);
    EXPECT_LE(line->geometry().right(), disconnect->geometry().left());
    // The size hint is the width the full address would need, so a smaller width means the line
    // had to be shortened.
    EXPECT_LT(line->width(), line->sizeHint().width()) << "the address is longer than its place";
    // The ellipsis is a matter of drawing: the line still holds the full address.
    EXPECT_EQ(line->text(), address);
    // The tooltip is read as rich text and turned back into plain text, so the check holds whether
    // or not the address is wrapped in markup.
    EXPECT_EQ(QTextDocumentFragment::fromHtml(line->toolTip()).toPlainText(), address);
}

TEST_F(CalendarPage, WhileARequestRunsEveryRowIsDisabledAndOnlyItsOwnSpins) {
    signIn();
    auto view = page();
    ASSERT_TRUE(loaded(*view, 2));
    // The delay keeps the request running while the busy state is looked at. Those checks run
    // straight after the click, without waiting.
    backend.delayNext(1, 300ms, "/calendars/watch");
    const auto platform = view->rows(0)[1];
    platform->box()->click();
    EXPECT_TRUE(platform->inputs().loading);
    EXPECT_TRUE(platform->box()->isHidden());
    EXPECT_FALSE(platform->spinner()->isHidden());
    EXPECT_FALSE(view->rows(0)[0]->inputs().loading);
    // This row belongs to the other account: one request makes the whole page busy, not just the
    // card it started from.
    EXPECT_TRUE(view->rows(1)[0]->inputs().isDisabled);
    EXPECT_TRUE(view->refreshButton()->isHidden());
    EXPECT_FALSE(view->refreshSpinner()->isHidden());

    // Taps meanwhile do nothing.
    view->rows(1)[0]->box()->click();
    // The row is looked up again instead of using the pointer from above, since a reload may build
    // new rows.
    ASSERT_TRUE(waitUntil([&] { return view->rows(0)[1]->inputs().isSelected; }));
    // The row pressed meanwhile is an unsubscribed one, so a press let through would have sent a
    // second request on this same path.
    EXPECT_EQ(requests("/calendars/watch").size(), 1u);
    EXPECT_FALSE(view->rows(0)[1]->inputs().isDisabled);

    // A subscribed calendar's box unsubscribes it.
    view->rows(0)[1]->box()->click();
    EXPECT_TRUE(waitUntil([&] { return !view->rows(0)[1]->inputs().isSelected; }));
    EXPECT_EQ(requests("/calendars/unwatch").size(), 1u);
}

TEST_F(CalendarPage, AFailureShowsItsErrorAndKeepsRefreshAvailable) {
    signIn();
    backend.respondNext(1, 503, "", "/calendars");
    auto view = page();
    ASSERT_TRUE(waitUntil([&] { return view->viewModel().loadFailed(); }));
    // Even with no accounts to list, the title row has to appear after a failure, because it holds
    // the refresh button.
    EXPECT_FALSE(view->titleRow()->isHidden());
    EXPECT_TRUE(view->refreshButton()->isEnabled());
    EXPECT_FALSE(view->errorLabel()->isHidden());

    view->refreshButton()->click();
    // The event belongs to the press: the load at the start logged nothing, and this is the first
    // entry.
    EXPECT_EQ(world.events(), QStringList{"refreshGoogleCalendarsClicked"});
    ASSERT_TRUE(loaded(*view, 2));
    EXPECT_TRUE(view->errorLabel()->isHidden());

    backend.respondNext(1, 500, "", "/calendars/watch");
    view->rows(0)[1]->box()->click();
    // The error was hidden by the successful reload, so it can be waited for as the sign that the
    // change has failed.
    ASSERT_TRUE(waitUntil([&] { return !view->errorLabel()->isHidden(); }));
    EXPECT_EQ(view->errorLabel()->text(), "The calendar could not be added. Please try again.");
    EXPECT_TRUE(view->refreshButton()->isEnabled());
    // The failed change must also release the rows; a row left disabled would ignore the next try.
    EXPECT_FALSE(view->rows(0)[1]->inputs().isDisabled);
}

TEST_F(CalendarPage, TheUnreadableAccountAlertComesOneAtATimeAndDisconnectsTheFirst) {
    signIn();
    auto view = page();
    ASSERT_TRUE(loaded(*view, 2));
    ASSERT_EQ(alerts->alerts.size(), 1u);
    const Alert& alert = alerts->alerts.front();
    EXPECT_EQ(alert.title, "A calendar account needs your attention");
    EXPECT_TRUE(alert.message.contains("ada@lindqvist-family.example.org"));
    // The order of the buttons is what choose() goes by in these tests: 0 reconnects, 1
    // disconnects, and -1 closes the alert with neither.
    EXPECT_EQ(alert.buttons, (QStringList{"Reconnect", "Disconnect"}));
    EXPECT_TRUE(alert.destructive);

    // A second page and a reload while it is open: still one alert.
    auto second = page();
    ASSERT_TRUE(loaded(*second, 2));
    view->viewModel().refresh();
    ASSERT_TRUE(loaded(*view, 2));
    // Both pages have the unreadable account, and the first has now loaded it twice. The alert
    // already open holds back the others.
    EXPECT_EQ(alerts->alerts.size(), 1u);

    alerts->choose(1);
    // The choice closes the alert at once, before the back-end has answered the disconnect.
    EXPECT_FALSE(view->viewModel().showingAlert());
    ASSERT_TRUE(waitUntil([&] { return requests("/integrations/google/disconnect").size() == 1; }));
    ASSERT_TRUE(loaded(*view, 1));
    EXPECT_EQ(world.events().last(), "accountDisconnected accountEmail=ada@lindqvist-family.example.org");
    // The second page's own alert comes now, and only until it reloads without the account.
    EXPECT_LE(alerts->alerts.size(), 2u);
}

TEST_F(CalendarPage, TheAlertsReconnectOpensTheConnectPage) {
    signIn();
    auto view = page();
    ASSERT_TRUE(loaded(*view, 2));
    ASSERT_EQ(alerts->alerts.size(), 1u);
    alerts->choose(0);
    ASSERT_EQ(launcher->launches.size(), 1u);
    EXPECT_TRUE(
        launcher->launches.front().arguments.last().contains("/integrations/google/authenticate?kavri="));
    EXPECT_EQ(world.events(), QStringList{"connectAccount"});
}

TEST_F(CalendarPage, TheOnboardingNextButtonFollowsTheProfile) {
    signIn();
    // With nothing subscribed the next button starts disabled and the warning is shown.
    backend.useCalendarAccounts(oneAccountNothingSubscribed());
    int nexts = 0;
    auto view = page({true, [&] { ++nexts; }});
    ASSERT_TRUE(loaded(*view, 1));
    ASSERT_TRUE(view->nextButton());
    EXPECT_FALSE(view->nextButton()->isEnabled());
    EXPECT_FALSE(view->warning()->isHidden());
    // Clicking a disabled Qt button does nothing, so the action must not have run.
    view->nextButton()->click();
    EXPECT_EQ(nexts, 0);

    view->rows(0)[0]->box()->click();
    // The button changes with the reload that follows the subscription, not with the press on the
    // box, so it has to be waited for.
    ASSERT_TRUE(waitUntil([&] { return view->nextButton()->isEnabled(); }));
    EXPECT_TRUE(view->warning()->isHidden());
    view->nextButton()->click();
    EXPECT_EQ(nexts, 1);

    // Without an action the button does nothing.
    auto bare = page({true, nullptr});
    ASSERT_TRUE(loaded(*bare, 1));
    // The second page starts enabled because the calendar subscribed above is still subscribed at
    // the back-end. That makes the click below a real one, with a null action behind it.
    EXPECT_TRUE(bare->nextButton()->isEnabled());
    bare->nextButton()->click();
    EXPECT_EQ(nexts, 1);
}

TEST_F(CalendarPage, TheSuccessLinkHandedToASecondInstanceReloadsEveryOpenPage) {
    signIn();
    auto settings = page();
    auto onboarding = page({true, nullptr});
    ASSERT_TRUE(loaded(*settings, 2));
    ASSERT_TRUE(loaded(*onboarding, 2));
    ASSERT_EQ(alerts->alerts.size(), 1u);
    // Closes the alert for the unreadable account with neither button, so the number of accounts
    // is not changed by it.
    alerts->choose(-1);

    // The browser's visit connects a third account.
    settings->connectButton()->click();
    ASSERT_EQ(launcher->launches.size(), 1u);
    QNetworkAccessManager browserSession;
    // Fetching the launched address stands in for the user's consent. Neither page knows of the
    // new account until the link arrives.
    auto* reply = browserSession.get(QNetworkRequest(QUrl(launcher->launches.front().arguments.last())));
    ASSERT_TRUE(waitUntil([&] { return reply->isFinished(); }));
    reply->deleteLater();

    // The running instance hands what it is given to the URL scheme, as the application does.
    QTemporaryDir runtime;
    // Both instances get the same directory and the same name, which is how the second one finds
    // the first.
    SingleInstance running(clock, runtime.path(), QStringLiteral("kavri"), 3s);
    std::optional<InstanceRole> role;
    running.start({}, [&](InstanceRole r) { role = r; });
    // The role is told through a callback, so it has to be waited for. The second instance may
    // start only after this one is primary, or the roles could come out the other way round.
    ASSERT_TRUE(waitUntil([&] { return role.has_value(); }));
    ASSERT_EQ(*role, InstanceRole::primary);
    auto handOver = running.urlOpenedPublisher().sink([this](const QUrl& url) {
        // The parser gives nothing for a link it does not know, and such a link is dropped here. A
        // known one goes out on the subject that the page models listen to.
        if (const auto action = urlScheme->parser()->parse({url}))
            urlScheme->urlSchemePayload().send({*action});
    });

    SingleInstance second(clock, runtime.path(), QStringLiteral("kavri"), 3s);
    std::optional<InstanceRole> secondRole;
    second.start({"kavri://open?googleIntegrationSuccessful=true"}, [&](InstanceRole r) { secondRole = r; });
    ASSERT_TRUE(waitUntil([&] { return secondRole.has_value(); }));
    // The second instance found the first, passed on its argument and did not become primary.
    EXPECT_EQ(*secondRole, InstanceRole::handedOver);
    // Two accounts were loaded before and three now, on both pages: one link reaches every model
    // that listens, not just the page whose button was pressed.
    EXPECT_TRUE(loaded(*settings, 3));
    EXPECT_TRUE(loaded(*onboarding, 3));
}

TEST(AddCalendarCard, RunsTheCallersActionFirstThenOpensThePageInTheBrowserChosenAtThatMoment) {
    SettingsWorld world;
    XdgSandbox xdg;
    // A desktop entry in the sandbox, so that the chosen browser resolves to a program. The %u in
    // its Exec line is replaced by the address, which makes the address the single argument
    // checked below.
    const QString firefox = xdg.write(xdg.systemApplications(), "firefox.desktop",
                                      "[Desktop Entry]\nType=Application\nName=Firefox\nExec=firefox %u\n");
    auto tokens = std::make_shared<MemoryTokens>();
    ApiConfiguration api;
    api.apiBaseUrl = QUrl("https://api.kavri.example/");
    // The service gets no network client, as pressing the button only has to build an address and
    // launch the browser.
    auto service = std::make_shared<CalendarService>(nullptr, tokens, api);
    auto launcher = std::make_shared<RecordingProcessLauncher>();
    QStringList order;
    AddCalendarView card(std::make_unique<AddCalendarViewModel>(
                             service, std::make_shared<UrlOpener>(launcher, [] { return nullptr; })),
                         [&] { order << "cta"; });

    // No token: only the caller's action.
    card.connectButton()->click();
    EXPECT_EQ(order, QStringList{"cta"});
    EXPECT_TRUE(launcher->launches.empty());
    EXPECT_TRUE(world.events().isEmpty());

    // The token holds two characters that mean something in a query. Unencoded, '+' could be read
    // as a space and '&' would start a new parameter, so they must turn into %2B and %26, giving
    // tok%2Ben%261.
    tokens->access = "tok+en&1";
    // The card has been built already, so the launches below can find Firefox only if the setting
    // is read at the press.
    Preferences::set(PreferenceKeys::defaultBrowser, Browser{"Firefox", firefox, {}, true});
    card.connectButton()->click();
    card.connectButton()->click();
    // Each of the two presses launches and logs on its own; the card does not lock after the
    // first.
    ASSERT_EQ(launcher->launches.size(), 2u);
    EXPECT_EQ(launcher->launches[0].program, "firefox");
    EXPECT_EQ(launcher->launches[0].arguments,
              QStringList{"https://api.kavri.example/integrations/google/authenticate?kavri=tok%2Ben%261"});
    EXPECT_EQ(world.events(), (QStringList{"connectAccount", "connectAccount"}));
}

// In the settings window, as a keyboard-only user walks the side menu: the calendar page's alert
// waits while the page is only passed over and comes once the page is chosen.
class CalendarPageInTheWindow : public CalendarAccountsTest {
protected:
    // The sign-in comes before the window, since a page starts loading when the factory builds it.
    // Pages other than the calendar get one button, which gives the Tab key somewhere to stop in
    // them.
    void SetUp() override {
        CalendarAccountsTest::SetUp();
        signIn();
        window_ = std::make_unique<SettingsView>(
            std::make_unique<SettingsViewModel>(pipeline_.publisher()), SettingsSideMenuViewModel(nullptr),
            [this](SettingsElement e) -> QWidget* {
                if (e == SettingsElement::calendar)
                    return calendar_ = new CalendarView(model(), {}, alerts);
                auto* page = new QWidget;
                new StyledButton(QStringLiteral("Button"), nullptr, page);
                return page;
            });
        window_->resize(640, 640);
        window_->show();
        QApplication::setActiveWindow(window_.get());
        // Keys and focus depend on an active window, so without one the tests would fail for a
        // reason that has nothing to do with the page.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    }
    void TearDown() override {
        // The window goes first, because its pages use models and an alert recorder that come from
        // the base fixture.
        window_.reset();
        CalendarAccountsTest::TearDown();
    }
    // Sent to the window and not to a widget, so Qt passes the key to whatever has the focus, as
    // with a real keyboard.
    void key(Qt::Key key) { QTest::keyClick(window_->windowHandle(), key); }
    // Arrows on the side menu until `element`'s page is shown.
    void walkTo(SettingsElement element) {
        // The position in the list of cases decides the direction: Down while the current entry
        // stands before the target, Up otherwise. Twelve steps are the limit, so a menu that does
        // not react ends the walk instead of hanging the test; the side menu must have the focus.
        const auto at = [](SettingsElement e) {
            const auto all = allCases<SettingsElement>();
            return std::find(all.begin(), all.end(), e) - all.begin();
        };
        for (int i = 0; i < 12 && window_->viewModel().selectedIndex() != element; ++i)
            key(at(window_->viewModel().selectedIndex()) < at(element) ? Qt::Key_Down : Qt::Key_Up);
    }
    bool calendarLoaded() {
        return waitUntil([this] {
            // The pointer is null until the calendar page is first built, and QPointer sets it
            // back to null if that page is deleted, so it is checked at each poll.
            return calendar_ && calendar_->viewModel().requestQueue().empty() &&
                   calendar_->accountCards().size() == 2;
        });
    }

    // Feeds the window's view model from outside, as a page sent from elsewhere in the app would.
    PassthroughSubject<SettingsElement> pipeline_;
    std::unique_ptr<SettingsView> window_;
    QPointer<CalendarView> calendar_;
};

TEST_F(CalendarPageInTheWindow, TheAlertWaitsWhileTheKeysPassOverThePage) {
    auto* list = window_->sideMenu()->list();
    // At most ten presses; the assertion after the loop tells a focus order that does not reach
    // the list from one that does.
    for (int i = 0; i < 10 && QApplication::focusWidget() != list; ++i)
        key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), list);

    // Down onto the calendar page: loaded, and no alert while the keyboard walks on.
    walkTo(SettingsElement::calendar);
    ASSERT_TRUE(calendarLoaded());
    // Gives an alert that was merely posted the chance to appear, so the empty list below means
    // something.
    QCoreApplication::processEvents();
    EXPECT_TRUE(alerts->alerts.empty());
    key(Qt::Key_Down);
    EXPECT_EQ(window_->viewModel().selectedIndex(), SettingsElement::slack);
    EXPECT_EQ(QApplication::focusWidget(), list) << "the arrows stay the side menu's";
    key(Qt::Key_Up);
    ASSERT_TRUE(calendarLoaded());
    // Coming back to the page with the arrows is still passing over it, even though it has been
    // loaded and shown before.
    EXPECT_TRUE(alerts->alerts.empty());

    // Going into the page chooses it.
    for (int i = 0; i < 10 && !calendar_->isAncestorOf(QApplication::focusWidget()); ++i)
        key(Qt::Key_Tab);
    ASSERT_TRUE(calendar_->isAncestorOf(QApplication::focusWidget()));
    // No key was pressed on the page itself: the focus moving into it is what released the waiting
    // alert.
    ASSERT_EQ(alerts->alerts.size(), 1u);
    alerts->choose(-1);

    // Return on the entry chooses the page too, and so does a page sent from elsewhere.
    for (int i = 0; i < 10 && QApplication::focusWidget() != list; ++i)
        key(Qt::Key_Tab);
    walkTo(SettingsElement::slack);
    walkTo(SettingsElement::calendar);
    ASSERT_TRUE(calendarLoaded());
    // The alert from before was closed, so a second one could open now. The count staying at 1
    // shows that walking back with the arrows does not ask for it.
    EXPECT_EQ(alerts->alerts.size(), 1u);
    key(Qt::Key_Return);
    ASSERT_TRUE(calendarLoaded());
    ASSERT_TRUE(waitUntil([&] { return alerts->alerts.size() == 2; }));
    // Closed before the next step, because an open alert would hold back the third.
    alerts->choose(-1);
    // The calendar is already the selected entry, so this shows that being sent to it counts as a
    // choice even when the selection does not change.
    pipeline_.send(SettingsElement::calendar);
    ASSERT_TRUE(calendarLoaded());
    EXPECT_TRUE(waitUntil([&] { return alerts->alerts.size() == 3; }));
}
