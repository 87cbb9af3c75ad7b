#include "local-backend/CalendarDay.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace kavri::backend {

namespace {

const CalendarIdentity kCalendar;
const QString kUser = QStringLiteral("Ada Lindqvist");
const QStringList kColleagues{"Grace Okafor",  "Linus Berg",   "Mei Tanaka",    "Omar Haddad",
                              "Sofia Marquez", "Tomasz Nowak", "Priya Raman",   "Jonas Eriksson",
                              "Chloé Dubois",  "Kwame Mensah", "Hana Novák",    "Diego Alvarez",
                              "Freya Lund",    "Arjun Mehta",  "Nora Virtanen", "Lucas Ferreira",
                              "Yuki Sato",     "Amara Nwosu",  "Elias Jensen",  "Ines Costa"};

const QString kGoogleFooter =
    QStringLiteral("-::~:~::~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~::~:~::-");

QString meetLink(int n) {
    static const QStringList rooms{"xkd-pqrs-tuv", "abc-defg-hij", "mno-pqrs-wxy", "qrs-tuvw-xyz"};
    return QStringLiteral("https://meet.google.com/") + rooms[n % rooms.size()];
}

QString zoomLink(int n) {
    return QStringLiteral("https://us02web.zoom.us/j/8451234%1?pwd=dVh3SkFwZ0lOa2p4").arg(5670 + n);
}

QString teamsLink(int n) {
    return QStringLiteral("https://teams.microsoft.com/l/meetup-join/19%3ameeting_NjQ5ZGQ%1%40thread.v2/0"
                          "?context=%7b%22Tid%22%3a%2272f988bf%22%7d")
        .arg(n);
}

// The provider's invitation text around a Meet link.
QString meetInvitation(const QString& agenda, int n) {
    return agenda + QStringLiteral("\n\n") + kGoogleFooter + QStringLiteral("\nJoin with Google Meet: ") +
           meetLink(n) + QStringLiteral("\nOr dial: (GB) +44 20 3956 0000 PIN: 123 456 789#\n\n") +
           QStringLiteral("Please do not edit this section.\n") + kGoogleFooter;
}

QString teamsInvitation(int n) {
    return QStringLiteral("Catch-up on the hiring plan.\n\n________________________________________________\n"
                          "Microsoft Teams meeting\nJoin on your computer, mobile app or room device\n"
                          "Click here to join the meeting<") +
           teamsLink(n) + QStringLiteral(">\nMeeting ID: 342 118 905 21\nPasscode: Kp7Fz2\n");
}

QString longAgenda() {
    QString agenda = QStringLiteral("Agenda\n");
    const QStringList items{"Review of last quarter's numbers against the plan",
                            "Hiring: open roles, pipeline and the two offers out",
                            "Customer escalations and what we change in support",
                            "Roadmap: the three bets for next quarter and what we stop doing",
                            "Budget: travel, tools and the offsite",
                            "Any other business"};
    for (int round = 0; round < 4; ++round)
        for (int i = 0; i < items.size(); ++i)
            agenda += QStringLiteral("%1.%2 %3 — owner: %4. Notes from the pre-read: see the shared "
                                     "document, section %2; bring questions, not slides.\n")
                          .arg(round + 1)
                          .arg(i + 1)
                          .arg(items[i], kColleagues[(round * 6 + i) % kColleagues.size()]);
    return agenda;
}

QJsonObject participant(const QString& name, const QString& status, bool isCurrentUser = false) {
    QJsonObject p{{"isCurrentUser", isCurrentUser}, {"name", name}};
    if (!status.isEmpty())
        p.insert("participantStatus", status);
    return p;
}

struct Draft {
    QString id;
    QString title;
    QDateTime start;
    QDateTime end;
    bool allDay = false;
    QString location;
    QString notes;
    // Empty: no attendees. Otherwise the user's reply ("none" for no reply) and colleagues.
    QString reply;
    int colleagues = 0;
    bool userOrganizes = false;
};

QJsonObject calendarInformation() {
    return QJsonObject{{"source", QJsonObject{{"provider", kCalendar.provider},
                                              {"providerAccountId", kCalendar.providerAccountId},
                                              {"kavriCalendarAccountId", kCalendar.kavriCalendarAccountId}}},
                       {"providerCalendarId", kCalendar.providerCalendarId},
                       {"kavriCalendarSubscriptionId", kCalendar.kavriCalendarSubscriptionId},
                       {"cgColor", kCalendar.cgColor}};
}

QJsonObject build(const Draft& d, const QDateTime& created) {
    QJsonObject e{{"calendarInformation", calendarInformation()},
                  {"calendarItemExternalIdentifier", d.id + QStringLiteral("@google.com")},
                  {"calendarItemIdentifier", QStringLiteral("ci-") + d.id},
                  {"creationDate", isoText(created)},
                  {"eventStatus", "confirmed"},
                  {"title", d.title},
                  {"hasNotes", !d.notes.isEmpty()},
                  {"hasAttendees", !d.reply.isEmpty()},
                  {"eventIdentifier", d.id},
                  {"isAllDay", d.allDay},
                  {"startDate", isoText(d.start)},
                  {"endDate", isoText(d.end)}};
    if (!d.location.isEmpty())
        e.insert("location", d.location);
    if (!d.notes.isEmpty())
        e.insert("notes", d.notes);
    if (!d.reply.isEmpty()) {
        QJsonArray attendees{
            participant(kUser, d.reply == QLatin1String("none") ? QString() : d.reply, true)};
        for (int i = 0; i < d.colleagues; ++i)
            attendees.append(
                participant(kColleagues[i % kColleagues.size()] +
                                (i < kColleagues.size() ? QString() : QStringLiteral(" %1").arg(i)),
                            i % 5 == 4 ? "tentative" : (i % 7 == 6 ? "declined" : "accepted")));
        e.insert("attendees", attendees);
        e.insert("organizer", d.userOrganizes ? participant(kUser, QString(), true)
                                              : participant(kColleagues[0], QStringLiteral("accepted")));
    }
    return e;
}

// Whole days in GMT, as the provider stores all-day events.
std::pair<QDateTime, QDateTime> allDayRange(const QDate& day) {
    return {QDateTime(day, QTime(0, 0), QTimeZone::utc()),
            QDateTime(day.addDays(1), QTime(0, 0), QTimeZone::utc())};
}

} // namespace

