#pragma once

// The invitation form of the refer-a-friend page: the typed address, the form's state and the
// invitation request.

#include "api/NetworkingError.h"
#include "platform/Reactive.h"

#include <QObject>

#include <memory>
#include <optional>

namespace kavri {

class Clock;
class UserServicing;

enum class ReferAFriendViewStatus { failed, defaultState, invalidEmail, inProgress, successful };

class ReferAFriendSettingsViewModel final : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds successShownFor{3000};

    ReferAFriendSettingsViewModel(std::shared_ptr<UserServicing> userService, std::shared_ptr<Clock> clock,
                                  QObject* parent = nullptr);

    const QString& emailAddress() const { return emailAddress_; }
    void setEmailAddress(const QString& text);
    ReferAFriendViewStatus state() const { return state_; }
    // The error of the `failed` state.
    const std::optional<NetworkingError>& failure() const { return failure_; }
    // The address the last successful invitation went to, as typed.
    const QString& invitedAddress() const { return invitedAddress_; }

    void sendInvitation();

Q_SIGNALS:
    void changed();

private:
    void setState(ReferAFriendViewStatus state);

    std::shared_ptr<UserServicing> userService_;
    std::shared_ptr<Clock> clock_;
    QString emailAddress_;
    ReferAFriendViewStatus state_ = ReferAFriendViewStatus::defaultState;
    std::optional<NetworkingError> failure_;
    QString previousSentEmailAddress_;
    QString invitedAddress_;
    // Counts sends and edits, so a reset planned after a success knows whether anything happened since.
    int generation_ = 0;
    CancellableSet cancellables_;
    AnyCancellable reset_;
};

} // namespace kavri
