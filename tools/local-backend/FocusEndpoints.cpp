/*
 * Runs the focus session endpoints and mirrors the session as one blocker event in the calendar
 * store. The session itself lives in the call's state; its "focusBlockerEventId" is the link to
 * the event. Starting writes a new blocker, while updating, ending or starting over a running
 * session goes through endBlockerAt, which can only pull the end forward and refresh the title.
 * Each handler checks the body it takes before it touches the session or the store, so a rejected
 * request changes nothing.
 */
#include "local-backend/CalendarStore.h"
#include "local-backend/Endpoints.h"

#include <QJsonArray>

namespace kavri::backend {

namespace {

const CalendarIdentity calendar;

// The other two identifiers are built from `id`, so the same session id gives the same event and a
// repeated put replaces it. The attendee flag is fixed at false and the notes flag at true,
// because notes are written for every blocker.
QJsonObject blockerEvent(const QString& id, const QString& title, const QDateTime& start,
                         const QDateTime& end, const QString& webSite) {
    const QJsonObject information{
        {"source", QJsonObject{{"provider", calendar.provider},
                               {"providerAccountId", calendar.providerAccountId},
                               {"kavriCalendarAccountId", calendar.kavriCalendarAccountId}}},
        {"providerCalendarId", calendar.providerCalendarId},
        {"kavriCalendarSubscriptionId", calendar.kavriCalendarSubscriptionId},
        {"cgColor", calendar.cgColor}};
    return QJsonObject{{"calendarInformation", information},
                       {"calendarItemExternalIdentifier", id + QStringLiteral("@google.com")},
                       {"calendarItemIdentifier", QStringLiteral("ci-") + id},
                       {"creationDate", isoText(start)},
                       {"eventStatus", "confirmed"},
                       {"title", title},
                       {"hasNotes", true},
                       {"hasAttendees", false},
                       {"eventIdentifier", id},
                       {"isAllDay", false},
                       {"startDate", isoText(start)},
                       {"endDate", isoText(end)},
                       {"notes", focusBlockerNotes(webSite)}};
}

// A configured site wins over the caller's origin and is used as it stands; "/web/" is added only
// to the origin.
QString webSite(const Call& call, const std::string& configured) {
    if (!configured.empty())
        return QString::fromStdString(configured);
    return QString::fromStdString(call.origin) + QStringLiteral("/web/");
}

QString titleFor(const QJsonObject& session) {
    const QString goal = session.value("goal").toString();
    return goal.isEmpty() ? QStringLiteral("Focus time") : QStringLiteral("Focus: ") + goal;
}

// Moves the blocker event's end earlier: it never ends before it starts, and a session that ran
// out before it was ended keeps the end it had.
void endBlockerAt(CalendarStore& store, const QJsonObject& session, const QDateTime& end) {
    auto event = store.event(session.value("focusBlockerEventId").toString());
    // A session whose blocker is no longer in the store is left without one; nothing is created
    // here.
    if (!event)
        return;
    const QDateTime start = QDateTime::fromString(event->value("startDate").toString(), Qt::ISODateWithMs);
    const QDateTime planned = QDateTime::fromString(event->value("endDate").toString(), Qt::ISODateWithMs);
    // The earlier of planned and requested end is taken first, then held at the start. With a
    // blocker from 10:00 to 10:25, an end at 10:10 gives 10:10, one at 10:40 keeps 10:25 and one
    // at 9:50 gives 10:00. An unreadable planned end sets no limit.
    event->insert("endDate", isoText(std::max(start, planned.isValid() ? std::min(planned, end) : end)));
    // The title is rebuilt from the session passed in, so a changed goal must be in that session
    // before the call.
    event->insert("title", titleFor(session));
    store.putEvent(*event);
}

QDateTime sessionEnd(const QJsonObject& session) {
    return QDateTime::fromString(session.value("startTime").toString(), Qt::ISODateWithMs)
        .addSecs(session.value("durationInSeconds").toInteger());
}

bool isWholeNumber(const QJsonValue& value) {
    // toInteger() falls back to 0 for a fraction or a number outside the 64-bit range, so 1500.5
    // compares with 0 and fails, while 1500.0 passes. Text such as "1500" fails the type test.
    return value.isDouble() && value.toDouble() == double(value.toInteger());
}

// Only "goal" (text) and "slack" ({"snoozeNotifications": bool, "status", "emoji"}) besides
// the required positive "durationInSeconds".
std::optional<std::string> startBodyError(const QJsonObject& body) {
    for (const QString& key : body.keys())
        if (key != QLatin1String("goal") && key != QLatin1String("durationInSeconds") &&
            key != QLatin1String("slack"))
            return "unknown key " + key.toStdString();
    // A missing duration is caught here too, since an undefined value is not a number.
    if (!isWholeNumber(body.value("durationInSeconds")) || body.value("durationInSeconds").toInteger() <= 0)
        return "durationInSeconds must be a positive whole number";
    if (body.contains("goal") && !body.value("goal").isString())
        return "goal must be text";
    if (body.contains("slack")) {
        const QJsonObject slack = body.value("slack").toObject();
        if (!body.value("slack").isObject() || !slack.value("snoozeNotifications").isBool())
            return "slack needs snoozeNotifications";
        for (const char* key : {"status", "emoji"})
            if (slack.contains(key) && !slack.value(key).isString())
                return std::string("slack.") + key + " must be text";
    }
    return std::nullopt;
}

} // namespace

// The handlers outlive this call: `store` is held by reference and must live as long as they can
// run, while the web site text is copied into the handler that needs it.
void registerFocusEndpoints(BackendRouter& router, CalendarStore& store, const std::string& blockerWebSite) {
    router.api("POST", "focus/start", Access::signedIn, [&store, blockerWebSite](Call& call) {
        const auto body = call.jsonBody();
        if (!body) {
            call.error(400, "a JSON object body is required");
            return;
        }
        if (const auto error = startBodyError(*body)) {
            call.error(400, *error);
            return;
        }
        const QDateTime now = call.state.now();
        // A second start replaces the running session; its blocker ends now.
        if (const auto running = call.state.focusSession())
            endBlockerAt(store, *running, now);
        const qint64 duration = body->value("durationInSeconds").toInteger();
        // The running session has to be read and its blocker ended before this call puts the new
        // session in its place. The returned object is then adjusted to the body, and the adjusted
        // copy is stored again below, so that later updates see the same goal and slack values as
        // this answer.
        QJsonObject session =
            call.state.startFocusSession(isoText(now), duration, body->value("goal").toString());
        if (body->contains("goal"))
            session.insert("goal", body->value("goal"));
        if (body->contains("slack"))
            session.insert("slack", body->value("slack"));
        else
            session.remove("slack");
        call.state.setFocusSession(session);
        store.putEvent(blockerEvent(session.value("focusBlockerEventId").toString(), titleFor(session), now,
                                    now.addSecs(duration), webSite(call, blockerWebSite)));
        call.json(201, session);
    });

    router.api("POST", "focus/update", Access::signedIn, [&store](Call& call) {
        const auto body = call.jsonBody();
        if (!body || body->isEmpty()) {
            call.error(400, "goal or extensionInSeconds is required");
            return;
        }
        for (const QString& key : body->keys()) {
            if (key != QLatin1String("goal") && key != QLatin1String("extensionInSeconds")) {
                call.error(400, "unknown key " + key.toStdString());
                return;
            }
        }
        if (body->contains("goal") && !body->value("goal").isString()) {
            call.error(400, "goal must be text");
            return;
        }
        const QJsonValue extension = body->value("extensionInSeconds");
        // Only shortening is accepted: zero and positive values are refused, which fits
        // endBlockerAt, as it cannot move an end later.
        if (body->contains("extensionInSeconds") &&
            (!isWholeNumber(extension) || extension.toInteger() >= 0)) {
            call.error(400, "extensionInSeconds must be a negative whole number");
            return;
        }
        auto session = call.state.focusSession();
        if (!session) {
            call.error(400, "No active focus session to update.", 116);
            return;
        }
        if (body->contains("goal"))
            session->insert("goal", body->value("goal"));
        if (body->contains("extensionInSeconds")) {
            // The value is negative, so adding it shortens the session: 1500 with -600 leaves 900,
            // which puts the blocker's end 15 minutes after the start. Taking 600 from 300 would
            // give -300 and is held at 0, so the blocker ends where it starts.
            const qint64 shorter = session->value("durationInSeconds").toInteger() + extension.toInteger();
            session->insert("durationInSeconds", std::max<qint64>(shorter, 0));
        }
        call.state.setFocusSession(*session);
        // Runs for a change of goal alone as well: the length is then unchanged, and the call
        // serves to retitle the blocker.
        endBlockerAt(store, *session, sessionEnd(*session));
        call.json(201, *session);
    });

    router.api("POST", "focus/end", Access::signedIn, [&store](Call& call) {
        // The session is read before it is ended, because its event id is needed to find the
        // blocker. Without a running session the answer is still 204, so ending twice is no error.
        if (const auto session = call.state.focusSession())
            endBlockerAt(store, *session, call.state.now());
        call.state.endFocusSession();
        call.noContent(204);
    });
}

} // namespace kavri::backend
