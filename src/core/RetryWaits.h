#pragma once

#include <algorithm>
#include <chrono>
#include <optional>

namespace kavri {

// The waits between the tries of a request that keeps failing: the first wait, then twice the
// one before, never longer than the longest. A success (reset) starts the series again.
class RetryWaits {
public:
    // The day's fetches (events, goals): a back-end that comes back is asked again within half a
    // minute, and one request every half minute is nothing to it.
    static constexpr std::chrono::milliseconds dayFetchFirst{15000};
    static constexpr std::chrono::milliseconds dayFetchLongest{30000};

    // A write that got no answer in time is read back after 30 s, 1 min and 2 min, then no more.
    static constexpr std::chrono::milliseconds lateAnswerFirst{30000};
    static constexpr std::chrono::milliseconds lateAnswerLast{120000};

    explicit RetryWaits(std::chrono::milliseconds first = dayFetchFirst,
                        std::chrono::milliseconds longest = dayFetchLongest)
        : first_(std::min(first, longest))
        , longest_(longest) {}

    // The wait before the next try.
    std::chrono::milliseconds next() {
        last_ = last_ ? std::min(*last_ * 2, longest_) : first_;
        return *last_;
    }
    void reset() { last_.reset(); }
    // Whether the last wait given was the longest.
    bool reachedLongest() const { return last_ == longest_; }

private:
    std::chrono::milliseconds first_;
    std::chrono::milliseconds longest_;
    std::optional<std::chrono::milliseconds> last_;
};

} // namespace kavri
