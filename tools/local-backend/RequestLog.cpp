/*
 * Keeps the requests in the order they were recorded, behind one mutex, and hands out copies so
 * that a caller can read them while other threads go on recording.
 */
#include "local-backend/RequestLog.h"

namespace kavri::backend {

void RequestLog::record(RecordedRequest request) {
    std::lock_guard lock(mutex_);
    requests_.push_back(std::move(request));
}

std::vector<RecordedRequest> RequestLog::all() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<RecordedRequest> RequestLog::forPath(const std::string& path) const {
    std::lock_guard lock(mutex_);
    std::vector<RecordedRequest> out;
    // Compares the whole path, not a prefix.
    for (const auto& r : requests_)
        if (r.path == path)
            out.push_back(r);
    return out;
}

void RequestLog::clear() {
    std::lock_guard lock(mutex_);
    requests_.clear();
}

} // namespace kavri::backend