QString isoText(const QDateTime& date) {
    return date.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
}

CalendarDay generatedDay(const QDateTime& now, const QString& focusBlockerNotes, int size) {
    // Meetings sit on half hours, as people book them.
    const qint64 halfHour = 30 * 60;
    const QDateTime base =
        QDateTime::fromSecsSinceEpoch(now.toSecsSinceEpoch() / halfHour * halfHour, QTimeZone::utc());
    const auto at = [&base](double hours) { return base.addSecs(static_cast<qint64>(hours * 3600)); };
    const QDateTime created = base.addDays(-14);
    const QDate today = now.toLocalTime().date();

    std::vector<Draft> drafts{
        {"ev-standup",
         "Daily stand-up",
         at(-1.5),
         at(-1.25),
         false,
         {},
         meetInvitation("Yesterday, today, blockers.", 0),
         "accepted",
         6},
        {"ev-design-review", "Design review: onboarding flow", at(-0.5), at(0.5), false, zoomLink(1),
         "Walk through the new onboarding screens.", "accepted", 4},
        {"ev-one-on-one", "1:1 Grace / Ada", at(1), at(1.5), false, {}, teamsInvitation(2), "accepted", 1},
        {"ev-write-up", "Write up interview notes", at(1.5), at(1.75), false, {}, {}, {}, 0, false},
        {"ev-quarterly", "Quarterly planning", at(2), at(3), false, QStringLiteral("Atlas room, 4th floor"),
         meetInvitation(longAgenda(), 3), "tentative", 42},
        {"ev-vendor-demo", "Vendor demo: analytics platform", at(3.5), at(4), false, zoomLink(4),
         "Demo of the reporting features we asked about.", "pending", 3},
        {"ev-lunch-learn",
         "Lunch & learn: accessibility basics",
         at(4),
         at(5),
         false,
         {},
         meetInvitation("Bring your lunch.", 5),
         "declined",
         18},
        {"ev-focus", "Focus time", at(5), at(6.5), false, {}, focusBlockerNotes, {}, 0},
        {"ev-retro",
         "Team retrospective",
         at(1).addDays(1),
         at(2).addDays(1),
         false,
         {},
         meetInvitation("What went well, what did not, what we try next.", 6),
         "accepted",
         7,
         true},
        {"ev-dentist", "Dentist", at(6).addDays(1), at(7).addDays(1), false, {}, {}, {}, 0, false},
    };
    const auto offsite = allDayRange(today);
    drafts.push_back({"ev-offsite-prep",
                      "Offsite preparation",
                      offsite.first,
                      offsite.second,
                      true,
                      {},
                      {},
                      "accepted",
                      5});

    CalendarDay day;
    for (const auto& d : drafts)
        day.events.append(build(d, created));

    // Further meetings for large days, spread over today and tomorrow.
    for (int n = static_cast<int>(drafts.size()); n < size; ++n) {
        Draft d;
        d.id = QStringLiteral("ev-fill-%1").arg(n);
        d.title = QStringLiteral("Working session %1").arg(n);
        d.start = at(-8 + (n % 64) * 0.5).addDays(n % 2);
        d.end = d.start.addSecs(n % 3 == 0 ? 1800 : 3600);
        switch (n % 3) {
        case 0:
            d.notes = meetInvitation(longAgenda().left(1800), n);
            break;
        case 1:
            d.notes = longAgenda().left(2000);
            d.location = zoomLink(n);
            break;
        default:
            break;
        }
        if (n % 4 != 3) {
            d.reply = n % 11 == 0 ? "pending" : "accepted";
            d.colleagues = 2 + n % 6;
        }
        if (n % 50 == 0) {
            const auto range = allDayRange(today.addDays(n % 2));
            d.start = range.first;
            d.end = range.second;
            d.allDay = true;
        }
        day.events.append(build(d, created));
    }

    // The back-end's copy of the planning meeting from the day before: fewer attendees, and
    // the agenda has changed since.
    Draft before = drafts[4];
    before.colleagues = 38;
    before.notes = meetInvitation(QStringLiteral("Agenda to follow."), 3);
    day.snapshots[before.id] =
        QJsonObject{{"snapshot", build(before, created)}, {"snapshottedAt", isoText(now.addDays(-1))}};
    return day;
}

