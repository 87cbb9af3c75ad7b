// The summary and mood records, and their requests against the local back-end.

#include "ReviewBackendKit.h"

#include <set>

using namespace kavri;
using namespace kavri::test;
using namespace std::chrono_literals;

namespace {

// Text that is not a JSON object is decoded as an empty object, so it is refused through its
// missing fields. The record starts value-initialised, which leaves fields the decoder does not
// touch empty.
template <class T> std::optional<T> decoded(const char* text) {
    T out{};
    if (!fromJson(QJsonValue(QJsonDocument::fromJson(text).object()), out))
        return std::nullopt;
    return out;
}

TEST(SummaryRecords, DecodeRules) {
    // The valid part shared by several bodies. One description is absent and the other null, and
    // both must be accepted.
    const char* totals =
        R"("focusTime": {"totalDuration": 50}, "meetingTime": {"description": null, "totalDuration": 90})";
    struct Case {
        const char* why;
        QString body;
        bool decodes;
        std::optional<double> score;
    };
    // The extra text brings its own leading comma, so an empty string still leaves valid JSON.
    const auto daily = [&](const char* rest) {
        return QStringLiteral(R"({"day": "2026-03-10", "providerCalendarId": "c", %1%2})").arg(totals, rest);
    };
    // Totals are minutes, and sixty times a total must fit a signed 64-bit count of seconds.
    // 200000000000000000 gives 1.2e19, well above the limit of about 9.22e18. The value ending in
    // .00 is subtler: as a double it becomes 153722867280912928, whose exact product,
    // 9223372036854775680, is below 2^63, but the nearest double to that product is 2^63 itself,
    // so a range check done after rounding must still refuse it.
    const std::vector<Case> cases{
        {"no score", daily(""), true, std::nullopt},
        {"null score", daily(R"(, "dailyScore": null)"), true, std::nullopt},
        {"a score of 0 is a score", daily(R"(, "dailyScore": 0)"), true, 0.0},
        {"day under another key",
         QStringLiteral(R"({"startOfTheDay": "2026-03-10", "providerCalendarId": "c", %1})").arg(totals),
         false, std::nullopt},
        {"total missing",
         R"({"day": "d", "providerCalendarId": "c", "focusTime": {}, "meetingTime": {"totalDuration": 1}})",
         false, std::nullopt},
        {"a negative total",
         R"({"day": "d", "providerCalendarId": "c", "focusTime": {"totalDuration": -5}, "meetingTime": {"totalDuration": 1}})",
         false, std::nullopt},
        {"a total whose seconds overflow",
         R"({"day": "d", "providerCalendarId": "c", "focusTime": {"totalDuration": 200000000000000000}, "meetingTime": {"totalDuration": 1}})",
         false, std::nullopt},
        {"a total whose seconds a double rounds past the range",
         R"({"day": "d", "providerCalendarId": "c", "focusTime": {"totalDuration": 153722867280912931.00}, "meetingTime": {"totalDuration": 1}})",
         false, std::nullopt},
        {"total not whole",
         R"({"day": "d", "providerCalendarId": "c", "focusTime": {"totalDuration": 1.5}, "meetingTime": {"totalDuration": 1}})",
         false, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto d = decoded<DailySummaryResponse>(c.body.toUtf8().constData());
        ASSERT_EQ(d.has_value(), c.decodes) << c.why;
        if (d) {
            // Compares optionals, so a score of 0 and a missing score are told apart.
            EXPECT_EQ(d->dailyScore, c.score) << c.why;
        }
    }
    // The key is startOfWeek, although the record's field is startOfTheWeek; the daily record
    // likewise reads its startOfTheDay from day.
    const auto weekly = decoded<WeeklySummaryResponse>(
        R"({"startOfWeek": "2026-03-09", "providerCalendarId": "c", "dailyScore": 3,
            "focusTime": {"totalDuration": 5}, "meetingTime": {"totalDuration": 6}})");
    ASSERT_TRUE(weekly) << "a score in the weekly body is ignored";
    EXPECT_EQ(weekly->meetingTime.totalDuration, 6);
}

TEST(MoodRecords, EncodingAndTheirOwnDecoding) {
    // A missing optional leaves its key out, while a null QString that is present is written as an
    // empty string. That keeps "no reflection given" apart from "reflection left empty".
    EXPECT_EQ(toJson(TrackMoodRequest{std::nullopt, "2026-03-10", QString(), std::nullopt}).toObject(),
              (QJsonObject{{"day", "2026-03-10"}, {"reflection", ""}}));
    // The same choice travels as two different numbers: a neutral mood is sent as mood 0 and
    // selectedMood 2, so the two fields cannot be swapped.
    for (const auto& [mood, score] : {std::pair{Mood::bad, -1}, {Mood::neutral, 0}, {Mood::good, 1}}) {
        const auto o = toJson(TrackMoodRequest{moodScore(mood), "d", std::nullopt, mood}).toObject();
        EXPECT_EQ(o.value("mood").toInt(), score);
        EXPECT_EQ(o.value("selectedMood").toInt(), toRaw(mood));
    }
    struct Case {
        const char* body;
        std::optional<Mood> mood;
        std::optional<QString> reflection;
    };
    // The selected mood is worked out from the score, as the body with -1 and no selectedMood
    // shows. A score that is a string or outside -1 to 1 is dropped, and so is a reflection of the
    // wrong type, without refusing the rest of the record. The largest and smallest 32-bit values
    // check that the conversion holds at both ends.
    const std::vector<Case> cases{
        {R"({"day": "d", "mood": 1, "selectedMood": 1})", Mood::good, std::nullopt},
        {R"({"day": "d", "mood": 2, "reflection": "x"})", std::nullopt, QString("x")},
        {R"({"day": "d", "mood": "1", "reflection": null})", std::nullopt, std::nullopt},
        {R"({"day": "d", "mood": -1, "reflection": 4})", Mood::bad, std::nullopt},
        {R"({"day": "d", "mood": 2147483647})", std::nullopt, std::nullopt},
        {R"({"day": "d", "mood": -2147483648})", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto d = decoded<TrackMoodRequest>(c.body);
        ASSERT_TRUE(d) << c.body;
        EXPECT_EQ(d->selectedMood, c.mood) << c.body;
        // Score and selected mood are present together or absent together; a score of 2 must not
        // survive without a mood.
        EXPECT_EQ(d->mood.has_value(), c.mood.has_value()) << c.body;
        EXPECT_EQ(d->reflection, c.reflection) << c.body;
    }
    // Unlike the mood and the reflection, the day is required.
    EXPECT_FALSE(decoded<TrackMoodRequest>(R"({"mood": 1})"));
}

TEST_F(ReviewBackendTest, SummariesCarryTheFixtureFiguresAndTheDaysMeetings) {
    // One reading of the time serves both the fixture, whose day is given relative to it, and the
    // date expected below.
    const QDateTime start = QDateTime::currentDateTimeUtc();
    const auto error = backend.review().loadFixture(
        QJsonDocument::fromJson(
            R"({"review": {"figures": [{"day": "+0d", "meetingMinutes": 45, "focusMinutes": 50,
            "dailyScore": 72.5}]}})")
            .object(),
        start);
    ASSERT_FALSE(error) << *error;
    // With no events in the calendar, the 45 meeting minutes have to come from the fixture.
    backend.calendar().setEvents({});
    const auto daily = await(summaries->dailySummary());
    ASSERT_EQ(daily.values.size(), 1u);
    EXPECT_EQ(daily.values[0].meetingTime.totalDuration, 45);
    EXPECT_EQ(daily.values[0].focusTime.totalDuration, 50);
    EXPECT_EQ(daily.values[0].dailyScore, 72.5);
    EXPECT_EQ(daily.values[0].startOfTheDay, start.date().toString("yyyy-MM-dd"));
    const auto weekly = await(summaries->weeklySummary());
    ASSERT_EQ(weekly.values.size(), 1u);
    // Other days of the week may add their own figures, so today's 50 minutes are only a lower
    // bound.
    EXPECT_GE(weekly.values[0].focusTime.totalDuration, 50);
    // Day 1 is Monday. A string that does not parse gives an invalid date whose day of the week is
    // 0, so this checks the format as well.
    EXPECT_EQ(QDate::fromString(weekly.values[0].startOfTheWeek, "yyyy-MM-dd").dayOfWeek(), 1);

    const auto sent = backend.requests().all();
    // SetUp emptied the log, so exactly these two calls are in it, in the order made. The
    // assertion also guards the indexing below.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].method + " " + sent[0].target, "GET /me/stats/daily-summary");
    EXPECT_EQ(sent[1].method + " " + sent[1].target, "GET /me/stats/weekly-summary");
}

