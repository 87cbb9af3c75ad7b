#pragma once

#include "core/JsonBatchQueue.h"
#include "core/NonFatalError.h"

namespace kavri {

struct ErrorReportingOptions {
    QUrl url;
    QString key;
    // Share of performance traces kept; the application records no traces today, so this is
    // only carried for the collector's configuration. Error reports are never sampled.
    double traceSampleRate = 0.1;
};

// The error reporter's settings from the build configuration; an empty address switches the
// reporter off.
ErrorReportingOptions configureErrorReportingOptions();

// Posts each report at once, and keeps it for the next try while offline or when the post
// fails. It prints nothing: reports go to the collector only.
class BatchErrorReporter final : public ErrorReporting {
public:
    BatchErrorReporter(ErrorReportingOptions options, std::shared_ptr<JsonPosting> poster,
                       std::shared_ptr<Clock> clock, std::shared_ptr<NetworkReachability> reachability);
    void capture(const NonFatalError& error) override;

    JsonBatchQueue& queue() { return queue_; }

private:
    std::shared_ptr<Clock> clock_;
    JsonBatchQueue queue_;
};

} // namespace kavri
