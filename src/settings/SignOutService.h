/*
 * Declares the sign-out implementation, whose private state lets overlapping calls share one round
 * of requests and one local sign-out.
 */
#pragma once

#include "api/EmptyResponse.h"
#include "api/NetworkingError.h"
#include "platform/Reactive.h"
#include "settings/SigningOut.h"

#include <map>
#include <memory>
#include <vector>

namespace kavri {

class AlertPresenting;
class FocusSessionRegistering;
class SettingsWindowRouting;
class TokenStoring;
class UserServiceHTTPHandling;

class SignOutService final : public SigningOut {
public:
    // userService and tokenStorage are required, being used without a check; settingsRouter and
    // alerts are tested for null like the focus repository.
    struct Dependencies {
        std::shared_ptr<UserServiceHTTPHandling> userService;
        std::shared_ptr<TokenStoring> tokenStorage;
        std::shared_ptr<SettingsWindowRouting> settingsRouter;
        // May be absent.
        std::shared_ptr<FocusSessionRegistering> focusRepository;
        std::shared_ptr<AlertPresenting> alerts;
    };
    explicit SignOutService(Dependencies dependencies);

    void logout(const QString& refreshToken, std::function<void()> done) override;
    void logoutFromAllSessions(std::function<void()> done) override;

private:
    enum class Scope { thisDevice, allSessions };
    void run(Scope scope, Publisher<EmptyResponse, NetworkingError> request, std::function<void()> done);
    void reportFailure(Scope scope, const NetworkingError& error);
    void signOutLocally();
    void reportKeyringKept();

    Dependencies d_;
    int nextRequest_ = 0;
    // Holds sign-out requests and token wipes alike until they complete, keyed by ids from the one
    // counter nextRequest_.
    std::map<int, AnyCancellable> requests_;
    int running_ = 0;
    // True from the sending of a sign-out everywhere to the end of its round, so a second one is
    // not sent meanwhile.
    bool allSessionsSent_ = false;
    std::vector<std::function<void()>> waiting_;
};

} // namespace kavri
