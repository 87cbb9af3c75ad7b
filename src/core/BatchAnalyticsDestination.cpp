/*
 * Turns each tracked event into a JSON object, stamped with the clock's time, and puts it in the
 * batch queue. User properties are held here between events and written into each event as it is
 * queued, so a later change leaves queued events as they were.
 */
#include "core/BatchAnalyticsDestination.h"

#include "core/Iso8601.h"

namespace kavri {

// clock_ is declared before queue_, so it takes its copy of the clock before the parameter is
// moved into the queue.
BatchAnalyticsDestination::BatchAnalyticsDestination(BatchQueueOptions options, bool keepsUserProperties,
                                                     std::shared_ptr<JsonPosting> poster,
                                                     std::shared_ptr<Clock> clock,
                                                     std::shared_ptr<NetworkReachability> reachability)
    : keepsUserProperties_(keepsUserProperties)
    , clock_(clock)
    , queue_(std::move(options), std::move(poster), std::move(clock), std::move(reachability)) {}

void BatchAnalyticsDestination::track(const QString& name, const AnalyticsProperties& properties) {
    QJsonObject props;
    for (auto it = properties.begin(); it != properties.end(); ++it)
        props.insert(it.key(), it.value());
    QJsonObject event{{"name", name}, {"properties", props}, {"timestamp", iso8601::format(clock_->now())}};
    // With no properties set, the "userProperties" key is left out rather than sent as an empty
    // object.
    if (keepsUserProperties_ && !userProperties_.isEmpty())
        event.insert(QStringLiteral("userProperties"), userProperties_);
    queue_.enqueue(std::move(event));
}

void BatchAnalyticsDestination::setUserProperty(const QString& name, const std::optional<QString>& value) {
    if (!keepsUserProperties_)
        return;
    if (value)
        userProperties_.insert(name, *value);
    else
        userProperties_.remove(name);
}

} // namespace kavri
