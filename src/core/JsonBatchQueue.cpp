/*
 * Moves items from a waiting queue into one batch in flight, and back again when the post fails.
 * queue_ holds what waits and inFlight_ what was sent without an answer yet; posting_ lets only
 * one batch out at a time. A flush comes from the timer or a caller, and finished() ends the
 * round.
 */
#include "core/JsonBatchQueue.h"

#include "core/Iso8601.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace kavri {

JsonBatchQueue::JsonBatchQueue(BatchQueueOptions options, std::shared_ptr<JsonPosting> poster,
                               std::shared_ptr<Clock> clock,
                               std::shared_ptr<NetworkReachability> reachability)
    : options_(std::move(options))
    , poster_(std::move(poster))
    , clock_(std::move(clock))
    , reachability_(std::move(reachability)) {
    flushTimer_ = clock_->every(options_.flushInterval, [this] { flush(); });
}

void JsonBatchQueue::enqueue(QJsonObject item) {
    queue_.push_back(std::move(item));
    trim();
}

void JsonBatchQueue::trim() {
    // Items in flight count towards the limit but cannot be dropped. With a limit of 200 and 100
    // in flight, the 101st waiting item pushes out the oldest waiting one.
    while (queue_.size() + inFlight_.size() > options_.maxQueued && !queue_.empty())
        queue_.pop_front();
}

void JsonBatchQueue::flush() {
    // Without a reachability object the network is taken as reachable.
    if (posting_ || queue_.empty() || (reachability_ && !reachability_->isReachable()))
        return;
    const std::size_t count = std::min(options_.maxBatch, queue_.size());
    QJsonArray events;
    for (std::size_t i = 0; i < count; ++i) {
        events.append(queue_.front());
        inFlight_.push_back(std::move(queue_.front()));
        queue_.pop_front();
    }
    const QJsonObject batch{
        {"client", options_.client}, {"sentAt", iso8601::format(clock_->now())}, {"events", events}};
    JsonPosting::Headers headers;
    if (!options_.key.isEmpty())
        headers.append({QByteArrayLiteral("Authorization"), "Bearer " + options_.key.toUtf8()});
    // Set before post(), so that an answer given during the call finds it set and can clear it.
    posting_ = true;
    // The token dies with the queue, so an answer that comes later does not touch a destroyed
    // object.
    std::weak_ptr<bool> alive = alive_;
    poster_->post(options_.url, headers, QJsonDocument(batch).toJson(QJsonDocument::Compact),
                  [this, alive](bool accepted) {
                      if (alive.lock())
                          finished(accepted);
                  });
}

void JsonBatchQueue::finished(bool accepted) {
    posting_ = false;
    auto sent = std::move(inFlight_);
    inFlight_.clear();
    if (!accepted) {
        // Back to the front, in their order; the next flush tries again.
        for (auto it = sent.rbegin(); it != sent.rend(); ++it)
            queue_.push_front(std::move(*it));
        trim();
    }
}

} // namespace kavri
