#pragma once

#include "core/RemoteNotificationObserving.h"
#include "menu/focus/IntegrationStatusReading.h"

#include <QObject>

#include <memory>

namespace kavri {

// The last focus-time status of the chat workspace and of the calendar, as the back-end's push
// messages about starting, changing and ending a session report them. A new model starts with
// neither and hears only messages that arrive while it lives.
class IntegrationSettingsViewModel final : public QObject, public IntegrationStatusReading {
    Q_OBJECT
public:
    explicit IntegrationSettingsViewModel(
        std::shared_ptr<RemoteNotificationObserving> remoteNotificationObserving, QObject* parent = nullptr);

    std::optional<FocusIntegrationToolStatus> slackIntegrationToolStatus() const override { return slack_; }
    std::optional<FocusIntegrationToolStatus> googleIntegrationToolStatus() const override { return google_; }
    bool showErrorToolTip() const override { return showErrorToolTip_; }
    bool shouldSubscribeAgain() const override;

    // The status a push message gives, or none when it is not about a focus action of an
    // integration.
    static std::optional<std::pair<RemoteNotificationIntegration, FocusIntegrationToolStatus>>
    toolStatus(const RemoteNotificationPayload& payload);

Q_SIGNALS:
    // A status was applied.
    void changed();

private:
    void applyToolStatus(RemoteNotificationIntegration integration, const FocusIntegrationToolStatus& status);

    std::shared_ptr<RemoteNotificationObserving> remoteNotificationObserving_;
    std::optional<FocusIntegrationToolStatus> slack_;
    std::optional<FocusIntegrationToolStatus> google_;
    bool showErrorToolTip_ = false;
    CancellableSet cancellables_;
};

} // namespace kavri
