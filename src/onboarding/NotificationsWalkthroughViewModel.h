#pragma once

#include "platform/notifications/DesktopNotificationSettings.h"

#include <memory>
#include <optional>

namespace kavri {

class ProcessLauncher;
class UserNotificationsHandling;

// The notifications page's actions: the desktop's notification settings, and asking for
// notifications when they are not allowed yet. It keeps no state.
class NotificationsWalkthroughViewModel final
    : public std::enable_shared_from_this<NotificationsWalkthroughViewModel> {
public:
    // `settingsCommand`: the desktop's installed notification settings program, if any.
    NotificationsWalkthroughViewModel(std::shared_ptr<UserNotificationsHandling> userNotificationsHandler,
                                      std::shared_ptr<ProcessLauncher> launcher,
                                      std::optional<NotificationSettingsCommand> settingsCommand);

    // Whether there is a settings program to open; the page hides its link without one.
    bool canOpenNotificationSettings() const { return settingsCommand_.has_value(); }
    void openNotificationSettings() const;
    // Reads whether notifications are allowed and, when not, asks for them.
    void requestAuthorization();

private:
    std::shared_ptr<UserNotificationsHandling> userNotificationsHandler_;
    std::shared_ptr<ProcessLauncher> launcher_;
    std::optional<NotificationSettingsCommand> settingsCommand_;
};

} // namespace kavri
