// The calendar-accounts model against the local back-end: the load, each change with its
// reload, events refresh and event, each failure with its error and a page that stays usable,
// and the connect page in the chosen browser.

#include "CalendarAccountsKit.h"

#include "core/HexColor.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

using namespace kavri;
using namespace kavri::test;

namespace {

// The title is the id in capitals, so "b1" is titled "B1". With no subscription id the key is left
// out of the object altogether, not sent as null.
QJsonObject calendar(const char* id, const char* color, bool subscribed,
                     const char* subscriptionId = nullptr) {
    QJsonObject c{
        {"providerCalendarId", id},   {"cgColor", color},          {"color", color},
        {"isSubscribed", subscribed}, {"timeZone", QJsonObject{}}, {"title", QString(id).toUpper()}};
    if (subscriptionId)
        c.insert("kavriCalendarSubscriptionId", subscriptionId);
    return c;
}

QJsonObject account(const char* id, const char* email, bool accessible, QJsonArray calendars) {
    return QJsonObject{{"kavriCalendarAccountId", id},
                       {"provider", "GOOGLE"},
                       {"providerAccountId", email},
                       {"isAccessible", accessible},
                       {"calendars", calendars}};
}

// Keeps the order it is given, so comparisons against it check the sorting as well as the
// contents.
QStringList emails(const std::vector<CalendarAccount>& accounts) {
    QStringList out;
    for (const auto& a : accounts)
        out << a.providerAccountId;
    return out;
}

// Hands back a reference into the model's accounts, which a reload can replace, so the cases below
// look the calendar up inside their lambdas at the moment they act. A missing calendar throws,
// which GoogleTest reports as a failure of the running test.
const GCalendar& calendarOf(const CalendarViewModel& m, const QString& email, const QString& id) {
    for (const auto& a : m.accounts())
        if (a.providerAccountId == email)
            for (const auto& c : a.calendars)
                if (c.providerCalendarId == id)
                    return c;
    throw std::runtime_error("no such calendar");
}

} // namespace

TEST_F(CalendarAccountsTest, ALoadOrdersTheAccountsSharesColoursAndReportsTheUnreadableOnes) {
    signIn();
    // Arrival order b, c, a; c and a can no longer be read.
    backend.useCalendarAccounts(
        {account("ca-b", "b@example.com", true, {calendar("b1", "#4285F4", true, "cs-b1")}),
         account("ca-c", "c@example.com", false,
                 {calendar("c1", "#4285f4", false), calendar("c2", "blue", false)}),
         account("ca-a", "a@example.com", false, {})});
    auto m = model();
    // The model asks for its first load while it is being built. No events have run yet, so the
    // request is queued and the list still empty.
    EXPECT_EQ(m->requestQueue(), CalendarRequestQueue{CalendarViewRequestType::fullRefresh()});
    EXPECT_TRUE(m->accounts().empty());
    ASSERT_TRUE(settled(*m));
    // The queue and the accounts are waited for separately, so the checks below do not depend on
    // which of the two changes first.
    ASSERT_TRUE(waitUntil([&] { return !m->accounts().empty(); }));

    // The full list is sorted by address, while the unreadable accounts keep the order they
    // arrived in: c came before a and stays before it.
    EXPECT_EQ(emails(m->accounts()), (QStringList{"a@example.com", "b@example.com", "c@example.com"}));
    EXPECT_EQ(emails(m->inAccessibleAccounts()), (QStringList{"c@example.com", "a@example.com"}));
    EXPECT_TRUE(m->showingAlert());
    // The colours are keyed by the text the back-end sent, so three calendars with three spellings
    // give three entries, even where two of them mean the same colour.
    EXPECT_EQ(m->calendarColors().size(), 3u) << "#4285F4 and #4285f4 are two texts; \"blue\" is gray";
    EXPECT_EQ(m->calendarColors().at("blue"), fallbackGray());
    EXPECT_EQ(m->calendarColors().at("#4285F4"), QColor(0x42, 0x85, 0xF4));
    EXPECT_TRUE(m->hasSubscribedCalendars());
    EXPECT_EQ(actionCardValues, (std::vector<bool>{false, true}));
    EXPECT_TRUE(m->errorMessage().isEmpty());

    // Dismissed, it comes back with the next load while an account stays unreadable.
    m->setShowingAlert(false);
    // The dismissal holds for the alert now showing, not for the account: the next load finds the
    // same unreadable accounts and raises it again.
    m->refresh();
    ASSERT_TRUE(settled(*m));
    EXPECT_TRUE(waitUntil([&] { return m->showingAlert(); }));
}

