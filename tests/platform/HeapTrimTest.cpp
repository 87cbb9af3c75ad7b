#include "platform/HeapTrim.h"
#include "support/ManualClock.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

using namespace kavri;
using namespace std::chrono_literals;

namespace {

TEST(HeapTrimmer, TrimsOnceTheWorkSinceTheLastTrimHasSettled) {
    auto clock = std::make_shared<test::ManualClock>();
    std::chrono::nanoseconds cpu = 5s;
    int trims = 0;
    HeapTrimmer trimmer(
        clock, nullptr, {.work = 10ms, .settle = 2s}, [&] { return cpu; },
        [&] {
            ++trims;
            cpu += 30ms; // the trim's own time
        });

    cpu += 9ms; // an idle tick or two
    trimmer.loopGoesToSleep();
    clock->advance(5s);
    EXPECT_EQ(trims, 0) << "too little work to have freed much";

    cpu += 2ms;
    trimmer.loopGoesToSleep();
    cpu += 5ms;
    trimmer.loopGoesToSleep(); // a little more work meanwhile shares the one trim
    clock->advance(1999ms);
    EXPECT_EQ(trims, 0) << "the work has not settled yet";
    clock->advance(1ms);
    EXPECT_EQ(trims, 1);

    trimmer.loopGoesToSleep();
    clock->advance(5s);
    EXPECT_EQ(trims, 1) << "the trim's own time is not counted as work";

    cpu += 10ms;
    trimmer.loopGoesToSleep();
    clock->advance(2s);
    EXPECT_EQ(trims, 2);

    // Openings of the menu a second apart put the trim off until they stop.
    for (int opening = 0; opening < 5; ++opening) {
        cpu += 10ms;
        trimmer.loopGoesToSleep();
        clock->advance(1s);
    }
    EXPECT_EQ(trims, 2) << "work went on";
    cpu += 1ms; // an idle tick does not put it off
    trimmer.loopGoesToSleep();
    clock->advance(4s);
    EXPECT_EQ(trims, 3);
}

// Against the real main loop: nothing is trimmed until the loop goes to sleep, and then once,
// when the work has settled; each sleep is read anew. The CPU time is the test's: the process's
// own grows while the loop runs too, the more so under load or a sanitizer, and would pass for
// work that has not settled.
TEST(HeapTrimmer, FollowsTheMainLoop) {
    auto clock = std::make_shared<test::ManualClock>();
    std::chrono::nanoseconds cpu = 5s;
    int trims = 0;
    HeapTrimmer trimmer(
        clock, nullptr, {.work = 10ms, .settle = 2s}, [&] { return cpu; }, [&] { ++trims; });
    const auto goToSleep = [] {
        QEventLoop loop;
        QTimer::singleShot(0, &loop, &QEventLoop::quit);
        loop.exec();
    };
    cpu += 10ms; // work enough to trim for
    trimmer.follow(QAbstractEventDispatcher::instance());
    clock->advance(5s);
    EXPECT_EQ(trims, 0) << "the loop has not gone to sleep yet";

    goToSleep();
    clock->advance(1999ms);
    EXPECT_EQ(trims, 0);
    clock->advance(1ms);
    EXPECT_EQ(trims, 1);

    cpu += 10ms;
    clock->advance(5s);
    EXPECT_EQ(trims, 1) << "the loop has not gone to sleep since the work";
    goToSleep();
    clock->advance(2s);
    EXPECT_EQ(trims, 2);
}

// What the trimmer reads by default: the work of every thread, including ones that have ended.
TEST(HeapTrimmer, ReadsTheCpuTimeOfEveryThread) {
    constexpr auto work = 5ms;
    const auto before = processCpuTime();
    std::thread([work] {
        const auto threadCpuTime = [] {
            timespec used{};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
            return std::chrono::seconds(used.tv_sec) + std::chrono::nanoseconds(used.tv_nsec);
        };
        for (const auto start = threadCpuTime(); threadCpuTime() - start < work;) {
        }
    }).join();
    EXPECT_GE(processCpuTime() - before, work);
}

// Resident anonymous memory of this process, in bytes.
long anonymousBytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> pages = statm.readAll().split(' ');
    return (pages.value(1).toLong() - pages.value(2).toLong()) * sysconf(_SC_PAGESIZE);
}

// Against the real allocator: freed blocks below a live one stay resident until the trim. Some
// kernels stop counting such pages resident as soon as they are freed; there is nothing left for
// a trim to show.
TEST(HeapTrimmer, GivesFreedHeapPagesBack) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's allocator keeps freed blocks in its own quarantine";
#endif
    constexpr std::size_t blocks = 16'000, blockSize = 1000;
    constexpr long half = long(blocks * blockSize / 2);
    const long base = anonymousBytes();
    std::vector<void*> freed;
    for (std::size_t i = 0; i < blocks; ++i) {
        freed.push_back(std::malloc(blockSize));
        std::memset(freed.back(), 1, blockSize);
    }
    void* live = std::malloc(blockSize); // keeps the heap's top from shrinking by itself
    for (void* block : freed)
        std::free(block);
    const long before = anonymousBytes();
    if (before < base + half) {
        std::free(live);
        GTEST_SKIP() << "freed heap pages no longer count as resident before a trim here (" << base
                     << " bytes before the blocks, " << before << " after freeing them)";
    }

    trimHeap();
    const long after = anonymousBytes();
    std::free(live);
    EXPECT_LT(after, before - half) << before << " bytes before, " << after << " after";
}

} // namespace
