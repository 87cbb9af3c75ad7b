#include "focus/PendingFocusStart.h"

#include <gtest/gtest.h>

using namespace kavri;
using namespace std::chrono_literals;

namespace {

// A start outlives its read-backs a minute of time-out and three and a half minutes of reads after
// it left. This machine's clock may have been set since then; the back-end's, once an answer told
// it, has not.
TEST(PendingFocusStartTest, AStartOutlivesItsReadBacksWhenBothClocksSaySo) {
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
        {20s, std::nullopt, false, "left 20 s ago: still read back"},
        {270s, std::nullopt, false, "the last read-back's moment"},
        {271s, std::nullopt, true, "past it"},
        {24h, std::nullopt, true, "a day ago, nothing heard from the back-end yet"},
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
        EXPECT_EQ(outlivedItsReadBacks(start, after(c.here), onBackendClock), c.outlived) << c.why;
    }
    start.origin.sentAt = QDateTime();
    EXPECT_FALSE(outlivedItsReadBacks(start, after(24h), after(24h))) << "no stamp, no age";
}

} // namespace