// The three changes run in order on one model and one back-end, and their effects add up. The
// checks after the loop depend on that: two calendars swapped their state and one account is gone.
TEST_F(CalendarAccountsTest, EachChangeReloadsRefreshesTheEventsAndLogs) {
    signIn();
    auto m = model();
    ASSERT_TRUE(settled(*m));
    ASSERT_TRUE(waitUntil([&] { return m->accounts().size() == 2; }));
    const QString work = "ada.lindqvist@example.com";

    struct Case {
        const char* what;
        std::function<void()> act;
        const char* path;
        // Compared as a whole object, so an extra or missing key fails too. Adding needs the
        // account and the calendar id, while removing goes by the subscription id alone.
        QJsonObject body;
        QString event;
    } cases[] = {
        {"subscribe",
         [&] {
             m->subscribeCalendar(calendarOf(*m, work, "team-platform@group.calendar.example.com"),
                                  "ca-51f0d3");
         },
         "/calendars/watch",
         {{"kavriCalendarAccountId", "ca-51f0d3"},
          {"providerCalendarId", "team-platform@group.calendar.example.com"}},
         "calendarAdded title=Platform team"},
        {"unsubscribe",
         [&] { m->unsubscribeCalendar(calendarOf(*m, work, work)); },
         "/calendars/unwatch",
         {{"kavriCalendarSubscriptionId", "cs-7c2e41"}},
         "calendarRemoved title=Ada Lindqvist"},
        {"disconnect",
         [&] { m->disconnectAccount("ada@lindqvist-family.example.org"); },
         "/integrations/google/disconnect",
         {{"email", "ada@lindqvist-family.example.org"}},
         "accountDisconnected accountEmail=ada@lindqvist-family.example.org"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The three counts are taken before the change, so each case looks just at what it added
        // to logs shared by the whole test.
        const auto loads = requests("/calendars").size();
        const auto refreshes = events->refreshes.size();
        const auto logged = world.events().size();
        c.act();
        // Checked before any events run: the request has to enter the queue within the call
        // itself, or the page could take a second press in between.
        EXPECT_FALSE(m->requestQueue().empty()) << "busy while the request runs";
        // One more list request than before is the proof of the reload; waiting for an empty queue
        // alone would not show that a reload had happened.
        ASSERT_TRUE(waitUntil([&] { return requests("/calendars").size() == loads + 1; }));
        ASSERT_TRUE(settled(*m));
        // An absolute count works here because each path belongs to a single case.
        ASSERT_EQ(requests(c.path).size(), 1u);
        EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(requests(c.path).back().body)).object(),
                  c.body);
        // mid() cuts off what earlier cases left behind, so this demands exactly one events
        // refresh for the change, neither forced nor daily.
        EXPECT_EQ(events->refreshes.mid(refreshes), QStringList{"force=0 daily=0"});
        EXPECT_EQ(world.events().mid(logged), QStringList{c.event});
        EXPECT_TRUE(m->errorMessage().isEmpty());
    }
    ASSERT_TRUE(waitUntil([&] { return m->accounts().size() == 1; }));
    // Read from the reloaded list, so these show that the back-end kept the changes and the model
    // took them over.
    EXPECT_TRUE(calendarOf(*m, work, "team-platform@group.calendar.example.com").isSubscribed);
    EXPECT_FALSE(calendarOf(*m, work, work).isSubscribed);
    EXPECT_FALSE(m->showingAlert()) << "the unreadable account is gone";
}

