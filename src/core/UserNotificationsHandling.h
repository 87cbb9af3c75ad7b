#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

namespace kavri {

enum class UserNotificationSound { none, defaultSound };

// What a sender may add to a notification; the notification layer fills in the rest.
struct UserNotificationMetadata {
    // A new random identifier when absent. A repeated identifier replaces its earlier notification.
    std::optional<QString> identifier;
    // Delivered after this delay; at once when absent.
    std::optional<std::chrono::milliseconds> trigger;
    QString categoryIdentifier;
    UserNotificationSound sound = UserNotificationSound::none;
    QMap<QString, QString> userInfo;
    QString threadIdentifier;
    // Sent with critical urgency, which some servers show through their do-not-disturb.
    bool critical = false;
    // Must reach the user: where no notification server answers, an alert shows it, as it shows
    // a notice sent without metadata.
    bool alertWithoutServer = false;
    bool operator==(const UserNotificationMetadata&) const = default;
};

// A focus-break notification: the category of the skip action, filed with the app's other
// notifications, the desktop's default sound, and a new identifier each time.
inline UserNotificationMetadata focusNotificationMetadata() {
    UserNotificationMetadata metadata;
    metadata.categoryIdentifier = QStringLiteral("FOCUS");
    metadata.sound = UserNotificationSound::defaultSound;
    metadata.threadIdentifier = QStringLiteral("kavri");
    return metadata;
}

// Sends the user a desktop notification. Without metadata and with notifications switched off
// the user sees an alert with the title and the body instead, so failure notices always show.
class UserNotificationsHandling {
public:
    virtual ~UserNotificationsHandling() = default;
    // There is no per-application permission on the desktop: granted when a notification
    // server answers.
    virtual void requestAuthorization(std::function<void(bool granted)> completion) = 0;
    virtual void getNotificationSettings(std::function<void(bool allowed)> completion) = 0;
    // The completion runs once the server took the notification (or refused it); it does not
    // run when notifications are off.
    virtual void send(const QString& title, const QString& body,
                      const std::optional<UserNotificationMetadata>& metadata,
                      std::function<void()> completion) = 0;
    virtual void removeAllPendingNotificationRequests() = 0;
    virtual void removeAllDeliveredNotifications() = 0;
    // Withdraws the notifications sent under these identifiers, also those still on their way,
    // so a server that held them back (do-not-disturb) does not show them later.
    virtual void removeNotifications(const QStringList& identifiers) = 0;
};

} // namespace kavri
