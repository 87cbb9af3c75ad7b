#pragma once

// Scheduled misbehaviour for tests: the next N requests (optionally only those whose path
// starts with a prefix) get a chosen status and body, a delay, a malformed body, a dropped
// connection, a body cut short, a 401, an answer lost after the request was carried out or an
// answer held after it. Faults are
// consumed in the order they were added.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

namespace kavri::backend {

struct Fault {
    enum class Kind {
        // Answer `status` with `body` instead of the endpoint, after `delay` when one is set.
        respond,
        // Wait `delay`, then serve the endpoint as usual.
        delay,
        // Status 200 with JSON cut off in the middle.
        malformedBody,
        // Send the headers, then close the connection.
        dropConnection,
        // Status 200 whose Content-Length promises `body` (a day's events when empty) but
        // only its first half is sent before the connection closes.
        truncatedBody,
        // 401 with the back-end's error body, whatever the token.
        unauthorized,
        // Serve the endpoint (what it changes stays changed), then reset the connection before
        // any byte of the answer: the client cannot know whether the request was carried out.
        answerLost,
        // Reset the connection before any byte of the answer without carrying the request out, as
        // a kept connection the server no longer serves answers the next request.
        unserved,
        // Serve the endpoint at once, then hold its answer for `delay`: a slow answer that shows
        // the data as it was when the request came.
        holdAnswer
    };
    Kind kind = Kind::respond;
    int remaining = 1;
    int status = 200;
    std::string body;
    std::string contentType = "application/json; charset=utf-8";
    std::chrono::milliseconds delay{0};
    // Empty: every path. Otherwise the request path (with its leading "/") must start with it,
    // in whole segments.
    std::string pathPrefix;
};

class FaultInjector {
public:
    void add(Fault fault);
    void clear();
    // The fault that applies to this request, consumed.
    std::optional<Fault> take(const std::string& path);
    static bool matchesPrefix(const std::string& path, const std::string& prefix);
    // Sleeps, but returns early once stop() was called.
    void sleep(std::chrono::milliseconds duration);
    void stop();

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Fault> faults_;
    bool stopping_ = false;
};

} // namespace kavri::backend