// A load answered after a later one does not undo it: the later load was asked after the change
// and says how things stand.
TEST_F(CalendarAccountsTest, AnEarlierLoadAnsweredLateDoesNotUndoALaterOne) {
    signIn();
    auto m = model();
    ASSERT_TRUE(settled(*m));
    ASSERT_TRUE(waitUntil([&] { return m->accounts().size() == 2; }));

    // A refresh whose list comes at once and whose profile comes late.
    const auto profiles = requests("/auth/profile").size();
    // A load asks for both the list and the profile. Holding back the profile alone keeps this
    // refresh unfinished after its list, still with two accounts, has been answered.
    backend.holdAnswerNext(1, std::chrono::milliseconds(1500), "/auth/profile");
    m->refresh();
    // The held request must have arrived before the account is disconnected; otherwise the hold
    // could catch the profile of the later reload and the order under test would be reversed.
    ASSERT_TRUE(waitUntil([&] { return requests("/auth/profile").size() == profiles + 1; }));
    // Meanwhile an account is disconnected, and its own reload is answered at once.
    m->disconnectAccount("ada@lindqvist-family.example.org");
    ASSERT_TRUE(waitUntil([&] { return m->accounts().size() == 1; }));
    // The wait is meant to time out. It watches for three seconds, twice the 1500 ms hold, so the
    // late answer lands while the count is being watched.
    EXPECT_FALSE(waitUntil([&] { return m->accounts().size() != 1; }, std::chrono::seconds(3)))
        << "the refresh's answer brought back the disconnected account";
}