TEST_F(ReviewBackendTest, MoodIsStoredAsSentAndReadBack) {
    ASSERT_TRUE(await(moods->dailyMood({0, "2026-03-10", QString("Calm."), Mood::neutral})).finished);
    // The whole object is compared, so an extra field in the body fails as surely as a missing
    // one.
    EXPECT_EQ(
        object(backend.requests().all().back().body),
        (QJsonObject{{"day", "2026-03-10"}, {"mood", 0}, {"selectedMood", 2}, {"reflection", "Calm."}}));
    // A day can be sent without a mood: both mood keys stay out and the empty reflection is still
    // sent.
    ASSERT_TRUE(await(moods->dailyMood({std::nullopt, "2026-03-11", QString(), std::nullopt})).finished);
    EXPECT_EQ(object(backend.requests().all().back().body),
              (QJsonObject{{"day", "2026-03-11"}, {"reflection", ""}}));

    const auto back = await(moods->fetchDayMood("2026-03-10"));
    ASSERT_EQ(back.values.size(), 1u);
    EXPECT_EQ(back.values[0].selectedMood, Mood::neutral);
    EXPECT_EQ(backend.requests().all().back().target, "/me/daily-mood?day=2026-03-10");
    // A day with nothing stored is an ordinary answer, one record with empty fields, and not an
    // error or an empty stream.
    const auto none = await(moods->fetchDayMood("2020-01-01"));
    ASSERT_EQ(none.values.size(), 1u);
    EXPECT_FALSE(none.values[0].selectedMood);
    EXPECT_FALSE(none.values[0].reflection);
}

