/*
 * Writes a focus start to JSON, reads it back, and judges by age whether its outcome can still be
 * open. The elapsed-time mark leftAt is not written, so the age of a start read back rests on its
 * wall stamp.
 */
#include "focus/PendingFocusStart.h"

#include "api/ApiConfiguration.h"
#include "core/Iso8601.h"
#include "core/RetryWaits.h"
#include "platform/Json.h"

namespace kavri {

QJsonValue toJson(const PendingFocusStart& value) {
    QJsonObject o;
    json::write(o, "request", value.request);
    json::write(o, "frames", value.frames);
    json::write(o, "sentAt", iso8601::format(value.origin.sentAt));
    json::write(
        o, "knownSessionIds",
        std::vector<QString>(value.origin.knownSessionIds.begin(), value.origin.knownSessionIds.end()));
    return o;
}

bool fromJson(const QJsonValue& json, PendingFocusStart& out) {
    const QJsonObject o = json.toObject();
    QString sentAt;
    std::vector<QString> known;
    // The fields are read straight into out, so a false return can leave it partly filled.
    if (!json.isObject() || !json::read(o, "request", out.request) || !json::read(o, "frames", out.frames) ||
        !json::read(o, "sentAt", sentAt) || !json::read(o, "knownSessionIds", known))
        return false;
    const auto parsed = iso8601::parse(sentAt);
    if (!parsed)
        return false;
    out.origin.sentAt = *parsed;
    out.origin.knownSessionIds = QStringList(known.begin(), known.end());
    return true;
}

bool outlivedItsReadBacks(const PendingFocusStart& start, const QDateTime& now,
                          std::chrono::milliseconds elapsed, const std::optional<QDateTime>& onBackendClock) {
    std::chrono::milliseconds span = ApiConfiguration{}.requestTimeout;
    RetryWaits readBacks(RetryWaits::lateAnswerFirst, RetryWaits::lateAnswerLast);
    // The loop adds at least one wait to the time-out.
    do
        span += readBacks.next();
    while (!readBacks.reachedLongest());
    if (start.origin.leftAt)
        return elapsed - *start.origin.leftAt > span;
    const QDateTime& sentAt = start.origin.sentAt;
    const auto outlived = [&](const QDateTime& at) { return sentAt.msecsTo(at) > span.count(); };
    if (!sentAt.isValid() || !onBackendClock)
        return false;
    // With a span of 100 s, a stamp of 12:00:00 and a back-end time of 12:03:00, a local 12:01:00
    // gives false (60 s), while a local 11:50:00 lies before the stamp and is overruled, giving
    // true.
    return outlived(*onBackendClock) && (sentAt > now || outlived(now));
}

} // namespace kavri