TEST_F(CalendarAccountsTest, AFailedChangeLeavesThePageUsableWithItsErrorAndNothingElse) {
    signIn();
    auto m = model();
    ASSERT_TRUE(settled(*m));
    ASSERT_TRUE(waitUntil([&] { return m->accounts().size() == 2; }));
    const QString work = "ada.lindqvist@example.com";

    struct Case {
        const char* what;
        const char* path;
        std::function<void()> act;
        QString message;
    } cases[] = {
        {"subscribe", "/calendars/watch",
         [&] {
             m->subscribeCalendar(calendarOf(*m, work, "team-platform@group.calendar.example.com"),
                                  "ca-51f0d3");
         },
         "The calendar could not be added. Please try again."},
        {"unsubscribe", "/calendars/unwatch", [&] { m->unsubscribeCalendar(calendarOf(*m, work, work)); },
         "The calendar could not be removed. Please try again."},
        {"disconnect", "/integrations/google/disconnect", [&] { m->disconnectAccount(work); },
         "The account could not be disconnected. Please try again."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The fault is used up by one request on the case's own path, so the list and the other
        // changes are answered as usual.
        backend.respondNext(1, 500, R"({"statusCode":500,"message":"boom"})", c.path);
        const auto loads = requests("/calendars").size();
        c.act();
        ASSERT_TRUE(settled(*m));
        // The model is the same for the three cases, so each message also has to replace the one
        // left by the case before.
        EXPECT_EQ(m->errorMessage(), c.message);
        EXPECT_EQ(requests("/calendars").size(), loads) << "no reload";
    }
    // Checked once after the loop, since both logs must still be empty when three failures have
    // gone by.
    EXPECT_TRUE(events->refreshes.isEmpty());
    EXPECT_TRUE(world.events().isEmpty());

    // Without a subscription id there is nothing to send.
    GCalendar unknown = calendarOf(*m, work, work);
    // The id is removed from a copy; the model's own calendar keeps it.
    unknown.kavriCalendarSubscriptionId.reset();
    m->unsubscribeCalendar(unknown);
    // There is no wait here: the refusal is complete when the call returns, with the queue empty
    // and the message set.
    EXPECT_TRUE(m->requestQueue().empty());
    EXPECT_EQ(m->errorMessage(), "The calendar could not be removed. Please try again.");
    // The one request is the failed unsubscribe from the table. The call without an id added
    // nothing, and the 500 was not followed by a second try.
    EXPECT_EQ(requests("/calendars/unwatch").size(), 1u);

    // The next action clears the message.
    m->refresh();
    // Cleared when the refresh starts, before its answer is in. The wait below lets that load
    // finish before the test ends.
    EXPECT_TRUE(m->errorMessage().isEmpty());
    EXPECT_TRUE(settled(*m));
}

// The back-end carried the removal out, its answer was lost, and the copy sent again is answered
// 404: the removal is done.
TEST_F(CalendarAccountsTest, ARemovalWhoseAnswerWasLostIsToldAsDone) {
    signIn();
    auto m = model();
    ASSERT_TRUE(settled(*m));
    ASSERT_TRUE(waitUntil([&] { return m->accounts().size() == 2; }));
    const QString work = "ada.lindqvist@example.com";
    const QString family = "ada@lindqvist-family.example.org";

    struct Case {
        const char* what;
        const char* path;
        std::function<void()> act;
        // Asks the model again at each poll, because the removal shows up only with the reloaded
        // list.
        std::function<bool()> done;
    } cases[] = {
        {"unsubscribe", "/calendars/unwatch", [&] { m->unsubscribeCalendar(calendarOf(*m, work, work)); },
         [&] { return !calendarOf(*m, work, work).isSubscribed; }},
        {"disconnect", "/integrations/google/disconnect", [&] { m->disconnectAccount(family); },
         [&] { return m->accounts().size() == 1; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Unlike the 500 in the test above, here the back-end does the work and the client sees no
        // answer, which is the case where the request is sent again.
        backend.loseAnswerNext(1, c.path);
        const auto loads = requests("/calendars").size();
        c.act();
        ASSERT_TRUE(waitUntil([&] { return requests("/calendars").size() == loads + 1; }))
            << "done: the page reloads";
        ASSERT_TRUE(settled(*m));
        // The first copy did the removal and the second found nothing left to remove. Taking that
        // 404 for a failure would show an error for a change that had worked.
        EXPECT_EQ(requests(c.path).size(), 2u) << "sent once more, answered 404";
        EXPECT_TRUE(m->errorMessage().isEmpty()) << m->errorMessage().toStdString();
        EXPECT_TRUE(waitUntil(c.done));
    }
    // One refresh per case: the request sent twice still counts as a single change.
    EXPECT_EQ(events->refreshes, (QStringList{"force=0 daily=0", "force=0 daily=0"}));
}

// The load needs both answers, so a failure of either one has to fail it. Each path is tried with
// a model of its own.
TEST_F(CalendarAccountsTest, AfterAFailedFirstLoadRefreshStaysAvailable) {
    signIn();
    for (const char* path : {"/calendars", "/auth/profile"}) {
        SCOPED_TRACE(path);
        // Set before the model is built, because building it already sends the first load.
        backend.respondNext(1, 503, "", path);
        auto m = model();
        ASSERT_TRUE(waitUntil([&] { return m->loadFailed(); }));
        EXPECT_TRUE(m->requestQueue().empty());
        EXPECT_TRUE(m->accounts().empty());
        // The message is the same for both paths; the page does not tell which of the two requests
        // failed.
        EXPECT_EQ(m->errorMessage(), "Your calendars could not be loaded. Refresh to try again.");

        // The fault is used up by now, so the same model recovers with a plain refresh and drops
        // both the failed state and the message.
        m->refresh();
        ASSERT_TRUE(waitUntil([&] { return m->accounts().size() == 2; }));
        EXPECT_FALSE(m->loadFailed());
        EXPECT_TRUE(m->errorMessage().isEmpty());
    }
}

// An offline start: the page's first load fails slowly while the way back from the connect page
// loads again. Whichever answer comes last, once the accounts are loaded no load error shows.
TEST_F(CalendarAccountsTest, AnEarlierLoadsFailureIsNotToldOnceALaterLoadBroughtTheAccounts) {
    using std::chrono::milliseconds;
    signIn();
    const struct {
        const char* order;
        milliseconds firstFailsAfter;
        milliseconds secondAnswersAfter;
    } cases[] = {
        {"the failure lands after the accounts", milliseconds(400), milliseconds(0)},
        {"the failure lands before the accounts", milliseconds(150), milliseconds(500)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order);
        // The failure is added first and is meant for the model's own load; the delay, where there
        // is one, is for the load that follows it.
        backend.addFault(
            {backend::Fault::Kind::respond, 1, 503, "", "application/json", c.firstFailsAfter, "/calendars"});
        if (c.secondAnswersAfter.count() > 0)
            backend.addFault(
                {backend::Fault::Kind::delay, 1, 200, "", "", c.secondAnswersAfter, "/calendars"});
        const auto loads = requests("/calendars").size();
        auto m = model();
        int changes = 0;
        // Counting the signals lets the test notice the late failure, which should leave no other
        // trace in the model.
        QObject::connect(m.get(), &CalendarViewModel::changed, [&] { ++changes; });
        // The first load must have reached the back-end before the second is started, so that it
        // is the one that meets the failure.
        ASSERT_TRUE(waitUntil([&] { return requests("/calendars").size() == loads + 1; }));
        urlScheme->urlSchemePayload().send({URLSchemeAction::googleIntegrationSuccessful()});
        ASSERT_TRUE(waitUntil([&] { return m->accounts().size() == 2; }));
        // The slow failure's own change, where it comes last.
        const int atAccounts = changes;
        // With 400 ms against 0 the failure is still on its way when the accounts appear, so the
        // test waits for one more change. With 150 against 500 it has already landed, and waiting
        // could time out.
        if (c.firstFailsAfter > c.secondAnswersAfter) {
            ASSERT_TRUE(waitUntil([&] { return changes > atAccounts; }));
        }
        EXPECT_EQ(m->errorMessage(), "");
        EXPECT_FALSE(m->loadFailed());
        EXPECT_TRUE(settled(*m));
    }
}

// A profile that fails before its list arrives counts the load as finished once: the next
// load whose list fails still frees the refresh.
TEST_F(CalendarAccountsTest, AProfileFailingBeforeItsListLeavesNoLoadPending) {
    signIn();
    // The list is held for 300 ms while the profile fails at once, so the load is already told as
    // failed when its list comes in.
    backend.delayNext(1, std::chrono::milliseconds(300), "/calendars");
    backend.respondNext(1, 503, "", "/auth/profile");
    auto m = model();
    int changes = 0;
    QObject::connect(m.get(), &CalendarViewModel::changed, [&] { ++changes; });
    ASSERT_TRUE(waitUntil([&] { return m->loadFailed(); }));
    // The late list lands.
    const int failedAt = changes;
    // The wait is for a change after the failure, so that the late list has been handled before
    // the next load begins.
    ASSERT_TRUE(waitUntil([&] { return changes > failedAt; }));
    ASSERT_TRUE(settled(*m));

    // If the first load had been counted as finished twice, the count would be off for this one.
    // Here the list itself fails, and the queue must still empty.
    backend.respondNext(1, 503, "", "/calendars");
    m->refresh();
    // Two requests in all: the one from building the model and the one from this refresh.
    ASSERT_TRUE(waitUntil([&] { return requests("/calendars").size() == 2; }));
    EXPECT_TRUE(settled(*m));
    EXPECT_TRUE(m->loadFailed());

    // A third load without faults shows that the two failures before it left nothing behind.
    m->refresh();
    ASSERT_TRUE(waitUntil([&] { return m->accounts().size() == 2; }));
    EXPECT_TRUE(settled(*m));
}

// There is no sign-in here, so no token. The failure is there as soon as the model is built,
// without a wait, and no request goes out. Connecting needs the token for its address, so it
// neither launches a browser nor logs an event.
TEST_F(CalendarAccountsTest, SignedOutTheLoadFailsAtOnceAndConnectOpensNothing) {
    auto m = model();
    EXPECT_TRUE(m->loadFailed());
    EXPECT_TRUE(m->requestQueue().empty());
    m->connectAccount();
    EXPECT_TRUE(launcher->launches.empty());
    EXPECT_TRUE(world.events().isEmpty());
    EXPECT_TRUE(requests("/calendars").empty());
}

TEST_F(CalendarAccountsTest, ConnectOpensTheSignedPageInTheChosenBrowserAndTheWayBackReloads) {
    signIn();
    auto m = model();
    ASSERT_TRUE(waitUntil([&] { return m->accounts().size() == 2; }));
    // Chosen later: this model keeps the browser it started with.
    Preferences::set(PreferenceKeys::defaultBrowser, Browser{"Default Browser", {}, {}, false});

    m->connectAccount();
    ASSERT_EQ(launcher->launches.size(), 1u);
    const auto& launch = launcher->launches.front();
    // The browser comes from the setting as it was when the model was built, not from the change
    // made just above. The add-account card differs: it reads the setting at each press.
    EXPECT_EQ(launch.program, "chromium");
    ASSERT_EQ(launch.arguments.size(), 2);
    EXPECT_EQ(launch.arguments[0], "--new-window");
    const QUrl page(launch.arguments[1]);
    EXPECT_EQ(page.path(), "/integrations/google/authenticate");
    // Decoded in full, because the token is percent-encoded in the address and has to equal the
    // plain one.
    EXPECT_EQ(QUrlQuery(page).queryItemValue("kavri", QUrl::FullyDecoded), accessToken);
    EXPECT_EQ(world.events(), QStringList{"connectAccount"});

    // The browser's visit: consent connects an account and links back to the app.
    QNetworkAccessManager browserSession;
    // A separate network manager plays the browser. The token in the address is what identifies
    // the user, so the visit needs nothing from the app's own session.
    auto* reply = browserSession.get(QNetworkRequest(page));
    ASSERT_TRUE(waitUntil([&] { return reply->isFinished(); }));
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    EXPECT_TRUE(reply->readAll().contains("kavri://open?googleIntegrationSuccessful=true"));
    reply->deleteLater();

    // Counted after the visit, so the one further request below can be put down to the success
    // link alone: connecting in the browser does not reload the page by itself.
    const auto loads = requests("/calendars").size();
    urlScheme->urlSchemePayload().send({URLSchemeAction::googleIntegrationSuccessful()});
    // The link queues the same full refresh as building the model does, and it does so within the
    // send.
    EXPECT_EQ(m->requestQueue(), CalendarRequestQueue{CalendarViewRequestType::fullRefresh()});
    ASSERT_TRUE(waitUntil([&] { return m->accounts().size() == 3; }));
    EXPECT_EQ(requests("/calendars").size(), loads + 1);
    // Sorted by address as text: '.' comes before '@' in character order, so the two addresses
    // that go on with a dot stand before the one where '@' follows the first name.
    EXPECT_EQ(emails(m->accounts()),
              (QStringList{"ada.lindqvist@example.com", "ada.lindqvist@studio-north.example.net",
                           "ada@lindqvist-family.example.org"}));
}

TEST_F(CalendarAccountsTest, TheConsentPageChecksTheTokenAsTheApiDoes) {
    QNetworkAccessManager browserSession;
    // The path is appended as plain text, so the base address has to end in a slash.
    const QUrl page(QString::fromStdString(backend.apiBaseUrl()) +
                    "integrations/google/authenticate?kavri=not-a-token");
    auto* reply = browserSession.get(QNetworkRequest(page));
    ASSERT_TRUE(waitUntil([&] { return reply->isFinished(); }));
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 401);
    reply->deleteLater();
    // A valid visit adds a third account in the test above; the refused one must leave the two
    // that were there.
    EXPECT_EQ(backend.calendar().accounts().size(), 2);
}
