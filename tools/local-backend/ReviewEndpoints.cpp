/*
 * Serves the day's and the week's summary and the mood entries of single days. A summary starts
 * from the figures held in the review store and adds what the calendar and the running focus
 * session yield at the moment of the request; nothing computed is written back. "Today" is the
 * date in the review store's zone throughout. Mood bodies are checked in full first and then
 * stored as they came.
 */
#include "local-backend/CalendarStore.h"
#include "local-backend/Endpoints.h"
#include "local-backend/ReviewStore.h"

#include <QJsonArray>

namespace kavri::backend {

namespace {

const QString providerCalendarId = QStringLiteral("ada.lindqvist@example.com");

// A value that is no string reads as an empty one and gives an invalid date-time, so callers must
// test isValid().
QDateTime dateOf(const QJsonValue& v) {
    return QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
}

// The first attendee marked as the current user decides. An event without one, or without
// attendees, counts as not accepted and adds no meeting time.
bool acceptedByUser(const QJsonObject& event) {
    for (const auto& a : event.value("attendees").toArray()) {
        const QJsonObject attendee = a.toObject();
        if (attendee.value("isCurrentUser").toBool())
            return attendee.value("participantStatus").toString() == QLatin1String("accepted");
    }
    return false;
}

// Accepted timed events of `day` that have begun, whole minutes.
int meetingMinutes(const CalendarStore& calendar, const QDate& day, const QDateTime& now,
                   const QTimeZone& zone) {
    // A meeting counts with its whole length as soon as it has begun: at 10:05 one from 10:00 to
    // 11:00 adds 60 minutes. It belongs to the day of its start in `zone`, even when it runs past
    // midnight. Seconds are summed before the division, so two meetings of 90 seconds make 3
    // minutes.
    qint64 seconds = 0;
    for (const auto& value : calendar.events()) {
        const QJsonObject e = value.toObject();
        const QDateTime start = dateOf(e.value("startDate"));
        const QDateTime end = dateOf(e.value("endDate"));
        if (e.value("isAllDay").toBool() || !start.isValid() || !end.isValid() || start > now ||
            start.toTimeZone(zone).date() != day || !acceptedByUser(e))
            continue;
        // An end before the start adds nothing instead of taking time off other meetings.
        seconds += std::max<qint64>(0, start.secsTo(end));
    }
    return int(seconds / 60);
}

// The running focus session's minutes so far.
int runningFocusMinutes(const BackendState& state, const QDateTime& now) {
    const auto session = state.focusSession();
    if (!session)
        return 0;
    const QDateTime start = dateOf(session->value("startTime"));
    const QDateTime end = start.addSecs(session->value("durationInSeconds").toInteger());
    if (!start.isValid() || start > now)
        return 0;
    // Capped at the planned end: a 25-minute session gives 10 after ten minutes and still 25 after
    // forty.
    return int(start.secsTo(std::min(end, now)) / 60);
}

QJsonObject duration(int minutes, const QDate& day) {
    // The back-end adds a description on some days; the client never reads it.
    const QJsonValue description =
        day.day() % 2 ? QJsonValue(QStringLiteral("%1 minutes").arg(minutes)) : QJsonValue(QJsonValue::Null);
    return QJsonObject{{"description", description}, {"totalDuration", minutes}};
}

DayFigures todayFigures(const Call& call, const ReviewStore& review, const CalendarStore& calendar,
                        const QDate& today, const QDateTime& now) {
    // Stored figures for today are a base that the live minutes are added to, not a replacement
    // for them.
    DayFigures f = review.figures(dayText(today)).value_or(DayFigures{});
    f.meetingMinutes += meetingMinutes(calendar, today, now, review.zone());
    f.focusMinutes += runningFocusMinutes(call.state, now);
    // A score is made up only when the store has no figures for today; stored figures without a
    // score stay without one. Days whose number in the year divides by 6 get none, so that clients
    // meet that case. With 60 focus and 50 meeting minutes it is 35 + 20 + 5 = 60, and 100 is the
    // ceiling.
    if (!review.figures(dayText(today)) && today.dayOfYear() % 6 != 0)
        f.dailyScore = std::min(100.0, 35.0 + f.focusMinutes / 3.0 + f.meetingMinutes / 10.0);
    return f;
}

// "yyyy-MM-dd" and nothing else.
bool isDayText(const QJsonValue& v) {
    // The length test refuses short forms such as "2024-1-5", and isValid() refuses dates that do
    // not exist, such as "2024-02-30".
    return v.isString() && v.toString().size() == 10 &&
           QDate::fromString(v.toString(), QStringLiteral("yyyy-MM-dd")).isValid();
}

bool isWhole(const QJsonValue& v, int low, int high) {
    // toInteger() gives 0 for a fraction, so 0.5 differs from its whole value and is refused,
    // while 1.0 passes.
    return v.isDouble() && v.toDouble() == double(v.toInteger()) && v.toInteger() >= low &&
           v.toInteger() <= high;
}

std::optional<std::string> moodBodyError(const QJsonObject& body) {
    // The body is stored as sent, so an unknown key is refused here rather than kept.
    for (const QString& key : body.keys())
        if (key != QLatin1String("day") && key != QLatin1String("mood") &&
            key != QLatin1String("reflection") && key != QLatin1String("selectedMood"))
            return "unknown key " + key.toStdString();
    if (!isDayText(body.value("day")))
        return "day must be yyyy-MM-dd";
    if (body.contains("reflection") && !body.value("reflection").isString())
        return "reflection must be text";
    if (body.contains("mood") != body.contains("selectedMood"))
        return "mood and selectedMood go together";
    // Both keys are present or both absent by now. The pairs are -1 with 1, 0 with 2 and 1 with 3;
    // a selectedMood that is no whole number reads as 0 and matches none of them.
    if (body.contains("mood") &&
        (!isWhole(body.value("mood"), -1, 1) ||
         body.value("selectedMood").toInteger() != body.value("mood").toInteger() + 2))
        return "mood must be -1, 0 or 1 with selectedMood 1, 2 or 3";
    return std::nullopt;
}

} // namespace

// The handlers keep references to both stores, which must therefore outlive the router.
void registerReviewEndpoints(BackendRouter& router, ReviewStore& review, CalendarStore& calendar) {
    router.api("GET", "me/stats/daily-summary", Access::signedIn, [&review, &calendar](Call& call) {
        // The clock is read once, so that the date and the minutes agree even when midnight passes
        // during the request.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const QDate today = now.toTimeZone(review.zone()).date();
        const DayFigures f = todayFigures(call, review, calendar, today, now);
        QJsonObject body{{"day", dayText(today)},
                         {"providerCalendarId", providerCalendarId},
                         {"meetingTime", duration(f.meetingMinutes, today)},
                         {"focusTime", duration(f.focusMinutes, today)}};
        // Without a score the key is left out, not sent as null.
        if (f.dailyScore)
            body.insert("dailyScore", *f.dailyScore);
        call.json(200, body);
    });

    router.api("GET", "me/stats/weekly-summary", Access::signedIn, [&review, &calendar](Call& call) {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const QDate today = now.toTimeZone(review.zone()).date();
        // dayOfWeek() is 1 on Monday and 7 on Sunday: on a Wednesday this goes back 1 - 3 = -2
        // days.
        const QDate monday = today.addDays(1 - today.dayOfWeek());
        DayFigures total = todayFigures(call, review, calendar, today, now);
        // Stops short of today, whose figures `total` already holds; on a Monday it does not run
        // at all. Days without figures add nothing.
        for (QDate d = monday; d < today; d = d.addDays(1)) {
            const DayFigures f = review.figures(dayText(d)).value_or(DayFigures{});
            total.meetingMinutes += f.meetingMinutes;
            total.focusMinutes += f.focusMinutes;
        }
        call.json(200, QJsonObject{{"startOfWeek", dayText(monday)},
                                   {"providerCalendarId", providerCalendarId},
                                   {"meetingTime", duration(total.meetingMinutes, today)},
                                   {"focusTime", duration(total.focusMinutes, today)}});
    });

    router.api("POST", "me/daily-mood", Access::signedIn, [&review](Call& call) {
        const auto body = call.jsonBody();
        if (!body) {
            call.error(400, "a JSON object body is required");
            return;
        }
        if (const auto error = moodBodyError(*body)) {
            call.error(400, *error);
            return;
        }
        // Replaces the day's whole entry: a body with only a reflection drops a mood stored
        // earlier.
        review.putEntry(body->value("day").toString(), *body);
        call.json(201, QJsonObject{});
    });

    router.api("GET", "me/daily-mood", Access::signedIn, [&review](Call& call) {
        const auto day = call.query("day");
        if (!day || !isDayText(QString::fromStdString(*day))) {
            call.error(400, "day must be yyyy-MM-dd");
            return;
        }
        const QString text = QString::fromStdString(*day);
        // A day without an entry is no error: the answer is a 200 with just its "day".
        call.json(200, review.entry(text).value_or(QJsonObject{{"day", text}}));
    });
}

} // namespace kavri::backend
