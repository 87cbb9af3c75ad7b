#pragma once

#include "core/Analytics.h"
#include "core/JsonBatchQueue.h"

#include <QJsonObject>

namespace kavri {

// An analytics client that queues events and posts them in batches to the collector. Each
// event is {"name", "properties", "timestamp"} plus, for the client that keeps them,
// "userProperties".
class BatchAnalyticsDestination final : public AnalyticsDestination {
public:
    BatchAnalyticsDestination(BatchQueueOptions options, bool keepsUserProperties,
                              std::shared_ptr<JsonPosting> poster, std::shared_ptr<Clock> clock,
                              std::shared_ptr<NetworkReachability> reachability);

    void track(const QString& name, const AnalyticsProperties& properties) override;
    void setUserProperty(const QString& name, const std::optional<QString>& value) override;

    JsonBatchQueue& queue() { return queue_; }

private:
    bool keepsUserProperties_;
    std::shared_ptr<Clock> clock_;
    QJsonObject userProperties_;
    JsonBatchQueue queue_;
};

} // namespace kavri