TEST_F(ReviewBackendTest, HistoryHoldsEveryKindOfDay) {
    int moodOnly = 0, textOnly = 0, both = 0;
    std::set<int> moodsSeen;
    for (const auto& [day, entry] : backend.review().entries()) {
        const bool text = !entry.value("reflection").toString().isEmpty();
        // Tests for the key and not the value, because a neutral mood is 0 and a missing key would
        // read as 0 too.
        const bool mood = entry.contains("mood");
        if (mood)
            moodsSeen.insert(entry.value("mood").toInt());
        // The conditions exclude one another, so a day raises one counter at most, and a day with
        // neither mood nor text raises none.
        moodOnly += mood && !text;
        textOnly += text && !mood;
        both += mood && text;
    }
    EXPECT_GT(moodOnly, 0);
    EXPECT_GT(textOnly, 0);
    EXPECT_GT(both, 0);
    EXPECT_EQ(moodsSeen, (std::set<int>{-1, 0, 1}));
    EXPECT_LT(backend.review().entries().size(), 40u) << "some working days are skipped";
}

TEST_F(ReviewBackendTest, FaultsFailTheRequests) {
    struct Case {
        const char* why;
        std::function<void()> arrange;
    };
    // Each fault is meant for one request to the mood path. The last reply has status 200 and
    // valid JSON, so it must fail in decoding, for want of the day.
    const std::vector<Case> cases{
        {"5xx", [this] { backend.respondNext(1, 503, "", "/me/daily-mood"); }},
        {"malformed body", [this] { backend.malformNext(1, "/me/daily-mood"); }},
        {"status outside the accepted set", [this] { backend.respondNext(1, 302, "{}", "/me/daily-mood"); }},
        {"reply without day", [this] { backend.respondNext(1, 200, R"({"mood": 1})", "/me/daily-mood"); }},
    };
    for (const auto& c : cases) {
        // Arranged just before its own request, so that faults do not queue up and reach the wrong
        // case.
        c.arrange();
        const auto outcome = await(moods->fetchDayMood("2026-03-10"));
        EXPECT_TRUE(outcome.error) << c.why;
        EXPECT_TRUE(outcome.values.empty()) << c.why;
    }
    // Four cases make four requests, so no failure, not even the 503, led to a second attempt.
    EXPECT_EQ(backend.requests().forPath("/me/daily-mood").size(), 4u);
}

} // namespace
