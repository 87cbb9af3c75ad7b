/*
 * Connects the calendar HTTP routes to one CalendarStore. A handler reads its fields from the
 * path, body or query, asks the store, and turns an empty or false result into a 404. Handlers
 * that change accounts or subscriptions then copy a summary of the store's accounts into
 * BackendState before they answer, because the profile keeps its own list. The handlers hold the
 * store by reference, so it must outlive them.
 */
#include "local-backend/CalendarStore.h"
#include "local-backend/Endpoints.h"

namespace kavri::backend {

namespace {

// A missing body, a missing key, a value that is not a string and an empty string all give
// nothing, so callers need one test for their 400. A number such as 5 counts as missing too.
std::optional<QString> textField(const Call& call, const char* key) {
    const auto body = call.jsonBody();
    if (!body || !body->value(key).isString() || body->value(key).toString().isEmpty())
        return std::nullopt;
    return body->value(key).toString();
}

// The profile's account list follows every change of the calendar accounts.
void syncProfile(Call& call, const CalendarStore& store) {
    // accounts() returns a copy and releases the store's lock before the state takes its own, so
    // the two locks are not nested here.
    call.state.setCalendarAccounts(profileCalendarAccounts(store.accounts()));
}

} // namespace

void registerCalendarEndpoints(BackendRouter& router, CalendarStore& store) {
    router.api("GET", "calendars/events", Access::signedIn, [&store](Call& call) {
        call.json(200, QJsonObject{{"calendarItems", store.events()}});
    });

    router.api("GET", R"(calendars/([^/]+)/events/([^/]+)/snapshot)", Access::signedIn, [&store](Call& call) {
        // Group 0 would be the whole match; the subscription id is group 1 and the event id group
        // 2.
        const auto snapshot = store.snapshot(QString::fromStdString(call.request.matches[1].str()),
                                             QString::fromStdString(call.request.matches[2].str()));
        if (!snapshot) {
            call.error(404, "Snapshot not found");
            return;
        }
        call.json(200, *snapshot);
    });

    router.api("PUT", "calendars/update-participation", Access::signedIn, [&store](Call& call) {
        const auto status = textField(call, "participantStatus");
        const auto eventId = textField(call, "providerEventId");
        const auto subscriptionId = textField(call, "kavriCalendarSubscriptionId");
        if (!status || !eventId || !subscriptionId) {
            call.error(400,
                       "participantStatus, providerEventId and kavriCalendarSubscriptionId are required");
            return;
        }
        // "pending" is a status that events can carry but not one the user can send, so it ends in
        // a 400.
        if (*status != QLatin1String("accepted") && *status != QLatin1String("declined") &&
            *status != QLatin1String("tentative")) {
            call.error(400, "participantStatus must be accepted, declined or tentative");
            return;
        }
        // Empty also when the event exists but the user is not among its attendees, so that case
        // answers 404 as well.
        const auto event = store.reply(*subscriptionId, *eventId, *status);
        if (!event) {
            call.error(404, "Event not found");
            return;
        }
        call.json(200, *event);
    });

    router.api("GET", "calendars", Access::signedIn, [&store](Call& call) {
        call.json(200, QJsonObject{{"accounts", store.accounts()}});
    });

    router.api("POST", "calendars/watch", Access::signedIn, [&store](Call& call) {
        const auto account = textField(call, "kavriCalendarAccountId");
        const auto calendar = textField(call, "providerCalendarId");
        if (!account || !calendar) {
            call.error(400, "kavriCalendarAccountId and providerCalendarId are required");
            return;
        }
        // False for an unknown account and for a calendar that belongs to another account. A
        // calendar already subscribed succeeds again.
        if (!store.subscribe(*account, *calendar)) {
            call.error(404, "Calendar not found");
            return;
        }
        syncProfile(call, store);
        call.json(201, QJsonObject{});
    });

    router.api("POST", "calendars/unwatch", Access::signedIn, [&store](Call& call) {
        const auto subscription = textField(call, "kavriCalendarSubscriptionId");
        if (!subscription) {
            call.error(400, "kavriCalendarSubscriptionId is required");
            return;
        }
        // The id is gone after the first success, so repeating the request gives 404.
        if (!store.unsubscribe(*subscription)) {
            call.error(404, "Subscription not found");
            return;
        }
        syncProfile(call, store);
        call.json(201, QJsonObject{});
    });

    router.api("POST", "integrations/google/disconnect", Access::signedIn, [&store](Call& call) {
        const auto email = textField(call, "email");
        if (!email) {
            call.error(400, "email is required");
            return;
        }
        if (!store.disconnect(*email)) {
            call.error(404, "Account not found");
            return;
        }
        syncProfile(call, store);
        call.json(201, QJsonObject{});
    });

    // Opened in the browser: the provider's consent would come here; it connects a second work
    // account at once and offers the way back to the app.
    router.api("GET", "integrations/google/authenticate", Access::open, [&store](Call& call) {
        // The browser opens this address itself, so the access token comes in the query and is
        // checked here.
        const auto token = call.query("kavri");
        if (!token || !call.state.userForAccessToken(*token)) {
            call.error(401, "Unauthorized");
            return;
        }
        // The account has a fixed id, so a second visit adds nothing and still shows the success
        // page.
        store.addAccount(consentedAccount());
        syncProfile(call, store);
        call.response.status = 200;
        call.response.set_content(
            "<!doctype html><title>Kavri</title><p>Calendar account connected. "
            "<a href=\"kavri://open?googleIntegrationSuccessful=true\">Back to Kavri</a></p>",
            "text/html; charset=utf-8");
    });
}

} // namespace kavri::backend
