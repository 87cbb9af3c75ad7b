// The back-end's clock as its answers' Date headers tell it: which headers are read, that an
// answer without a readable one leaves the measure as it was (none at first: the moment stays on
// this machine's clock), that one answer far from the others does not move it, nor a first one far
// from this machine's clock, and that a step of this machine's clock leaves the back-end's as it
// reads.

#include "api/BackendClockOffset.h"
#include "platform/HttpSession.h"
#include "support/ManualClock.h"

#include <gtest/gtest.h>

#include <vector>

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
        // Twice: a first Date far from this machine's clock waits for a second.
        offset.answered(HttpSession::dateOf(c.header));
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
    offset.answered(here.addSecs(-90));
    clock->advance(std::chrono::seconds(10));
    offset.answered(std::nullopt);
    offset.answered(HttpSession::dateOf("garbled"));
    EXPECT_EQ(offset.onBackendClock(here), here.addSecs(-90));
}

// Each answer's Date is given as how far ahead of this machine it puts the back-end; the answers
// come 20 s apart.
TEST(BackendClockOffsetTest, OneAnswerFarFromTheOthersMovesNothingTwoInARowDo) {
    struct Case {
        const char* why;
        std::vector<qint64> answersAheadSeconds;
        qint64 aheadSeconds; // as the last answer leaves it
    };
    const qint64 day = 86400;
    const Case cases[] = {
        {"two answers: taken", {-90, -90}, -90},
        {"a stray answer a day ahead", {-90, -90, day}, -90},
        {"a stray answer 90 s ahead", {-90, -90, 0}, -90},
        {"a stray answer an hour behind", {-90, -90, -3690}, -90},
        {"a stray answer, then the others again", {-90, day, -90, -91}, -91},
        {"two strays apart from each other", {-90, -90, day, -3690}, -90},
        {"strays that never come two in a row", {-90, -90, 0, -90, 0, -90, 0}, -90},
        {"the back-end's clock set: its second answer is taken", {-90, 3600, 3601}, 3601},
        {"a cached answer, then the clock set", {-90, day, 3600, 3600}, 3600},
        {"a second of jitter is followed at once", {-90, -89, -91, -90}, -90},
        {"a few seconds of drift too", {-90, -86, -82}, -82},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const auto clock = std::make_shared<test::ManualClock>(here);
        BackendClockOffset offset(clock);
        for (const qint64 ahead : c.answersAheadSeconds) {
            clock->advance(std::chrono::seconds(20));
            offset.answered(clock->utcNow().addSecs(ahead));
        }
        EXPECT_EQ(offset.onBackendClock(clock->now()), clock->now().addSecs(c.aheadSeconds));
    }
}

// The first Date of a process, when far from this machine's clock, is taken once a second agrees
// (or one near this machine's clock comes); until then the earlier of it and this machine's clock
// stands for the back-end's, so that nothing is past its end on one answer's word.
TEST(BackendClockOffsetTest, AFarFirstDateWaitsForASecondToAgree) {
    struct Case {
        const char* why;
        std::vector<qint64> answersAheadSeconds;
        qint64 aheadSeconds; // as the last answer leaves it
    };
    const qint64 eightyYears = 80LL * 365 * 86400;
    const Case cases[] = {
        {"near this machine's clock: taken at once", {30}, 30},
        {"80 years ahead: this machine's clock meanwhile", {eightyYears}, 0},
        {"80 years ahead, then a Date near this machine's clock", {eightyYears, 2}, 2},
        {"80 years ahead, confirmed", {eightyYears, eightyYears}, eightyYears},
        {"an hour behind: the earlier meanwhile", {-3600}, -3600},
        {"an hour behind, then the back-end's true clock", {-3600, 1}, 1},
        {"two hours ahead, confirmed", {7200, 7200}, 7200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const auto clock = std::make_shared<test::ManualClock>(here);
        BackendClockOffset offset(clock);
        for (const qint64 ahead : c.answersAheadSeconds) {
            clock->advance(std::chrono::seconds(1));
            offset.answered(clock->utcNow().addSecs(ahead));
        }
        EXPECT_EQ(offset.onBackendClock(clock->now()), clock->now().addSecs(c.aheadSeconds));
    }
}

// The back-end's clock reads on as before across a step of this machine's clock (whose next
// answers then agree with the measure) and across a sleep, which passes on both.
TEST(BackendClockOffsetTest, ThisMachinesClockSetOrAsleepLeavesTheBackEndsClockAsItReads) {
    const auto clock = std::make_shared<test::ManualClock>(here);
    const QDateTime backEnd = here.addSecs(-90);
    BackendClockOffset offset(clock);
    offset.answered(backEnd);
    offset.answered(backEnd);

    clock->step(std::chrono::minutes(30));
    EXPECT_EQ(offset.onBackendClock(clock->now()), backEnd) << "read before any answer after the step";
    clock->advance(std::chrono::seconds(10));
    offset.answered(backEnd.addSecs(10));
    EXPECT_EQ(offset.onBackendClock(clock->now()), backEnd.addSecs(10));
    offset.answered(clock->utcNow().addSecs(86400));
    EXPECT_EQ(offset.onBackendClock(clock->now()), backEnd.addSecs(10)) << "a stray after it is still one";

    clock->sleep(std::chrono::hours(2));
    EXPECT_EQ(offset.onBackendClock(clock->now()), backEnd.addSecs(10 + 7200));
    clock->step(std::chrono::hours(-5));
    EXPECT_EQ(offset.onBackendClock(clock->now()), backEnd.addSecs(10 + 7200));
}

// A moment kept on the clock's elapsed time (when a start left) reads the same on the back-end's
// clock whatever steps this machine's clock took since; a wall stamp taken before a step is off by
// it. Before any Date nothing is on the back-end's clock; a far first Date gives the earlier of it
// and this machine's clock, as for any moment.
TEST(BackendClockOffsetTest, AMomentKeptOnTheElapsedTimeReadsTheSameAfterAStep) {
    const auto clock = std::make_shared<test::ManualClock>(here);
    BackendClockOffset offset(clock);
    clock->advance(std::chrono::seconds(3));
    const auto leftAt = clock->elapsed();
    const QDateTime wallThen = clock->now();
    EXPECT_FALSE(offset.atElapsed(leftAt));

    offset.answered(clock->utcNow().addSecs(-3600));
    EXPECT_EQ(offset.atElapsed(leftAt), wallThen.addSecs(-3600)) << "an hour behind: the earlier";
    const QDateTime backEnd = wallThen.addSecs(-30);
    offset.answered(clock->utcNow().addSecs(-30));
    ASSERT_EQ(offset.atElapsed(leftAt), backEnd);

    qint64 steppedSeconds = 0;
    for (const auto step : {std::chrono::minutes(-2), std::chrono::minutes(10)}) {
        SCOPED_TRACE(step.count());
        clock->advance(std::chrono::seconds(5));
        clock->step(step);
        steppedSeconds += std::chrono::seconds(step).count();
        clock->advance(std::chrono::seconds(5));
        offset.answered(clock->utcNow().addSecs(-30 - steppedSeconds));
        EXPECT_EQ(offset.atElapsed(leftAt), backEnd);
    }
    EXPECT_EQ(offset.onBackendClock(wallThen), backEnd.addSecs(-8 * 60))
        << "the wall stamp is off by the steps";
}

} // namespace
