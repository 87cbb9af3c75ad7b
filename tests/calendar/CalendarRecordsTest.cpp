/*
 * Decodes calendar events, participants and accounts from JSON, writes them back and checks which
 * departures from the expected shape are refused. The decoders are strict: a missing required key,
 * a wrong type or an unknown reply fails the whole response, not just the record that holds it.
 * Absent optionals stay absent in both directions, and equality and hashing keep them apart from
 * empty values. Most cases start from one valid record and change a single thing, so a failure
 * points at that change.
 */
#include "calendar/CalendarAccount.h"
#include "calendar/CalendarEvent.h"
#include "calendar/Participant.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <gtest/gtest.h>

using namespace kavri;

namespace {

// Text that is not valid JSON gives an empty object, so a slip in a literal shows up as missing
// keys and not as a parse error.
QJsonObject parse(const QByteArray& text) {
    return QJsonDocument::fromJson(text).object();
}

// Besides the plain fields it holds the awkward ones on purpose: notes that are null although
// hasNotes is true, a key the record does not know, an attendee without a reply and an organizer
// whose reply is null.
const char* const validEvent = R"({
  "calendarInformation": {"source": {"provider": "GOOGLE", "providerAccountId": "ada@example.com",
                                     "kavriCalendarAccountId": "acc-1"},
                          "providerCalendarId": "primary", "kavriCalendarSubscriptionId": "sub-1",
                          "cgColor": "#4285F4"},
  "calendarItemExternalIdentifier": "ext-1", "calendarItemIdentifier": "item-1",
  "creationDate": "2024-03-01T08:00:00.000Z", "eventStatus": "confirmed", "title": "Planning",
  "hasNotes": true, "notes": null, "hasAttendees": true, "eventIdentifier": "e1", "isAllDay": false,
  "occurrenceDate": "2024-03-05T10:00:00.000Z", "unknownKey": 42,
  "attendees": [{"isCurrentUser": true, "name": "Ada", "participantStatus": "accepted"},
                {"isCurrentUser": false, "name": "Grace"}],
  "organizer": {"isCurrentUser": false, "name": "Grace", "participantStatus": null},
  "startDate": "2024-03-05T10:00:00.000Z", "endDate": "2024-03-05T11:00:00.000Z"
})";

// The events response around one event, changed by `change`.
template <class F> bool decodesWith(F change) {
    // The changed event stands second, behind an untouched one, so a false result means that one
    // bad event took the good one down with it.
    QJsonObject event = parse(validEvent);
    change(event);
    EventsResponse response;
    return fromJson(QJsonObject{{"calendarItems", QJsonArray{parse(validEvent), event}}}, response);
}

} // namespace

TEST(CalendarEventRecords, DecodeAndEncodeKeepEveryCarriedField) {
    CalendarEvent e;
    ASSERT_TRUE(fromJson(parse(validEvent), e));
    EXPECT_FALSE(e.notes.has_value()); // hasNotes true, notes null
    EXPECT_FALSE(e.location.has_value());
    ASSERT_TRUE(e.attendees.has_value());
    EXPECT_EQ(e.attendees->at(1).participantStatus, std::nullopt);
    EXPECT_EQ(e.calendarInformation.source.providerAccountId, "ada@example.com");

    const QJsonObject written = toJson(e).toObject();
    EXPECT_FALSE(written.contains("notes")); // absent optionals write no key, no null
    EXPECT_FALSE(written.contains("location"));
    EXPECT_FALSE(written.contains("unknownKey"));
    EXPECT_FALSE(written["organizer"].toObject().contains("participantStatus"));
    // These are compared with the source text because the round trip below cannot notice a field
    // that toJson leaves out: it would be missing on both sides.
    for (const char* key :
         {"creationDate", "occurrenceDate", "calendarItemExternalIdentifier", "eventStatus"})
        EXPECT_EQ(written[key], parse(validEvent)[key]) << key;
    CalendarEvent again;
    ASSERT_TRUE(fromJson(written, again));
    EXPECT_EQ(toJson(again), toJson(e));
}