std::optional<qint64> relativeSeconds(const QString& text) {
    static const QRegularExpression whole(QStringLiteral("^([+-])((?:\\d+[dhms])+|0)$"));
    static const QRegularExpression part(QStringLiteral("(\\d+)([dhms])"));
    const auto match = whole.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    qint64 seconds = 0;
    for (auto it = part.globalMatch(match.captured(2)); it.hasNext();) {
        const auto p = it.next();
        const qint64 value = p.captured(1).toLongLong();
        const QChar unit = p.captured(2).at(0);
        seconds += value * (unit == u'd' ? 86400 : unit == u'h' ? 3600 : unit == u'm' ? 60 : 1);
    }
    return match.captured(1) == QLatin1String("-") ? -seconds : seconds;
}

namespace {

// A relative time resolved against `anchor`, an absolute one kept. All-day events take whole
// days in GMT of the day the offset lands on in `zone`.
std::optional<QString> resolveTime(const QJsonValue& value, const QDateTime& anchor, bool allDay,
                                   const QTimeZone& zone) {
    if (!value.isString())
        return std::nullopt;
    const QString text = value.toString();
    const auto offset = relativeSeconds(text);
    if (!offset)
        return QDateTime::fromString(text, Qt::ISODateWithMs).isValid() ? std::optional<QString>(text)
                                                                        : std::nullopt;
    const QDateTime moment = anchor.addSecs(*offset);
    if (!allDay)
        return isoText(moment);
    return isoText(QDateTime(moment.toTimeZone(zone).date(), QTime(0, 0), QTimeZone::utc()));
}

// The fixture's shorthand and defaults turned into a complete event.
std::optional<QJsonObject> fixtureEvent(QJsonObject e, int index, const QDateTime& anchor,
                                        const QTimeZone& zone, std::string& error) {
    const QString id =
        e.value("id").toString(e.value("eventIdentifier").toString(QStringLiteral("fx-%1").arg(index)));
    const bool allDay = e.value("isAllDay").toBool(false);
    const auto start = resolveTime(e.value("startDate"), anchor, allDay, zone);
    auto end = resolveTime(e.value("endDate"), anchor, allDay, zone);
    if (allDay && start && !e.contains("endDate"))
        end = isoText(QDateTime::fromString(*start, Qt::ISODateWithMs).addDays(1));
    if (!start || !end) {
        error = "event " + std::to_string(index) + " (" + id.toStdString() +
                "): startDate and endDate must be relative (\"+10m\") or ISO-8601 times";
        return std::nullopt;
    }
    Draft d;
    d.id = id;
    d.title = e.value("title").toString(QStringLiteral("Event %1").arg(index + 1));
    d.start = QDateTime::fromString(*start, Qt::ISODateWithMs);
    d.end = QDateTime::fromString(*end, Qt::ISODateWithMs);
    d.allDay = allDay;
    d.location = e.value("location").toString();
    d.notes = e.value("notes").toString();
    d.reply = e.value("response").toString();
    d.colleagues = e.value("others").toInt(d.reply.isEmpty() ? 0 : 2);
    d.userOrganizes = e.value("organizer").toString() == QLatin1String("me");
    QJsonObject built = build(d, anchor.addDays(-7));
    // Every other key is a field of the event record and wins over the defaults.
    for (const char* shorthand :
         {"id", "response", "others", "organizer", "snapshot", "startDate", "endDate"})
        e.remove(QLatin1String(shorthand));
    for (auto it = e.begin(); it != e.end(); ++it)
        built.insert(it.key(), it.value());
    built.insert("startDate", *start);
    built.insert("endDate", *end);
    return built;
}

} // namespace

