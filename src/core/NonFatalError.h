#pragma once

// Reports of conditions the user does not see but the maker wants to know about.

#include "platform/RawEnum.h"

#include <QJsonObject>
#include <QString>

#include <memory>
#include <optional>

namespace kavri {

enum class NonFatalErrorCode {
    startDateCanNotParse,
    endDateCanNotParse,
    eventTimeInfoIsEmpty,
    updaterCanNotCheckForUpdates,
    updaterNoUpdateAvailable,
    fetchProfileMultipleWithin5Sec,
    fcmNotificationReceived,
    fetchEventMultipleWithin5Sec
};
template <> struct RawValues<NonFatalErrorCode> {
    using C = NonFatalErrorCode;
    static constexpr std::array<std::pair<C, int>, 8> table{{{C::startDateCanNotParse, 1000},
                                                             {C::endDateCanNotParse, 1001},
                                                             {C::eventTimeInfoIsEmpty, 1003},
                                                             {C::updaterCanNotCheckForUpdates, 1004},
                                                             {C::updaterNoUpdateAvailable, 1005},
                                                             {C::fetchProfileMultipleWithin5Sec, 1006},
                                                             {C::fcmNotificationReceived, 1007},
                                                             {C::fetchEventMultipleWithin5Sec, 1008}}};
};

// The fixed message of a code.
QString nonFatalErrorMessage(NonFatalErrorCode code);

struct NonFatalError {
    NonFatalErrorCode errorCode;
    QString message;
    std::optional<QString> detail;
    std::optional<QString> macSerialNumber;
    std::optional<QString> userEmail;
};

// A complete report: the code's message, the device identifier and the signed-in user's
// e-mail (absent without a profile) at this moment.
NonFatalError makeNonFatalError(NonFatalErrorCode code, const std::optional<QString>& detail = std::nullopt);

// {"errorCode": raw value, "message", "detail", "macSerialNumber", "userEmail"}; absent
// fields are left out.
QJsonObject toJson(const NonFatalError& error);

// The error reporter: takes reports and sends them on.
class ErrorReporting {
public:
    virtual ~ErrorReporting() = default;
    virtual void capture(const NonFatalError& error) = 0;
};

// The process's error reporter, installed when reporting starts; none before that and under
// the test host, and then reports go nowhere.
void setErrorReporter(std::shared_ptr<ErrorReporting> reporter);
std::shared_ptr<ErrorReporting> errorReporter();

// Builds and sends reports to the error reporter, filling in the device and the signed-in user.
class NonFatalErrorLogging {
public:
    virtual ~NonFatalErrorLogging() = default;
    virtual void capture(NonFatalErrorCode code, const std::optional<QString>& detail = std::nullopt) = 0;
};

class NonFatalErrorLogger final : public NonFatalErrorLogging {
public:
    // Without a reporter, reports go to the process's error reporter of the moment.
    explicit NonFatalErrorLogger(std::shared_ptr<ErrorReporting> reporter = nullptr);
    void capture(NonFatalErrorCode code, const std::optional<QString>& detail = std::nullopt) override;

private:
    std::shared_ptr<ErrorReporting> reporter_;
};

} // namespace kavri