TEST(CalendarEventRecords, OneBadEventFailsTheWholeResponse) {
    // The unchanged event must decode first, or the refusals below would prove nothing about their
    // changes.
    EXPECT_TRUE(decodesWith([](QJsonObject&) {}));
    EXPECT_TRUE(decodesWith([](QJsonObject& e) { e.remove("attendees"); }));
    EXPECT_TRUE(decodesWith([](QJsonObject& e) { e["url"] = QJsonValue::Null; }));

    EXPECT_FALSE(decodesWith([](QJsonObject& e) { e.remove("startDate"); }));
    // The text "false" is not taken for a boolean.
    EXPECT_FALSE(decodesWith([](QJsonObject& e) { e["isAllDay"] = "false"; }));
    EXPECT_FALSE(decodesWith([](QJsonObject& e) { e["title"] = QJsonValue::Null; }));
    EXPECT_FALSE(decodesWith([](QJsonObject& e) {
        e["attendees"] =
            QJsonArray{QJsonObject{{"isCurrentUser", false}, {"name", "Bo"}, {"participantStatus", "maybe"}}};
    }));
    EXPECT_FALSE(decodesWith([](QJsonObject& e) {
        // toObject returns a copy, so the shortened object has to be put back into the event.
        QJsonObject calendar = e["calendarInformation"].toObject();
        calendar.remove("cgColor");
        e["calendarInformation"] = calendar;
    }));

    EventsResponse response;
    // An empty list is a valid answer, while a response without the calendarItems key is not.
    EXPECT_TRUE(fromJson(QJsonObject{{"calendarItems", QJsonArray{}}}, response));
    EXPECT_TRUE(response.calendarItems.empty());
    EXPECT_FALSE(fromJson(QJsonObject{}, response));
}

// Replies are matched with their case, so "Accepted" fails where "accepted" would pass, and a
// missing reply is allowed but a missing name is not.
TEST(Participant, DecodesStrictlyAndRanksReplies) {
    struct Case {
        const char* json;
        bool decodes;
    } cases[] = {
        {R"({"isCurrentUser": false, "name": "Bo"})", true},
        {R"({"isCurrentUser": false, "name": "Bo", "participantStatus": "tentative"})", true},
        {R"({"isCurrentUser": false, "name": "Bo", "participantStatus": "Accepted"})", false},
        {R"({"isCurrentUser": false, "name": "Bo", "participantStatus": "maybe"})", false},
        {R"({"isCurrentUser": false})", false},
        {R"({"isCurrentUser": "true", "name": "Bo"})", false},
    };
    for (const auto& c : cases) {
        Participant p;
        EXPECT_EQ(fromJson(parse(c.json), p), c.decodes) << c.json;
    }
    Participant withoutStatus;
    ASSERT_TRUE(fromJson(parse(R"({"isCurrentUser": false, "name": "Bo"})"), withoutStatus));
    EXPECT_FALSE(toJson(withoutStatus).toObject().contains("participantStatus"));
    // No reply is a state of its own and not equal to pending.
    EXPECT_NE(withoutStatus, (Participant{false, "Bo", ParticipantStatus::pending}));

    using S = ParticipantStatus;
    // Together these fix the whole order: accepted, tentative, pending level with unknown,
    // declined, and last those without a reply.
    EXPECT_EQ(participationRank(S::pending), participationRank(S::unknown));
    EXPECT_LT(participationRank(S::accepted), participationRank(S::tentative));
    EXPECT_LT(participationRank(S::tentative), participationRank(S::pending));
    EXPECT_LT(participationRank(S::unknown), participationRank(S::declined));
    EXPECT_LT(participationRank(S::declined), participationRank(std::nullopt));
    EXPECT_EQ(simplifiedTitle(S::tentative), "Maybe");
}

