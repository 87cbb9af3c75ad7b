#pragma once

#include "account/UserProfileManagement.h"
#include "account/UserServiceHTTPHandling.h"
#include "platform/Clock.h"

#include <QObject>

#include <memory>
#include <optional>

namespace kavri {

// Where the invite card stands; two failures are equal when their messages are.
struct UserInvitationViewState {
    enum class Kind { invitation, email, success, failure };
    Kind kind = Kind::invitation;
    QString message; // of a failure

    static UserInvitationViewState invitation() { return {Kind::invitation, {}}; }
    static UserInvitationViewState email() { return {Kind::email, {}}; }
    static UserInvitationViewState success() { return {Kind::success, {}}; }
    static UserInvitationViewState failure(QString message) { return {Kind::failure, std::move(message)}; }
    bool operator==(const UserInvitationViewState&) const = default;
};

// The invite-a-friend card: the typed address checked as it is typed, the invitation sent,
// the outcome shown for five seconds, and the next offer pushed back.
class InviteFriendViewModel final : public QObject {
    Q_OBJECT
public:
    struct Dependencies {
        std::shared_ptr<UserServiceHTTPHandling> userService;
        std::shared_ptr<UserProfileManagement> userProfiles;
        std::shared_ptr<Clock> clock;
    };

    explicit InviteFriendViewModel(Dependencies dependencies,
                                   std::optional<UserInvitationViewState> initial = std::nullopt,
                                   QObject* parent = nullptr);

    QString emailAddress() const { return emailAddress_; }
    void setEmailAddress(const QString& text);
    const UserInvitationViewState& viewState() const { return viewState_; }
    void setViewState(const UserInvitationViewState& state);
    bool isEmailValid() const { return isEmailValid_; }
    bool canProgress() const { return canProgress_; }
    bool requestInProgress() const { return requestInProgress_; }

    void sendInvitation();
    void dismissInvitation();

signals:
    void changed();

private:
    void updateCanProgress(const std::optional<QString>& text = std::nullopt);
    void updateAutoDismiss();
    void postponeInvitation();

    Dependencies d_;
    QString emailAddress_;
    UserInvitationViewState viewState_;
    bool requestInProgress_ = false;
    bool isEmailValid_ = true;
    bool canProgress_ = true;
    AnyCancellable autoDismissTimer_;
    CancellableSet cancellables_;
};

} // namespace kavri
