#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace kavri::backend {

// One request as the back-end received it. Header names are lower-cased.
struct RecordedRequest {
    std::string method;
    std::string path;
    // The request target as sent, with its escapes and query.
    std::string target;
    std::multimap<std::string, std::string> query;
    std::multimap<std::string, std::string> headers;
    std::string body;

    bool hasHeader(const std::string& name) const { return headers.count(name) > 0; }
    std::string header(const std::string& name) const {
        const auto it = headers.find(name);
        return it == headers.end() ? std::string() : it->second;
    }
};

class RequestLog {
public:
    void record(RecordedRequest request);
    std::vector<RecordedRequest> all() const;
    std::vector<RecordedRequest> forPath(const std::string& path) const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<RecordedRequest> requests_;
};

} // namespace kavri::backend