TEST(CalendarAccounts, OneBadCalendarFailsTheResponse) {
    const QByteArray calendar = R"({"providerCalendarId": "primary", "cgColor": "#fff", "color": "#ffffff",
        "isSubscribed": true, "timeZone": {"identifier": "Europe/Paris"}, "title": "Work",
        "kavriCalendarSubscriptionId": "sub-1", "allowsContentModifications": true})";
    // Builds a response with one account and one calendar, letting the caller alter either before
    // they are joined.
    const auto response =
        [&](const std::function<void(QJsonObject & account, QJsonObject & calendar)>& change) {
            QJsonObject c = parse(calendar);
            QJsonObject account{{"kavriCalendarAccountId", "acc-1"},
                                {"provider", "OUTLOOK"},
                                {"providerAccountId", "ada@example.com"},
                                {"isAccessible", true}};
            change(account, c);
            // The calendar goes in after the change because a JSON array holds a copy, and only if
            // the change has not set a list itself, as the case with an empty list does.
            if (!account.contains("calendars"))
                account["calendars"] = QJsonArray{c};
            return QJsonObject{{"accounts", QJsonArray{account}}};
        };
    CalendarResponse r;
    ASSERT_TRUE(fromJson(response([](auto&, auto&) {}), r));
    EXPECT_EQ(r.accounts[0].provider, "OUTLOOK");
    EXPECT_EQ(r.accounts[0].calendars[0].timeZone.identifier, "Europe/Paris");
    EXPECT_TRUE(fromJson(response([](auto&, auto& c) { c["timeZone"] = QJsonObject{}; }), r));
    // The same response object is decoded into again and again, so this also shows that
    // "Europe/Paris" from the first decoding does not linger.
    EXPECT_EQ(r.accounts[0].calendars[0].timeZone.identifier, std::nullopt);
    EXPECT_TRUE(fromJson(response([](auto&, auto& c) { c.remove("kavriCalendarSubscriptionId"); }), r));
    EXPECT_EQ(r.accounts[0].calendars[0].kavriCalendarSubscriptionId, std::nullopt);
    EXPECT_TRUE(fromJson(response([](auto& a, auto&) { a["calendars"] = QJsonArray{}; }), r));
    EXPECT_TRUE(fromJson(QJsonObject{{"accounts", QJsonArray{}}}, r));

    // The timeZone object is required even though the identifier inside it may be missing; null
    // does not stand in for an empty object.
    EXPECT_FALSE(fromJson(response([](auto&, auto& c) { c.remove("timeZone"); }), r));
    EXPECT_FALSE(fromJson(response([](auto&, auto& c) { c["timeZone"] = QJsonValue::Null; }), r));
    EXPECT_FALSE(fromJson(response([](auto&, auto& c) { c["allowsContentModifications"] = "yes"; }), r));
    EXPECT_FALSE(fromJson(response([](auto& a, auto&) { a.remove("isAccessible"); }), r));
}

TEST(CalendarAccounts, EqualityAndHashFollowEveryFieldAndTheCalendarOrder) {
    GCalendar work{"w", "#fff", "#ffffff", true, {"Europe/Paris"}, "Work", "sub-w", std::nullopt};
    GCalendar home{"h", "#000", "#000000", false, {}, "Home", std::nullopt, false};
    CalendarAccount a{"acc", "GOOGLE", "ada@example.com", true, {work, home}};
    CalendarAccount swapped = a;
    // Same calendars, other order: the accounts must count as different.
    std::swap(swapped.calendars[0], swapped.calendars[1]);
    EXPECT_NE(a, swapped);

    CalendarResponse original{{a}};
    CalendarResponse decoded;
    ASSERT_TRUE(fromJson(toJson(original), decoded));
    EXPECT_EQ(decoded, original);
    // Equal values need equal hashes, or a QSet would keep both.
    EXPECT_EQ(qHash(decoded), qHash(original));
    EXPECT_FALSE(toJson(work).toObject().contains("allowsContentModifications"));

    // An absent optional and an empty one must not collide with a shifted neighbour.
    GCalendar withId = home, withoutId = home;
    // The optional now holds an empty string, which is not the same as holding nothing.
    withId.kavriCalendarSubscriptionId = QString();
    EXPECT_NE(withId, withoutId);
    EXPECT_NE(qHash(withId), qHash(withoutId));
    // The repeated account collapses and the reordered one stays, which leaves 2. The extra
    // parentheses keep the macro from splitting its argument at the commas in the braces.
    EXPECT_EQ((QSet<CalendarAccount>{a, a, swapped}.size()), 2);
}
