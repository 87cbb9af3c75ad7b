/*
 * Turns a captured error into a timestamped JSON report and hands it to a JsonBatchQueue, which
 * does the posting, the holding back and the retries. The settings come from the build
 * configuration.
 */
#include "core/ErrorReporter.h"

#include "core/Iso8601.h"
#include "platform/BuildConfig.h"

namespace kavri {

namespace {
constexpr std::size_t maxQueuedReports = 200;
constexpr std::chrono::seconds retryInterval{60};
} // namespace

ErrorReportingOptions configureErrorReportingOptions() {
    ErrorReportingOptions options;
    options.url = QUrl(QString::fromUtf8(build::errorReporterUrl));
    options.key = QString::fromUtf8(build::errorReporterKey);
    options.traceSampleRate = 0.1;
    return options;
}

// The clock is copied into clock_ and moved only into queue_; clock_ is declared first, so the
// copy is made before the move empties the parameter.
BatchErrorReporter::BatchErrorReporter(ErrorReportingOptions options, std::shared_ptr<JsonPosting> poster,
                                       std::shared_ptr<Clock> clock,
                                       std::shared_ptr<NetworkReachability> reachability)
    : clock_(clock)
    , queue_(BatchQueueOptions{options.url, options.key, QStringLiteral("errorReporter"), retryInterval,
                               maxQueuedReports, 100},
             std::move(poster), std::move(clock), std::move(reachability)) {}

void BatchErrorReporter::capture(const NonFatalError& error) {
    QJsonObject report = toJson(error);
    report.insert(QStringLiteral("timestamp"), iso8601::format(clock_->now()));
    queue_.enqueue(std::move(report));
    // While an earlier batch is on its way this does nothing, and the report waits for a later
    // flush.
    queue_.flush();
}

} // namespace kavri
