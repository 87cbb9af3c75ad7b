#pragma once

// The application's notifications on the desktop's notification server: the failure notices
// (with an alert in their place when no server answers), the focus-break notifications with
// their skip action, the categories, and clearing.

#include "core/UserNotificationsHandling.h"
#include "notifications/MeetingNotificationClearing.h"
#include "notifications/UserNotificationsEventPrompting.h"
#include "notifications/UserNotificationsFocusPrompting.h"
#include "platform/Reactive.h"

#include <QMap>

#include <map>
#include <memory>

namespace kavri {

class AlertPresenting;
class Clock;
class FocusBreakSkipping;
class NotificationCenter;

class UserNotificationCenter final : public UserNotificationsHandling,
                                     public UserNotificationsEventPrompting,
                                     public UserNotificationsFocusPrompting,
                                     public MeetingNotificationClearing,
                                     public std::enable_shared_from_this<UserNotificationCenter> {
public:
    struct Dependencies {
        std::shared_ptr<NotificationCenter> center;
        std::shared_ptr<Clock> clock;
        std::shared_ptr<AlertPresenting> alerts;
        // The running session's skip rule; null while no focus engine is there.
        std::function<std::shared_ptr<FocusBreakSkipping>()> focusBreakSkipper;
        std::function<void(const QString& event, const QMap<QString, QString>& properties)> logEvent;
    };

    static inline const QString eventCategory = QStringLiteral("EVENT");
    static inline const QString focusCategory = QStringLiteral("FOCUS");
    static inline const QString joinAction = QStringLiteral("JOIN_ACTION");
    static inline const QString focusJoinAction = QStringLiteral("FOCUS_JOIN_ACTION");

    explicit UserNotificationCenter(Dependencies dependencies);
    // Subscribes to the server's answers; call once after construction.
    void start();

    void requestAuthorization(std::function<void(bool)> completion) override;
    void getNotificationSettings(std::function<void(bool)> completion) override;
    void send(const QString& title, const QString& body,
              const std::optional<UserNotificationMetadata>& metadata,
              std::function<void()> completion) override;
    void removeAllPendingNotificationRequests() override;
    void removeAllDeliveredNotifications() override;
    void removeNotifications(const QStringList& identifiers) override;

    void registerEventCategory() override;
    void registerFocusCategory() override;
    void sendFocusNotification(const QString& title, const QString& body,
                               std::function<void()> completion) override;

    void removeMeetingNotifications() override;

private:
    struct Category {
        QString actionIdentifier;
        QString actionTitle;
    };
    struct Delivered {
        uint id = 0;
        QString category;
        // Shown under an identifier its sender gave, who withdraws it by that identifier.
        bool named = false;
        // The server that showed a named one: kept over a restart, so that the next run can
        // still withdraw it (servers such as Plasma's keep critical notices until closed).
        QString server;
    };
    struct Pending {
        AnyCancellable trigger;
        QString category;
    };

    void deliver(const QString& identifier, const QString& title, const QString& body,
                 const std::optional<UserNotificationMetadata>& metadata, std::function<void()> completion,
                 quint64 sentAt);
    bool withdrawnSince(const QString& identifier, quint64 sentAt) const;
    void handleAction(uint id, const QString& actionKey);
    void handleClosed(uint id);
    void showAlert(const QString& title, const QString& body);
    // The notices an earlier run left shown under their identifiers, on the server serving now.
    void adoptKeptNotices();
    void keepNamedNotices();

    Dependencies d_;
    std::map<QString, Category> categories_;
    std::map<QString, Pending> pending_;
    std::map<QString, Delivered> delivered_;
    // Sends and withdrawals in order: a withdrawal reaches the sends made before it.
    quint64 sequence_ = 0;
    std::map<QString, quint64> withdrawnAt_;
    CancellableSet subscriptions_;
};

} // namespace kavri
