/*
 * Turns an error code into a full report and passes it to whichever reporter applies.
 * NonFatalErrorLogger::capture picks its own reporter or the shared one, then has
 * makeNonFatalError join the message, the caller's detail and the identity values. The shared
 * reporter sits in one process-wide slot that setErrorReporter fills and errorReporter reads.
 * toJson stands apart from that path and only converts a finished report.
 */
#include "core/NonFatalError.h"

#include "core/Analytics.h"
#include "core/DeviceIdentity.h"

namespace kavri {

QString nonFatalErrorMessage(NonFatalErrorCode code) {
    switch (code) {
    case NonFatalErrorCode::startDateCanNotParse:
        return QStringLiteral("Start Date of event could not be parsed");
    case NonFatalErrorCode::endDateCanNotParse:
        return QStringLiteral("End Date of event could not be parsed");
    case NonFatalErrorCode::eventTimeInfoIsEmpty:
        return QStringLiteral("Event time info returns empty string");
    case NonFatalErrorCode::updaterCanNotCheckForUpdates:
        return QStringLiteral("Software updater can not check for updates");
    case NonFatalErrorCode::updaterNoUpdateAvailable:
        return QStringLiteral("Software updater found no new version");
    case NonFatalErrorCode::fetchProfileMultipleWithin5Sec:
        return QStringLiteral("User profile is trying to be fetched multiple times within 5 seconds");
    case NonFatalErrorCode::fcmNotificationReceived:
        return QStringLiteral("fcm Notification Received");
    case NonFatalErrorCode::fetchEventMultipleWithin5Sec:
        return QStringLiteral("Calendar's events is trying to be fetched multiple times within 5 seconds");
    }
    // Reached only by a value outside the enumerators, which gets a null string. With no default
    // label, a compiler that checks enum switches can point out a new code that lacks a message.
    return {};
}

NonFatalError makeNonFatalError(NonFatalErrorCode code, const std::optional<QString>& detail) {
    // The values follow the field order of NonFatalError. The last three share one type, so
    // swapping them would still compile and put an e-mail under the serial number.
    return NonFatalError{code, nonFatalErrorMessage(code), detail, deviceSerialNumber(), currentUserEmail()};
}

QJsonObject toJson(const NonFatalError& error) {
    QJsonObject json{{"errorCode", toRaw(error.errorCode)}, {"message", error.message}};
    // Tests presence, not content: a detail that holds an empty string is still written, as "".
    if (error.detail)
        json.insert(QStringLiteral("detail"), *error.detail);
    if (error.macSerialNumber)
        json.insert(QStringLiteral("macSerialNumber"), *error.macSerialNumber);
    if (error.userEmail)
        json.insert(QStringLiteral("userEmail"), *error.userEmail);
    return json;
}

namespace {
std::shared_ptr<ErrorReporting>& installedReporter() {
    // A function-local static is built at the first call, so the slot is ready even for a caller
    // that runs during static initialisation. It starts out null.
    static std::shared_ptr<ErrorReporting> reporter;
    return reporter;
}
} // namespace

void setErrorReporter(std::shared_ptr<ErrorReporting> reporter) {
    installedReporter() = std::move(reporter);
}

std::shared_ptr<ErrorReporting> errorReporter() {
    return installedReporter();
}

NonFatalErrorLogger::NonFatalErrorLogger(std::shared_ptr<ErrorReporting> reporter)
    : reporter_(std::move(reporter)) {}

void NonFatalErrorLogger::capture(NonFatalErrorCode code, const std::optional<QString>& detail) {
    // Looked up at each call, so a logger built before setErrorReporter still finds the reporter
    // installed later. The local copy keeps that reporter alive until capture returns, even if the
    // slot is replaced meanwhile. When there is none, the serial number and e-mail are not fetched
    // at all.
    const auto reporter = reporter_ ? reporter_ : errorReporter();
    if (reporter)
        reporter->capture(makeNonFatalError(code, detail));
}

} // namespace kavri
