// A fixture's working hours: today's intervals relative to the start, through the profile.

#include "local-backend/WorkingHoursFixture.h"
#include "local-backend/LocalBackend.h"

#include <httplib.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace kavri::backend;

namespace {

// Text that does not parse to an object gives an empty one, which the loader would see as a
// fixture without a section.
QJsonObject fixture(const char* text) {
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

TEST(WorkingHoursFixture, TodayGetsTheRelativeIntervalsAndTheProfileServesThem) {
    LocalBackend backend;
    ASSERT_GT(backend.start(), 0);
    // Tuesday 15:00 in Stockholm (14:00 UTC).
    const QDateTime anchor(QDate(2026, 3, 10), QTime(14, 0), QTimeZone::utc());
    // Offsets count from the anchor in the fixture's zone: 15:00 - 6h = 9:00 and 15:00 + 2m =
    // 15:02. The result holds an error, so no value means loaded.
    ASSERT_FALSE(loadWorkingHoursFixture(
        backend.state(),
        fixture(R"({"timeZone": "Europe/Stockholm", "workingHours": [{"start": "-6h", "end": "+2m"}]})"),
        anchor));
    const auto pair = backend.state().signIn();
    httplib::Client client("127.0.0.1", backend.port());
    const auto result = client.Get("/auth/profile", {{"Authorization", "Bearer " + pair.accessToken}});
    ASSERT_TRUE(result);
    const QJsonObject hours = QJsonDocument::fromJson(QByteArray::fromStdString(result->body))
                                  .object()
                                  .value("settings")
                                  .toObject()
                                  .value("workingHours")
                                  .toObject();
    // The whole list is compared, so today's earlier intervals must be replaced, not added to.
    // Hours are written without a leading zero.
    EXPECT_EQ(hours.value("tue").toObject().value("intervals").toArray(),
              (QJsonArray{QJsonObject{{"start", "9:00"}, {"end", "15:02"}}}));
    // Monday's two intervals come from the profile the back-end starts with.
    EXPECT_EQ(hours.value("mon").toObject().value("intervals").toArray().size(), 2) << "other days kept";
}

TEST(WorkingHoursFixture, EveryDayWorksWhenAskedAndTheWorkingDaysKeepTheirHours) {
    // The state is used directly, without a server, since the loader needs nothing more.
    BackendState state;
    // Saturday 10:00 UTC.
    const QDateTime anchor(QDate(2026, 3, 14), QTime(10, 0), QTimeZone::utc());
    // Without a zone the offsets apply to the anchor's UTC time: 10:00 - 1h = 9:00 and 10:00 + 6h
    // = 16:00.
    ASSERT_FALSE(loadWorkingHoursFixture(
        state, fixture(R"({"workingHours": [{"start": "-1h", "end": "+6h"}], "workEveryDay": true})"),
        anchor));
    const QJsonObject hours = state.profile().value("settings").toObject().value("workingHours").toObject();
    const auto intervals = [&](const char* day) {
        return hours.value(day).toObject().value("intervals").toArray();
    };
    EXPECT_EQ(intervals("sat"), (QJsonArray{QJsonObject{{"start", "9:00"}, {"end", "16:00"}}}))
        << "today's own";
    // A free day gets 9:00 to 17:00, not a copy of today's relative interval.
    EXPECT_EQ(intervals("sun"), (QJsonArray{QJsonObject{{"start", "9:00"}, {"end", "17:00"}}}));
    EXPECT_EQ(intervals("mon").size(), 2) << "a working day keeps its hours";
}

TEST(WorkingHoursFixture, MalformedSectionsAreRefusedAndNoSectionChangesNothing) {
    // One hour before midnight, so the rows can fall on both sides of it: +2h ends at 1:00 the
    // next day and is refused, while -1h to +30m is 22:00 to 23:30 and fits.
    const QDateTime anchor(QDate(2026, 3, 10), QTime(23, 0), QTimeZone::utc());
    struct Row {
        const char* reason;
        const char* fixture;
        bool refused;
    };
    // The row with the unknown zone has an empty list on purpose: the zone alone must be enough to
    // refuse the fixture.
    const Row rows[] = {
        {"no section", R"({"events": []})", false},
        {"not a list", R"({"workingHours": {"start": "+0"}})", true},
        {"absolute times", R"({"workingHours": [{"start": "9:00", "end": "17:00"}]})", true},
        {"ends before it starts", R"({"workingHours": [{"start": "+10m", "end": "+0"}]})", true},
        {"runs past midnight", R"({"workingHours": [{"start": "+0", "end": "+2h"}]})", true},
        {"unknown zone", R"({"timeZone": "Mars/Base", "workingHours": []})", true},
        {"within the day", R"({"workingHours": [{"start": "-1h", "end": "+30m"}]})", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.reason);
        // A fresh state for each row, so that an accepted fixture cannot affect the next
        // comparison.
        BackendState state;
        const QJsonObject before = state.profile();
        const auto error = loadWorkingHoursFixture(state, fixture(row.fixture), anchor);
        EXPECT_EQ(error.has_value(), row.refused);
        // A refusal must leave the profile as it was, with nothing half applied. The accepted row
        // within the day is left out, since it may change the hours.
        if (row.refused || QString(row.reason) == "no section") {
            EXPECT_EQ(state.profile(), before);
        }
    }
}

} // namespace