FixtureResult dayFromFixture(const QJsonObject& fixture, const QDateTime& anchor) {
    FixtureResult result;
    if (!fixture.value("events").isArray()) {
        result.error = "the fixture needs an \"events\" list";
        return result;
    }
    QTimeZone zone = QTimeZone::utc();
    if (fixture.contains("timeZone")) {
        zone = QTimeZone(fixture.value("timeZone").toString().toUtf8());
        if (!zone.isValid()) {
            result.error = "unknown timeZone";
            return result;
        }
    }
    CalendarDay day;
    const QJsonArray events = fixture.value("events").toArray();
    for (int i = 0; i < events.size(); ++i) {
        if (!events[i].isObject()) {
            result.error = "event " + std::to_string(i) + " is not an object";
            return result;
        }
        const QJsonObject source = events[i].toObject();
        const auto event = fixtureEvent(source, i, anchor, zone, result.error);
        if (!event)
            return result;
        day.events.append(*event);
        if (source.value("snapshot").isObject()) {
            // The earlier copy: the event with the snapshot's fields over it.
            QJsonObject earlier = source;
            const QJsonObject changes = source.value("snapshot").toObject();
            for (auto it = changes.begin(); it != changes.end(); ++it)
                earlier.insert(it.key(), it.value());
            earlier.remove("snapshottedAt");
            const auto copy = fixtureEvent(earlier, i, anchor, zone, result.error);
            if (!copy)
                return result;
            const auto at = relativeSeconds(changes.value("snapshottedAt").toString(QStringLiteral("-1d")));
            day.snapshots[event->value("eventIdentifier").toString()] = QJsonObject{
                {"snapshot", *copy}, {"snapshottedAt", isoText(anchor.addSecs(at.value_or(-86400)))}};
        }
    }
    result.day = std::move(day);
    return result;
}

} // namespace kavri::backend
