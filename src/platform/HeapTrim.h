#pragma once

#include "platform/Clock.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

class QAbstractEventDispatcher;

namespace kavri {

// The CPU time the whole process has used, all threads.
std::chrono::nanoseconds processCpuTime();
// Gives the free pages inside malloc's heap back to the system.
void trimHeap();

struct HeapTrimTiming {
    std::chrono::milliseconds work{10};
    std::chrono::milliseconds settle{2000};
};

// Memory freed inside malloc's heap stays with the process until the block at the heap's top is
// freed. Work frees memory roughly in proportion to what it did (a day's decoding, a closed
// menu's views, a toast), so the process's CPU time stands in for what may lie free: once the
// process has worked for `work` since the last trim, one trim follows when that work has settled,
// at the end of a stretch of `settle` in which it worked less than `work`. Read each time the main
// loop goes to sleep: one clock read, and no wake-up of its own at rest. Main thread only.
class HeapTrimmer final : public QObject {
    Q_OBJECT
public:
    explicit HeapTrimmer(std::shared_ptr<Clock> clock, QObject* parent = nullptr, HeapTrimTiming timing = {},
                         std::function<std::chrono::nanoseconds()> cpuTime = processCpuTime,
                         std::function<void()> trim = trimHeap);

    // Reads the process each time `dispatcher` (the main thread's) is about to wait.
    void follow(QAbstractEventDispatcher* dispatcher);
    // The main loop is about to wait for more events.
    void loopGoesToSleep();

private:
    void armTrim(std::chrono::nanoseconds worked);

    std::shared_ptr<Clock> clock_;
    std::function<std::chrono::nanoseconds()> cpuTime_;
    std::function<void()> trim_;
    HeapTrimTiming timing_;
    std::chrono::nanoseconds workedAtLastTrim_;
    std::chrono::nanoseconds workedWhenArmed_{};
    bool trimPending_ = false;
    AnyCancellable pendingTrim_;
};

} // namespace kavri
