/*
 * Turns push messages about focus sessions into a last known status for each of two integrations.
 * The observer's stream runs through toolStatus, which drops unrelated messages, and the rest
 * reach applyToolStatus, which replaces the old status, recomputes the error flag and emits
 * changed(). The readers only return this state.
 */
#include "settings/IntegrationSettingsViewModel.h"

#include <QPointer>

#include <limits>

namespace kavri {

IntegrationSettingsViewModel::IntegrationSettingsViewModel(
    std::shared_ptr<RemoteNotificationObserving> remoteNotificationObserving, QObject* parent)
    : QObject(parent)
    , remoteNotificationObserving_(std::move(remoteNotificationObserving)) {
    if (!remoteNotificationObserving_)
        return;
    // Turns null with the model, so a message delivered late is ignored.
    QPointer<IntegrationSettingsViewModel> self(this);
    remoteNotificationObserving_->payloadPipeline()
        .publisher()
        .compactMap([](const RemoteNotificationPayload& payload) { return toolStatus(payload); })
        .sink([self](const std::pair<RemoteNotificationIntegration, FocusIntegrationToolStatus>& status) {
            if (self)
                self->applyToolStatus(status.first, status.second);
        })
        .store(cancellables_);
}

std::optional<std::pair<RemoteNotificationIntegration, FocusIntegrationToolStatus>>
IntegrationSettingsViewModel::toolStatus(const RemoteNotificationPayload& payload) {
    const bool focusContext = payload.context == QLatin1String(RemoteNotificationContext::focusStart) ||
                              payload.context == QLatin1String(RemoteNotificationContext::focusUpdate) ||
                              payload.context == QLatin1String(RemoteNotificationContext::focusEnd);
    // Both are required: a focus context and a named integration.
    if (!focusContext || !payload.integration)
        return std::nullopt;
    FocusIntegrationToolStatus status;
    // Success is judged on the full-width code, before it is narrowed below.
    status.success = payload.code == 0;
    status.message = payload.message;
    // A code too large to hold is kept as absent rather than wrapped onto a code with a meaning.
    if (payload.code >= std::numeric_limits<int>::min() && payload.code <= std::numeric_limits<int>::max())
        status.code = int(payload.code);
    return std::pair(*payload.integration, status);
}

void IntegrationSettingsViewModel::applyToolStatus(RemoteNotificationIntegration integration,
                                                   const FocusIntegrationToolStatus& status) {
    if (integration == RemoteNotificationIntegration::slack)
        slack_ = status;
    else
        google_ = status;
    // Computed from both statuses, so a success from one does not hide the other's failure.
    showErrorToolTip_ = (slack_ && !slack_->success) || (google_ && !google_->success);
    Q_EMIT changed();
}

// Looks at the google status alone. No status yet, or a code left out as too large, gives false.
bool IntegrationSettingsViewModel::shouldSubscribeAgain() const {
    if (!google_ || !google_->code)
        return false;
    const int code = *google_->code;
    return code == 127 || code == 128 || code == 129 || code == 132;
}

} // namespace kavri
