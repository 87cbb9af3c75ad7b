/*
 * Derives the insights that an event's own record yields, and turns an insight into an emoji, a
 * display text, a log-style description or JSON and back. One table ties each kind to its name,
 * emoji and text key, and the conversions look their kind up there. Which numbers an insight
 * carries depends on its kind, so equality, texts and JSON branch on the kind before they touch a
 * number. Reading JSON goes through the same factories that build insights in code.
 */
#include "calendar/events/EventUpdate.h"

#include "core/Localization.h"
#include "platform/Json.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace kavri {

namespace {

using Kind = EventChangeType::Kind;

struct KindInfo {
    Kind kind;
    // Serves as the JSON key as well as the name in descriptions, so changing it makes previously
    // written JSON unreadable.
    const char* name;
    // Must end in a zero unit: it is converted without a length.
    const char16_t* emoji;
    const char* key;
};

// Each kind needs a row here, since info() uses its search result without testing for a miss. The
// size is explicit, so a new row means raising it too.
constexpr std::array<KindInfo, 11> kinds{{
    {Kind::tooFewAttendeesAccepted, "tooFewAttendeesAccepted", u"\u2611\uFE0F",
     "event_update_few_attendees_accepted"},
    {Kind::noOtherAttendeeAccepted, "noOtherAttendeeAccepted", u"\u26A0\uFE0F",
     "event_update_no_other_accepted"},
    {Kind::newAttendeeAdded, "newAttendeeAdded", u"\u2795", "event_update_new_attendee_added"},
    {Kind::attendeeDeclined, "attendeeDeclined", u"\u274C", "event_update_attendee_declined"},
    {Kind::notesChanged, "notesChanged", u"\U0001F4DD", "event_update_notes_changed"},
    {Kind::eventRescheduled, "eventRescheduled", u"\U0001F553", "event_update_event_schedule_proposed"},
    {Kind::noAgenda, "noAgenda", u"\U0001F5D2\uFE0F", "event_update_no_agenda"},
    {Kind::eventNotRespondedYet, "eventNotRespondedYet", u"\u2753", "event_update_event_not_responded"},
    {Kind::newAttachment, "newAttachment", u"\U0001F4CE", "event_update_new_attachment"},
    {Kind::firstMeetingWithPerson, "firstMeetingWithPerson", u"\U0001F64B",
     "event_update_first_meeting_with"},
    {Kind::lastMeetingOfEvent, "lastMeetingOfEvent", u"\U0001F6A7", "event_update_last_meeting_of"},
}};

const KindInfo& info(Kind kind) {
    return *std::find_if(kinds.begin(), kinds.end(), [kind](const KindInfo& i) { return i.kind == kind; });
}

// Equality, display text, JSON and describe() all ask this, so a kind left out here would lose its
// count in each of them.
bool carriesCount(Kind kind) {
    return kind == Kind::newAttendeeAdded || kind == Kind::attendeeDeclined;
}

// The looked-up text used as a format with two integers, filled in order ("%lld", "%ld",
// "%d", or positional "%1$lld").
QString localizedWithCounts(const QString& key, qint64 first, qint64 second) {
    // Group 1 is the position in forms such as "%2$lld"; it stays empty for a plain "%d".
    static const QRegularExpression placeholder(QStringLiteral(R"(%(?:([12])\$)?(?:lld|ld|d))"));
    const QString format = localized(key);
    QString out;
    qsizetype last = 0;
    int sequential = 0;
    for (auto it = placeholder.globalMatch(format); it.hasNext();) {
        const auto m = it.next();
        // Only unnumbered placeholders advance the sequence. With 1 and 4, "%d of %d" gives "1 of
        // 4" and "%2$d: %1$d" gives "4: 1".
        const int index = m.capturedLength(1) > 0 ? m.captured(1).toInt() : ++sequential;
        out += QStringView(format).mid(last, m.capturedStart() - last);
        out += QString::number(index == 1 ? first : second);
        last = m.capturedEnd();
    }
    // The text after the last placeholder; a format without placeholders comes out whole.
    out += QStringView(format).mid(last);
    return out;
}

bool readCount(const QJsonObject& values, const char* label, qint64& out) {
    return json::read(values, label, out);
}

} // namespace

