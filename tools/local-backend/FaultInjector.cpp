/*
 * Keeps a mutex-guarded queue of faults, from which take() hands out the oldest one matching a
 * path, and a wait that stop() can cut short. Nothing resets the stop flag, so later sleeps return
 * at once too.
 */
#include "local-backend/FaultInjector.h"

namespace kavri::backend {

void FaultInjector::add(Fault fault) {
    std::lock_guard lock(mutex_);
    if (fault.remaining > 0)
        faults_.push_back(std::move(fault));
}

void FaultInjector::clear() {
    std::lock_guard lock(mutex_);
    faults_.clear();
}

// Whole segments only: a fault for "/auth/logout" is not one for "/auth/logout-all".
bool FaultInjector::matchesPrefix(const std::string& path, const std::string& prefix) {
    if (path.rfind(prefix, 0) != 0)
        return false;
    // The empty test has to come first, since back() on an empty string is undefined.
    return prefix.empty() || path.size() == prefix.size() || prefix.back() == '/' ||
           path[prefix.size()] == '/';
}

std::optional<Fault> FaultInjector::take(const std::string& path) {
    std::lock_guard lock(mutex_);
    for (auto it = faults_.begin(); it != faults_.end(); ++it) {
        if (!matchesPrefix(path, it->pathPrefix))
            continue;
        // Copied before the count drops, because erasing the spent entry would invalidate a
        // reference into the queue.
        Fault fault = *it;
        if (--it->remaining == 0)
            faults_.erase(it);
        return fault;
    }
    return std::nullopt;
}

void FaultInjector::sleep(std::chrono::milliseconds duration) {
    std::unique_lock lock(mutex_);
    wake_.wait_for(lock, duration, [this] { return stopping_; });
}

void FaultInjector::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
}

} // namespace kavri::backend
