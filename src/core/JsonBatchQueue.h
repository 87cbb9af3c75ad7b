#pragma once

#include "platform/Clock.h"
#include "platform/JsonPoster.h"
#include "platform/NetworkReachability.h"

#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <deque>
#include <memory>
#include <vector>

namespace kavri {

struct BatchQueueOptions {
    QUrl url;
    QString key;    // sent as a bearer token; empty: no Authorization header
    QString client; // names the sender in every batch
    std::chrono::milliseconds flushInterval{std::chrono::seconds(60)};
    std::size_t maxQueued = 1000; // beyond this the oldest items are dropped
    std::size_t maxBatch = 100;
};

// Items waiting to be posted as {"client", "sentAt", "events": [...]}, one batch at a time,
// on every flush interval and when asked. While the network is unreachable, or when a post
// fails, the items stay queued for the next flush.
class JsonBatchQueue {
public:
    JsonBatchQueue(BatchQueueOptions options, std::shared_ptr<JsonPosting> poster,
                   std::shared_ptr<Clock> clock, std::shared_ptr<NetworkReachability> reachability);
    JsonBatchQueue(const JsonBatchQueue&) = delete;
    JsonBatchQueue& operator=(const JsonBatchQueue&) = delete;

    void enqueue(QJsonObject item);
    // Posts the oldest batch unless one is on its way or the network is unreachable.
    void flush();

    std::size_t queued() const { return queue_.size() + inFlight_.size(); }
    bool isPosting() const { return posting_; }
    const BatchQueueOptions& options() const { return options_; }

private:
    void finished(bool accepted);
    void trim();

    BatchQueueOptions options_;
    std::shared_ptr<JsonPosting> poster_;
    std::shared_ptr<Clock> clock_;
    std::shared_ptr<NetworkReachability> reachability_;
    std::deque<QJsonObject> queue_;
    std::vector<QJsonObject> inFlight_;
    bool posting_ = false;
    AnyCancellable flushTimer_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace kavri
