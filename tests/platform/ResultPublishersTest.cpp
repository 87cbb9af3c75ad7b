/*
 * Checks the two adapters for streams of Result values: one unwraps successes into plain values
 * and ends at the first failure, the other transforms successes and passes failures on as
 * elements. Each test feeds a publisher by hand and compares what the sink collected right after
 * the sends, without an event loop.
 */
#include "platform/ResultPublishers.h"

#include <gtest/gtest.h>

using namespace kavri;

namespace {

using IntResult = Result<int, QString>;

TEST(ResultPublishers, UnwrappingEndsWithTheFirstFailure) {
    PassthroughSubject<IntResult> results;
    std::vector<int> values;
    std::optional<QString> failure;
    bool finished = false;
    auto subscription = unwrappingResult(results.publisher())
                            .sink([&](int v) { values.push_back(v); },
                                  [&](const Completion<QString>& c) {
                                      if (c.isFailure())
                                          failure = c.error();
                                      else
                                          finished = true;
                                  });
    // The third send becomes a failed completion carrying "offline"; the 3 sent after it must
    // reach nobody, so values stays at {1, 2}.
    results.send(IntResult::success(1));
    results.send(IntResult::success(2));
    results.send(IntResult::failure("offline"));
    results.send(IntResult::success(3));
    EXPECT_EQ(values, (std::vector<int>{1, 2}));
    EXPECT_EQ(failure, "offline");
    EXPECT_FALSE(finished);
    EXPECT_EQ(results.subscriberCount(), 0u) << "the source is let go after the failure";

    const auto fromFinished = unwrappingResult(just<IntResult>(IntResult::success(4)));
    std::vector<int> single;
    // The source ends by itself after its one value, which covers the normal end: the 4 arrives
    // first, then a completion without an error.
    fromFinished.sink([&](int v) { single.push_back(v); },
                      [&](const Completion<QString>& c) { finished = c.isFinished(); });
    EXPECT_EQ(single, std::vector<int>{4});
    EXPECT_TRUE(finished);
}

TEST(ResultPublishers, MapSuccessLeavesFailuresAlone) {
    std::vector<Result<QString, QString>> seen;
    PassthroughSubject<IntResult> results;
    auto subscription = mapSuccess(results.publisher(), [](int v) {
                            return QString::number(v * 2);
                        }).sink([&](const auto& r) { seen.push_back(r); });
    results.send(IntResult::success(21));
    results.send(IntResult::failure("offline"));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].value(), "42");
    EXPECT_EQ(seen[1].error(), "offline");
}

} // namespace
