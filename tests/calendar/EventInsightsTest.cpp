/*
 * Checks the hints an event gives about itself and about what changed since an earlier snapshot,
 * along with their texts and JSON form. Some hints come from the event alone, such as no agenda or
 * too few acceptances. Others come from comparing it with an older record, and the combined list
 * puts the first group before the second. Lists are compared in order, so the order of hints is
 * part of what is tested. The last tests cover decoding, which refuses incomplete or ambiguous
 * input, and the equality of snapshots.
 */
#include "fakes/EventTestKit.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace kavri;
using namespace kavri::test;
using S = ParticipantStatus;
using K = EventChangeType::Kind;

namespace {

// Wraps bare change types into the update records that the event returns, so the tables can list
// just the types.
std::vector<EventUpdate> updates(std::initializer_list<EventChangeType> types) {
    std::vector<EventUpdate> out;
    for (const auto& t : types)
        out.push_back({t});
    return out;
}

const EventChangeType noAgenda = EventChangeType::of(K::noAgenda);
const EventChangeType notResponded = EventChangeType::of(K::eventNotRespondedYet);
const EventChangeType noOtherAccepted = EventChangeType::of(K::noOtherAttendeeAccepted);

// The last argument marks the entry as the current user's own, which is how the event finds the
// user's reply among the attendees.
Participant me(std::optional<S> status) {
    return person("Ada", status, true);
}

} // namespace

TEST(EventInsights, ConstructionInsights) {
    EventWorld world;
    // Notes are added where the agenda is not the point, because a record without them would also
    // yield the no-agenda hint.
    const auto notes = [](CalendarEvent e) { return withNotes(e, "Agenda"); };
    // The user's own entry counts in both numbers. With the user declined, one accepted and one
    // pending, the hint says 1 of 3, while 2 of 4 is enough to stay silent. A declined reply is
    // still a reply, but a tentative one is not, and neither is having no entry at all. When
    // nobody except the user has accepted, the separate no-other-acceptance hint appears in place
    // of the count.
    struct Case {
        const char* what;
        CalendarEvent record;
        std::vector<EventUpdate> expected;
    } cases[] = {
        {"no other acceptance",
         notes(withAttendees(eventRecord(), {me(S::accepted), person("A", S::pending)})),
         updates({noOtherAccepted})},
        {"only user and organizer",
         withAttendees(eventRecord(), {me(S::accepted), person("O", S::accepted)}, person("O", S::accepted)),
         updates({noAgenda})},
        {"1 of 4 accepted, no entry for the user",
         notes(withAttendees(eventRecord(), {person("A", S::accepted), person("B", S::pending),
                                             person("C", S::pending), person("D", S::declined)})),
         updates({EventChangeType::tooFewAttendeesAccepted(1, 4), notResponded})},
        {"2 of 4 is enough",
         notes(withAttendees(eventRecord(), {me(S::accepted), person("A", S::accepted),
                                             person("B", S::pending), person("C", S::pending)})),
         {}},
        {"1 of 3",
         notes(withAttendees(eventRecord(),
                             {me(S::declined), person("A", S::accepted), person("B", S::pending)})),
         updates({EventChangeType::tooFewAttendeesAccepted(1, 3)})},
        {"tentative is no reply",
         notes(withAttendees(eventRecord(), {me(S::tentative), person("A", S::accepted)})),
         updates({notResponded})},
        {"no attendees listed", notes(withAttendees(eventRecord(), {})), updates({notResponded})},
        {"attendees without the flag", withAttendees(eventRecord(), {me(std::nullopt)}), updates({noAgenda})},
        {"empty notes are notes", withNotes(eventRecord(), ""), {}},
    };
    // This is the row "attendees without the flag", addressed by position, so a row inserted above
    // it would shift the index. With the flag off the listed attendees are ignored, and no hint
    // about a reply appears even though the user's status is empty.
    cases[7].record.hasAttendees = false;
    for (const auto& c : cases)
        EXPECT_EQ(world.make(c.record)->updates(), c.expected) << c.what;
}

