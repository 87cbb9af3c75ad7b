#pragma once

#include <QMap>
#include <QString>

#include <functional>
#include <optional>

namespace kavri {

// What a sender may add to a notification; the notification layer fills in the rest.
struct UserNotificationMetadata {
    // A new random identifier when absent.
    std::optional<QString> identifier;
    QString categoryIdentifier;
    QString threadIdentifier;
    QMap<QString, QString> userInfo;
    bool operator==(const UserNotificationMetadata&) const = default;
};

// Sends the user a desktop notification. Without metadata and with notifications switched off
// the user sees an alert with the title and the body instead, so failure notices always show.
class UserNotificationsHandling {
public:
    virtual ~UserNotificationsHandling() = default;
    virtual void send(const QString& title, const QString& body,
                      const std::optional<UserNotificationMetadata>& metadata,
                      std::function<void()> completion) = 0;
};

} // namespace kavri
