#include "platform/HeapTrim.h"

#include <QAbstractEventDispatcher>

#include <malloc.h>
#include <time.h>

namespace kavri {

std::chrono::nanoseconds processCpuTime() {
    timespec used{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return std::chrono::seconds(used.tv_sec) + std::chrono::nanoseconds(used.tv_nsec);
}

void trimHeap() {
    malloc_trim(0);
}

HeapTrimmer::HeapTrimmer(std::shared_ptr<Clock> clock, QObject* parent, HeapTrimTiming timing,
                         std::function<std::chrono::nanoseconds()> cpuTime, std::function<void()> trim)
    : QObject(parent)
    , clock_(std::move(clock))
    , cpuTime_(std::move(cpuTime))
    , trim_(std::move(trim))
    , timing_(timing)
    , workedAtLastTrim_(cpuTime_()) {}

void HeapTrimmer::follow(QAbstractEventDispatcher* dispatcher) {
    if (dispatcher)
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &HeapTrimmer::loopGoesToSleep);
}

void HeapTrimmer::loopGoesToSleep() {
    if (trimPending_)
        return;
    const auto worked = cpuTime_();
    if (worked - workedAtLastTrim_ < timing_.work)
        return;
    armTrim(worked);
}

void HeapTrimmer::armTrim(std::chrono::nanoseconds worked) {
    trimPending_ = true;
    workedWhenArmed_ = worked;
    pendingTrim_ = clock_->after(timing_.settle, [this] {
        const auto now = cpuTime_();
        // Work that went on meanwhile (openings of the menu one after the other) puts the trim
        // off: what it frees, the next opening would fault in again.
        if (now - workedWhenArmed_ >= timing_.work) {
            armTrim(now);
            return;
        }
        trimPending_ = false;
        trim_();
        // The trim's own time is not work that freed anything.
        workedAtLastTrim_ = cpuTime_();
    });
}

} // namespace kavri