TEST(EventInsights, SnapshotComparison) {
    EventWorld world;
    // Builds the user plus the given number of others, of whom the first few have declined. The
    // notes are the same by default, so two such records differ only in what a row changes.
    const auto attendees = [](int others, int declined) {
        std::vector<Participant> list{me(S::accepted)};
        for (int i = 0; i < others; ++i)
            list.push_back(
                person(QString("P%1").arg(i), i < declined ? std::optional(S::declined) : S::accepted));
        return withNotes(withAttendees(eventRecord(), list), "Agenda");
    };
    // Notes are compared only up to this separator. Text that differs after it, such as "old
    // footer" against "new footer", is no change.
    const QString separator =
        "\n-::~:~::~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~::~:~::-\n";
    // Only growth is reported, as the difference in counts: 5 others against 3 gives 2 added, and
    // 3 declines against 1 gives 2 declined. Fewer attendees or fewer declines give nothing. In
    // the last row 4 others with 2 declines stand against 3 with 1, so both counts are 1, and the
    // notes change follows them.
    struct Case {
        const char* what;
        CalendarEvent now, before;
        std::vector<EventUpdate> expected;
    } cases[] = {
        {"two attendees added", attendees(5, 0), attendees(3, 0),
         updates({EventChangeType::newAttendeeAdded(2)})},
        {"attendees removed", attendees(2, 0), attendees(3, 0), {}},
        {"two more declines", attendees(3, 3), attendees(3, 1),
         updates({EventChangeType::attendeeDeclined(2)})},
        {"fewer declines", attendees(3, 1), attendees(3, 3), {}},
        {"notes changed", withNotes(attendees(3, 0), "New agenda"), attendees(3, 0),
         updates({EventChangeType::of(K::notesChanged)})},
        {"change inside the footer",
         withNotes(attendees(3, 0), "Agenda" + separator + "new footer"),
         withNotes(attendees(3, 0), "Agenda" + separator + "old footer"),
         {}},
        {"notes removed",
         [&] {
             // Both the flag and the text are cleared here, and going from notes to none counts as
             // a change of notes.
             auto e = attendees(3, 0);
             e.hasNotes = false;
             e.notes.reset();
             return e;
         }(),
         attendees(3, 0), updates({EventChangeType::of(K::notesChanged)})},
        {"title and time do not count",
         withTimes(attendees(3, 0), world.at(0), world.at(60)),
         attendees(3, 0),
         {}},
        {"all three in order", withNotes(attendees(4, 2), "x"), attendees(3, 1),
         updates({EventChangeType::newAttendeeAdded(1), EventChangeType::attendeeDeclined(1),
                  EventChangeType::of(K::notesChanged)})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(world.make(c.now)->snapshotUpdates(c.before), c.expected) << c.what;

    auto own = attendees(1, 0);
    // Only the flag is cleared, and the text "Agenda" stays in the record. The flag alone is
    // enough for both the no-agenda hint and the notes change.
    own.hasNotes = false;
    const auto all = world.make(own)->allUpdates(attendees(0, 0));
    EXPECT_EQ(
        all, updates({noAgenda, EventChangeType::newAttendeeAdded(1), EventChangeType::of(K::notesChanged)}));

    // A snapshot whose dates do not parse reports on every comparison.
    auto broken = attendees(3, 0);
    broken.startDate = "yesterday";
    // The event itself has readable dates, so both reports stem from the snapshot. The two
    // identical calls show that a repeated comparison is not silenced.
    const auto event = world.make(attendees(3, 0));
    event->snapshotUpdates(broken);
    event->snapshotUpdates(broken);
    EXPECT_EQ(world.errors->reports.size(), 2u);
}

TEST(EventInsights, EmojiAndTexts) {
    EXPECT_EQ(EventChangeType::tooFewAttendeesAccepted(1, 4).emoji(), QString::fromUtf8("\u2611\uFE0F"));
    EXPECT_EQ(EventChangeType::of(K::notesChanged).emoji(), QString::fromUtf8("\U0001F4DD"));
    EXPECT_EQ(EventChangeType::of(K::noAgenda).emoji(), QString::fromUtf8("\U0001F5D2\uFE0F"));
    EXPECT_EQ(EventChangeType::tooFewAttendeesAccepted(1, 4).localizedText(),
              "Only 1 of 4 attendees have accepted");
    EXPECT_EQ(EventChangeType::attendeeDeclined(2).localizedText(), "2 more attendees declined");
    EXPECT_EQ(EventChangeType::of(K::eventRescheduled).localizedText(), "A new time was proposed");
    // The numbers belong to a type's identity, so the same kind with another count is a different
    // change. The next check shows the reverse, with equal counts but different kinds.
    EXPECT_NE(EventChangeType::newAttendeeAdded(1), EventChangeType::newAttendeeAdded(2));
    EXPECT_NE(EventChangeType::newAttendeeAdded(1), EventChangeType::attendeeDeclined(1));
}

TEST(EventInsights, JsonForm) {
    // Turns the success flag into an optional, so that a table row can express refused input as
    // nullopt.
    const auto decode = [](const char* text) {
        EventUpdate update;
        const bool ok = fromJson(QJsonDocument::fromJson(text).object(), update);
        return ok ? std::optional(update) : std::nullopt;
    };
    // Exactly one known kind must be present. Unknown kinds beside it are skipped, but two known
    // ones, or none, are refused. The value under the kind must be an object, and its counts must
    // be there and be whole numbers, so 1.5 is refused. Extra fields inside it do no harm.
    struct Case {
        const char* json;
        std::optional<EventChangeType> type;
    } cases[] = {
        {R"({"type": {"noAgenda": {}}})", noAgenda},
        {R"({"type": {"noAgenda": {"ignored": 1}, "unknownKind": {}}})", noAgenda},
        {R"({"type": {"attendeeDeclined": {"count": 2}}})", EventChangeType::attendeeDeclined(2)},
        {R"({"type": {"tooFewAttendeesAccepted": {"accepted": 1, "all": 4}}})",
         EventChangeType::tooFewAttendeesAccepted(1, 4)},
        {R"({"type": {"noAgenda": {}, "notesChanged": {}}})", std::nullopt},
        {R"({"type": {"other": {}}})", std::nullopt},
        {R"({"type": {"newAttendeeAdded": {}}})", std::nullopt},
        {R"({"type": {"newAttendeeAdded": {"count": 1.5}}})", std::nullopt},
        {R"({"type": {"noAgenda": true}})", std::nullopt},
        {R"({})", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto decoded = decode(c.json);
        EXPECT_EQ(decoded.has_value(), c.type.has_value()) << c.json;
        // The check above does not stop the test, so this guard keeps a mismatch from reading an
        // empty optional.
        if (decoded && c.type) {
            EXPECT_EQ(decoded->type, *c.type) << c.json;
        }
    }
    // These three cover the different payloads: two numbers, one number and none.
    for (const auto& kind :
         {EventChangeType::tooFewAttendeesAccepted(3, 7), EventChangeType::newAttendeeAdded(1),
          EventChangeType::of(K::lastMeetingOfEvent)}) {
        const QJsonValue written = toJson(EventUpdate{kind});
        EventUpdate again;
        ASSERT_TRUE(fromJson(written, again));
        EXPECT_EQ(again.type, kind);
    }
    // The exact text is fixed here because a round trip alone would still pass if writer and
    // reader changed their key names together.
    EXPECT_EQ(QJsonDocument(toJson(EventUpdate{EventChangeType::attendeeDeclined(2)}).toObject())
                  .toJson(QJsonDocument::Compact),
              R"({"type":{"attendeeDeclined":{"count":2}}})");
}

TEST(EventInsights, SnapshotsDecodeStrictlyAndCompareByIdentityAndTime) {
    EventSnapshot a{eventRecord("e1"), "2024-03-04T10:00:00.000Z"};
    EventSnapshot b = a;
    b.snapshot.title = "Other title";
    // Equality looks at which event was captured and when, not at its contents, so a changed title
    // makes no difference. Code that needs to notice changed contents cannot rely on this
    // operator.
    EXPECT_EQ(a, b);
    b.snapshottedAt = "2024-03-04T11:00:00.000Z";
    EXPECT_NE(a, b);

    EventSnapshot decoded;
    ASSERT_TRUE(fromJson(toJson(a), decoded));
    // Since equality ignores the title, it is checked separately to show that the event's contents
    // survived the round trip.
    EXPECT_EQ(decoded.snapshot.title, "Planning");
    QJsonObject missing = toJson(a).toObject();
    missing.remove("snapshottedAt");
    EXPECT_FALSE(fromJson(missing, decoded));
    QJsonObject badEvent = toJson(a).toObject();
    // The inner object lacks nearly everything an event needs, and its failure to decode makes the
    // whole snapshot fail.
    badEvent["snapshot"] = QJsonObject{{"title", "x"}};
    EXPECT_FALSE(fromJson(badEvent, decoded));
}