EventChangeType EventChangeType::tooFewAttendeesAccepted(qint64 accepted, qint64 all) {
    EventChangeType t;
    t.kind = Kind::tooFewAttendeesAccepted;
    t.accepted = accepted;
    t.all = all;
    return t;
}

EventChangeType EventChangeType::newAttendeeAdded(qint64 count) {
    EventChangeType t;
    t.kind = Kind::newAttendeeAdded;
    t.count = count;
    return t;
}

EventChangeType EventChangeType::attendeeDeclined(qint64 count) {
    EventChangeType t;
    t.kind = Kind::attendeeDeclined;
    t.count = count;
    return t;
}

// Sets no numbers, so it suits the kinds that carry none; the others have their own factories
// above.
EventChangeType EventChangeType::of(Kind kind) {
    EventChangeType t;
    t.kind = kind;
    return t;
}

bool EventChangeType::operator==(const EventChangeType& other) const {
    if (kind != other.kind)
        return false;
    if (kind == Kind::tooFewAttendeesAccepted)
        return accepted == other.accepted && all == other.all;
    // Numbers that the kind doesn't use are left out of the comparison.
    if (carriesCount(kind))
        return count == other.count;
    return true;
}

QString EventChangeType::emoji() const {
    return QString::fromUtf16(info(kind).emoji);
}

QString EventChangeType::localizedText() const {
    const QString key = QString::fromLatin1(info(kind).key);
    if (kind == Kind::tooFewAttendeesAccepted)
        return localizedWithCounts(key, accepted, all);
    if (carriesCount(kind))
        return localizedWithCount(key, count);
    return localized(key);
}

QString EventChangeType::caseName() const {
    return QString::fromLatin1(info(kind).name);
}

bool EventSnapshot::operator==(const EventSnapshot& other) const {
    // The rest of the record is not compared: two snapshots of one event taken at the same time
    // are equal even if, say, their titles differ.
    return snapshottedAt == other.snapshottedAt && snapshot.eventIdentifier == other.snapshot.eventIdentifier;
}

QJsonValue toJson(const EventChangeType& type) {
    QJsonObject values;
    if (type.kind == Kind::tooFewAttendeesAccepted) {
        json::write(values, "accepted", type.accepted);
        json::write(values, "all", type.all);
    } else if (carriesCount(type.kind)) {
        json::write(values, "count", type.count);
    }
    // The kind is the single key and its numbers the value, as in
    // {"newAttendeeAdded":{"count":2}}. Kinds without numbers still get an empty object, which
    // reading requires.
    return QJsonObject{{type.caseName(), values}};
}

// Writes to out only once everything has been read, so a failure leaves it as it was.
bool fromJson(const QJsonValue& json, EventChangeType& out) {
    if (!json.isObject())
        return false;
    const QJsonObject o = json.toObject();
    const KindInfo* found = nullptr;
    int recognised = 0;
    // Goes on after a match in order to notice a second one. Keys that name no kind are ignored:
    // {"noAgenda":{},"x":1} reads as noAgenda, while {"noAgenda":{},"notesChanged":{}} is refused.
    for (const auto& i : kinds)
        if (o.contains(QLatin1String(i.name))) {
            found = &i;
            ++recognised;
        }
    // "Invalid number of keys found, expected one."
    if (recognised != 1)
        return false;
    const QJsonValue value = o.value(QLatin1String(found->name));
    if (!value.isObject())
        return false;
    const QJsonObject values = value.toObject();
    if (found->kind == Kind::tooFewAttendeesAccepted) {
        qint64 accepted = 0, all = 0;
        if (!readCount(values, "accepted", accepted) || !readCount(values, "all", all))
            return false;
        out = EventChangeType::tooFewAttendeesAccepted(accepted, all);
    } else if (carriesCount(found->kind)) {
        qint64 count = 0;
        if (!readCount(values, "count", count))
            return false;
        // Any counted kind other than newAttendeeAdded ends up as attendeeDeclined, so a third one
        // would need its own branch.
        out = found->kind == Kind::newAttendeeAdded ? EventChangeType::newAttendeeAdded(count)
                                                    : EventChangeType::attendeeDeclined(count);
    } else {
        out = EventChangeType::of(found->kind);
    }
    return true;
}

