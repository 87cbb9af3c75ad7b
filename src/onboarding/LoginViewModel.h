#pragma once

#include "onboarding/LoginViewStatus.h"
#include "platform/Reactive.h"

#include <QObject>
#include <QString>

#include <memory>

namespace kavri {

class Clock;
class MailComposing;
class UserServiceHTTPHandling;

// The first half of the password-free sign-in: keeps the typed address, checks it while it is
// typed and again when it is sent, asks the back-end to e-mail a sign-in link and publishes
// how that went. The second half (opening the link) belongs to the application shell.
class LoginViewModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(kavri::LoginViewStatus state READ state WRITE setState NOTIFY stateChanged)
    Q_PROPERTY(QString emailAddress READ emailAddress WRITE setEmailAddress NOTIFY emailAddressChanged)
    Q_PROPERTY(bool canRetry READ canRetry NOTIFY canRetryChanged)
public:
    // How long after a completed request the sent confirmation offers to send again.
    static constexpr std::chrono::seconds retryDelay{60};

    LoginViewModel(std::shared_ptr<UserServiceHTTPHandling> userService,
                   std::shared_ptr<MailComposing> mailComposer, std::shared_ptr<Clock> clock,
                   QObject* parent = nullptr);

    const LoginViewStatus& state() const { return state_; }
    // The screen sets `default` itself for its try-again and resend actions.
    void setState(const LoginViewStatus& state);

    const QString& emailAddress() const { return emailAddress_; }
    // Every new address is checked at once with the typing pattern.
    void setEmailAddress(const QString& address);

    bool canRetry() const { return canRetry_; }

    const std::shared_ptr<MailComposing>& mailComposer() const { return mailComposer_; }

    void sendMagicLink();

Q_SIGNALS:
    void stateChanged();
    void emailAddressChanged();
    void canRetryChanged();

private:
    void validateEmail();
    void setCanRetry(bool canRetry);
    void scheduleRetry();

    LoginViewStatus state_;
    QString emailAddress_;
    bool canRetry_ = false;
    std::shared_ptr<UserServiceHTTPHandling> userService_;
    std::shared_ptr<MailComposing> mailComposer_;
    std::shared_ptr<Clock> clock_;
    // The 60-second retry timers; they end with the model.
    CancellableSet cancellables_;
};

} // namespace kavri
