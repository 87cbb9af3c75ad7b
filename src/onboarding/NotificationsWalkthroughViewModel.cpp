/*
 * Starts the desktop's settings program, and asks for notification permission in two steps: read
 * the setting, then request only if it is off.
 */
#include "onboarding/NotificationsWalkthroughViewModel.h"

#include "core/UserNotificationsHandling.h"
#include "platform/ProcessLauncher.h"

namespace kavri {

NotificationsWalkthroughViewModel::NotificationsWalkthroughViewModel(
    std::shared_ptr<UserNotificationsHandling> userNotificationsHandler,
    std::shared_ptr<ProcessLauncher> launcher, std::optional<NotificationSettingsCommand> settingsCommand)
    : userNotificationsHandler_(std::move(userNotificationsHandler))
    , launcher_(std::move(launcher))
    , settingsCommand_(std::move(settingsCommand)) {}

void NotificationsWalkthroughViewModel::openNotificationSettings() const {
    // Both parts are needed; lacking either, the call does nothing. The kavri:: prefix reaches the
    // free function, which this method's own name would otherwise hide.
    if (launcher_ && settingsCommand_)
        kavri::openNotificationSettings(*launcher_, *settingsCommand_);
}

void NotificationsWalkthroughViewModel::requestAuthorization() {
    if (!userNotificationsHandler_)
        return;
    // The answer may arrive after the model is gone, so the callback holds only a weak pointer.
    // The model must be owned by a shared_ptr: otherwise this pointer is empty and permission is
    // never requested.
    std::weak_ptr<NotificationsWalkthroughViewModel> weak = weak_from_this();
    userNotificationsHandler_->getNotificationSettings([weak](bool allowed) {
        const auto self = weak.lock();
        if (allowed || !self)
            return;
        self->userNotificationsHandler_->requestAuthorization([](bool) {});
    });
}

} // namespace kavri
