#pragma once

// Reports of conditions the user does not see but the maker wants to know about.

#include "platform/RawEnum.h"

#include <QString>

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

// Builds and sends reports to the error reporter, filling in the device and the signed-in user.
class NonFatalErrorLogging {
public:
    virtual ~NonFatalErrorLogging() = default;
    virtual void capture(NonFatalErrorCode code, const std::optional<QString>& detail = std::nullopt) = 0;
};

} // namespace kavri
