// The back-end's clock as its answers' Date headers tell it: which headers are read, and that an
// answer without a readable one leaves the measure as it was (none at first: the moment stays on
// this machine's clock).

#include "api/BackendClockOffset.h"
#include "platform/HttpSession.h"
#include "support/ManualClock.h"

#include <gtest/gtest.h>

using namespace kavri;

namespace {

const QDateTime here(QDate(2026, 3, 29), QTime(1, 30), Qt::UTC);

TEST(BackendClockOffsetTest, OnlyAWholeDateWithItsZoneMeasuresTheBackEndsClock) {
    struct Case {
        const char* header;
        // How far ahead of this machine the header puts the back-end; nothing: not read.
        std::optional<qint64> aheadSeconds;
    };
    const Case cases[] = {
        {"Sun, 29 Mar 2026 01:31:30 GMT", 90},
        {"  Sun, 29 Mar 2026 01:28:00 GMT ", -120},
        // The night European clocks go forward: read in UTC, whatever this machine's zone.
        {"Sun, 29 Mar 2026 02:30:00 GMT", 3600},
        {"Sun Mar 29 01:30:00 2026", 0},
        {"Sun, 29 Mar 2026 03:30:00 +0200", 0},
        {"", std::nullopt},
        {"yesterday", std::nullopt},
        {"Sun, 29 Mar 2026", std::nullopt},
        {"Mon, 29 Mar 2026 01:30:00 GMT", std::nullopt},
        {"Sun, 29 Mar 2026 25:30:00 GMT", std::nullopt},
        {"Sun, 29 Mar 2026 01:30:00 PST", std::nullopt},
        {"Sun, 29 Mar 2026 01:30:00 GMT+1", std::nullopt},
        {"Sunday, 29-Mar-26 01:30:00 GMT", std::nullopt},
    };
    const auto clock = std::make_shared<test::ManualClock>(here);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        BackendClockOffset offset(clock);
        offset.answered(HttpSession::dateOf(c.header));
        const auto there = offset.onBackendClock(here);
        ASSERT_EQ(there.has_value(), c.aheadSeconds.has_value());
        if (there) {
            EXPECT_EQ(here.secsTo(*there), *c.aheadSeconds);
        }
    }
}

TEST(BackendClockOffsetTest, AnAnswerWithoutADateKeepsTheLastMeasure) {
    const auto clock = std::make_shared<test::ManualClock>(here);
    BackendClockOffset offset(clock);
    offset.answered(std::nullopt);
    EXPECT_FALSE(offset.onBackendClock(here));

    offset.answered(here.addSecs(-90));
    clock->advance(std::chrono::seconds(10));
    offset.answered(std::nullopt);
    offset.answered(HttpSession::dateOf("garbled"));
    EXPECT_EQ(offset.onBackendClock(here), here.addSecs(-90));
}

} // namespace
