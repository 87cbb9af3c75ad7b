#pragma once

#include "platform/RawEnum.h"

#include <QString>

#include <optional>

namespace kavri {

// The integration a push message is about; its raw values are exact and upper case.
enum class RemoteNotificationIntegration { google, slack };
template <> struct RawValues<RemoteNotificationIntegration> {
    using I = RemoteNotificationIntegration;
    static constexpr std::array<std::pair<I, const char*>, 2> table{
        {{I::google, "GOOGLE"}, {I::slack, "SLACK"}}};
};

namespace RemoteNotificationContext {
inline constexpr const char* refreshUserProfile = "/calendar/updates/refresh-user-profile";
inline constexpr const char* refreshCalendar = "/calendar/updates/refresh-calendar";
inline constexpr const char* focusStart = "/focus/start";
inline constexpr const char* focusUpdate = "/focus/update";
inline constexpr const char* focusEnd = "/focus/end";
} // namespace RemoteNotificationContext

// A parsed push message.
struct RemoteNotificationPayload {
    QString context;
    qint64 code = 0;
    std::optional<QString> message;
    std::optional<RemoteNotificationIntegration> integration;
    bool operator==(const RemoteNotificationPayload&) const = default;
};

} // namespace kavri
