#include "focus/PendingFocusStart.h"

#include <gtest/gtest.h>

using namespace kavri;
using namespace std::chrono_literals;

namespace {

// A start outlives its read-backs a minute of time-out and three and a half minutes of reads after
// it left. Kept over a restart it has only its wall stamp, and this machine's clock may have been
// set since then: the back-end's, once an answer told it, must say so, and this machine's agree
// unless it now reads before the stamp.
TEST(PendingFocusStartTest, AKeptStartOutlivesItsReadBacksOnlyByTheBackEndsClock) {
    const QDateTime sentAt = QDateTime::currentDateTimeUtc();
    PendingFocusStart start;
    start.origin.sentAt = sentAt;
    const auto after = [&](std::chrono::seconds age) { return sentAt.addSecs(age.count()); };
    struct Case {
        std::chrono::seconds here;
        std::optional<std::chrono::seconds> atBackEnd;
        bool outlived;
        const char* why;
    };
    const Case cases[] = {
        {20s, 20s, false, "left 20 s ago: still read back"},
        {270s, 270s, false, "the last read-back's moment"},
        {271s, 271s, true, "past it"},
        {20s, std::nullopt, false, "left 20 s ago, nothing heard from the back-end yet"},
        {24h, std::nullopt, false,
         "a day ago by this machine's clock alone, which may have been set forward"},
        {10min, std::nullopt, false,
         "this machine's clock set 10 minutes forward, the back-end not heard yet"},
        {24h, 24h, true, "a day ago by both clocks"},
        {24h, 20s, false, "this machine's clock set forward since: the back-end's says 20 s"},
        {20s, 24h, false, "20 s by this machine's clock, which runs behind the back-end's"},
        {-1h, std::nullopt, false, "this machine's clock set back since, the back-end's not heard yet"},
        {-1h, 24h, true, "set back since, a day ago by the back-end's clock"},
        {-1h, 20s, false, "set back since, 20 s ago by the back-end's clock"},
    };
    for (const auto& c : cases) {
        const std::optional<QDateTime> onBackendClock =
            c.atBackEnd ? std::optional<QDateTime>(after(*c.atBackEnd)) : std::nullopt;
        EXPECT_EQ(outlivedItsReadBacks(start, after(c.here), 0ms, onBackendClock), c.outlived) << c.why;
    }
    start.origin.sentAt = QDateTime();
    EXPECT_FALSE(outlivedItsReadBacks(start, after(24h), 0ms, after(24h))) << "no stamp, no age";
}

// A start of this process counts its age on the clock's elapsed time, which a step of this machine's
// clock does not move.
TEST(PendingFocusStartTest, AStartOfThisProcessIsAgedByTheElapsedTime) {
    const QDateTime sentAt = QDateTime::currentDateTimeUtc();
    PendingFocusStart start;
    start.origin.sentAt = sentAt;
    start.origin.leftAt = 1000s;
    struct Case {
        std::chrono::seconds elapsedSince;
        std::chrono::seconds wallStep;
        bool outlived;
        const char* why;
    };
    const Case cases[] = {
        {20s, 0s, false, "20 s ago"},
        {20s, 10min, false, "20 s ago, the clock set 10 minutes forward since"},
        {20s, -10min, false, "20 s ago, the clock set 10 minutes back since"},
        {271s, -10min, true, "past its read-backs, the clock set back since"},
        {271s, 0s, true, "past its read-backs"},
    };
    for (const auto& c : cases) {
        const QDateTime now = sentAt.addSecs((c.elapsedSince + c.wallStep).count());
        const QDateTime atBackEnd = sentAt.addSecs(c.elapsedSince.count());
        EXPECT_EQ(outlivedItsReadBacks(start, now, *start.origin.leftAt + c.elapsedSince, atBackEnd),
                  c.outlived)
            << c.why;
    }
}

// The copy kept over a restart is what the stored file holds: its wall stamp, and no elapsed time of
// a process that is gone.
TEST(PendingFocusStartTest, TheKeptCopyHoldsTheWallStampOnly) {
    PendingFocusStart start;
    start.request.durationInSeconds = 1500;
    start.origin.sentAt = QDateTime(QDate(2026, 3, 10), QTime(9, 0), Qt::UTC);
    start.origin.leftAt = 1000s;
    start.origin.knownSessionIds = QStringList{QStringLiteral("fs_1")};
    const QJsonObject stored = toJson(start).toObject();
    EXPECT_EQ(stored.keys(), (QStringList{"frames", "knownSessionIds", "request", "sentAt"}));
    PendingFocusStart read;
    ASSERT_TRUE(fromJson(stored, read));
    EXPECT_EQ(read.origin.sentAt, start.origin.sentAt);
    EXPECT_EQ(read.origin.knownSessionIds, start.origin.knownSessionIds);
    EXPECT_FALSE(read.origin.leftAt.has_value());
}

} // namespace
