#include "onboarding/LoginViewModel.h"

#include "account/UserServiceHTTPHandling.h"
#include "core/Analytics.h"
#include "core/EmailPatterns.h"
#include "core/MailComposing.h"
#include "core/PreferenceKeys.h"
#include "platform/Clock.h"

#include <QPointer>

namespace kavri {

LoginViewModel::LoginViewModel(std::shared_ptr<UserServiceHTTPHandling> userService,
                               std::shared_ptr<MailComposing> mailComposer, std::shared_ptr<Clock> clock,
                               QObject* parent)
    : QObject(parent)
    , userService_(std::move(userService))
    , mailComposer_(std::move(mailComposer))
    , clock_(std::move(clock)) {}

void LoginViewModel::setState(const LoginViewStatus& state) {
    // A `failed` replaces another `failed`: the screen shows the newest error.
    const bool sameError = state_.kind == state.kind && state_.error == state.error;
    state_ = state;
    if (!sameError)
        Q_EMIT stateChanged();
}

void LoginViewModel::setEmailAddress(const QString& address) {
    const bool changed = emailAddress_ != address;
    emailAddress_ = address;
    if (changed)
        Q_EMIT emailAddressChanged();
    validateEmail();
}

void LoginViewModel::setCanRetry(bool canRetry) {
    if (canRetry_ == canRetry)
        return;
    canRetry_ = canRetry;
    Q_EMIT canRetryChanged();
}

// Editing replaces whatever the form showed, also a request under way or its outcome.
void LoginViewModel::validateEmail() {
    setState(matches(emailTypingRegex(), emailAddress_) ? LoginViewStatus::default_()
                                                        : LoginViewStatus::invalidEmail());
}

void LoginViewModel::sendMagicLink() {
    if (!matches(emailTypingRegex(), emailAddress_) || !matches(emailValidationRegex(), emailAddress_)) {
        setState(LoginViewStatus::invalidEmail());
        return;
    }
    if (state_.kind == LoginViewStatus::Kind::inProgress)
        return;
    const QString sentAddress = emailAddress_;
    logAnalyticsEvent(QStringLiteral("sendMagicLink"), {{QStringLiteral("value"), sentAddress}});
    setState(LoginViewStatus::inProgress());
    setCanRetry(false);

    // The request runs to its end even when the screen (and this model) went away meanwhile;
    // only the updates of the model are then skipped.
    QPointer<LoginViewModel> weak(this);
    const bool signedInBefore = Preferences::get(PreferenceKeys::loggedIn);
    sinkUntilDone<EmptyResponse, NetworkingError>(
        userService_->sendMagicLink(sentAddress), nullptr,
        [weak, sentAddress, signedInBefore](const Completion<NetworkingError>& completion) {
            if (completion.isFinished()) {
                if (weak)
                    weak->setState(LoginViewStatus::successful());
                setAnalyticsUserProperty(QStringLiteral("emailAddress"), sentAddress);
            } else {
                // A send that fails late, after an earlier link signed the user in meanwhile, is
                // moot: the screen does not turn to a failure once the sign-in succeeded.
                const bool signedInMeanwhile = !signedInBefore && Preferences::get(PreferenceKeys::loggedIn);
                if (weak && !signedInMeanwhile)
                    weak->setState(LoginViewStatus::failed(completion.error()));
                logAnalyticsEvent(QStringLiteral("sendMagicLinkFailed"),
                                  {{QStringLiteral("value"), caseName(completion.error().domainErrorCode)}});
            }
            if (weak)
                weak->scheduleRetry();
        });
}

void LoginViewModel::scheduleRetry() {
    QPointer<LoginViewModel> weak(this);
    clock_
        ->after(retryDelay,
                [weak] {
                    if (weak)
                        weak->setCanRetry(true);
                })
        .store(cancellables_);
}

} // namespace kavri
