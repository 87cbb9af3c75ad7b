#pragma once

#include "platform/RawEnum.h"

#include <QString>

#include <optional>

namespace kavri {

enum class RemoteNotificationIntegration { google, slack };
template <> struct RawValues<RemoteNotificationIntegration> {
    using I = RemoteNotificationIntegration;
    static constexpr std::array<std::pair<I, const char*>, 2> table{
        {{I::google, "google"}, {I::slack, "slack"}}};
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