QJsonValue toJson(const EventUpdate& update) {
    return QJsonObject{{"type", toJson(update.type)}};
}

bool fromJson(const QJsonValue& json, EventUpdate& out) {
    const QJsonObject o = json.toObject();
    return json.isObject() && json::read(o, "type", out.type);
}

QJsonValue toJson(const EventSnapshot& snapshot) {
    QJsonObject o;
    json::write(o, "snapshot", snapshot.snapshot);
    json::write(o, "snapshottedAt", snapshot.snapshottedAt);
    return o;
}

// The fields are read straight into out, so after a failure it may hold a new snapshot with its
// old time; use it only on success.
bool fromJson(const QJsonValue& json, EventSnapshot& out) {
    const QJsonObject o = json.toObject();
    return json.isObject() && json::read(o, "snapshot", out.snapshot) &&
           json::read(o, "snapshottedAt", out.snapshottedAt);
}

std::vector<EventUpdate> constructionInsights(const CalendarEvent& record) {
    std::vector<EventUpdate> updates;
    // A named empty list lets the reference below bind to either list without copying the
    // attendees.
    const std::vector<Participant> none;
    const auto& participants = record.attendees ? *record.attendees : none;
    const auto isAccepted = [](const Participant& p) {
        return p.participantStatus == ParticipantStatus::accepted;
    };
    if (record.hasAttendees) {
        qint64 others = 0, acceptedOthers = 0;
        // The user and the organizer don't count as others, so an organizer's own acceptance can't
        // hide that nobody else has accepted.
        for (const auto& p : participants)
            if (!p.isCurrentUser && !(record.organizer && p == *record.organizer)) {
                ++others;
                acceptedOthers += isAccepted(p) ? 1 : 0;
            }
        // Unlike the count of others, this share covers everyone listed, the user and the
        // organizer included. 2 of 5 is 0.4 and gives the insight; 2 of 4 is exactly 0.5 and
        // doesn't. When no other attendee accepted, that insight takes its place, so the two never
        // appear together.
        const qint64 accepted = std::count_if(participants.begin(), participants.end(), isAccepted);
        const qint64 all = static_cast<qint64>(participants.size());
        if (acceptedOthers == 0 && others > 0)
            updates.push_back({EventChangeType::of(Kind::noOtherAttendeeAccepted)});
        else if (all > 0 && static_cast<double>(accepted) / static_cast<double>(all) < 0.5)
            updates.push_back({EventChangeType::tooFewAttendeesAccepted(accepted, all)});
        // A tentative reply counts as not responded, and so does a list without an entry for the
        // user.
        const bool replied = std::any_of(participants.begin(), participants.end(), [](const Participant& p) {
            return p.isCurrentUser && (p.participantStatus == ParticipantStatus::accepted ||
                                       p.participantStatus == ParticipantStatus::declined);
        });
        if (!replied)
            updates.push_back({EventChangeType::of(Kind::eventNotRespondedYet)});
    }
    if (!record.hasNotes)
        updates.push_back({EventChangeType::of(Kind::noAgenda)});
    return updates;
}

// Gives, for example, "[tooFewAttendeesAccepted(accepted: 1, all: 4), noAgenda]", and "[]" for an
// empty list.
QString describe(const std::vector<EventUpdate>& updates) {
    QStringList parts;
    for (const auto& u : updates) {
        QString part = u.type.caseName();
        if (u.type.kind == Kind::tooFewAttendeesAccepted)
            part += QStringLiteral("(accepted: %1, all: %2)").arg(u.type.accepted).arg(u.type.all);
        else if (carriesCount(u.type.kind))
            part += QStringLiteral("(count: %1)").arg(u.type.count);
        parts << part;
    }
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace kavri
