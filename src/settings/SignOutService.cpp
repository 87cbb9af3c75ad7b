/*
 * Sends sign-out requests to the back-end and, once the last one in flight has ended, starts
 * wiping the local tokens, closes the settings window and calls back whoever asked. Both public
 * calls go through one path that counts the requests in flight and queues the callers, so
 * overlapping calls end in a single local sign-out. A failed request is reported, and the local
 * sign-out goes ahead regardless.
 */
#include "settings/SignOutService.h"

#include "account/FocusSessionRegistering.h"
#include "account/UserServiceHTTPHandling.h"
#include "api/TokenStoring.h"
#include "core/Analytics.h"
#include "core/Localization.h"
#include "core/routing/SettingsWindowRouting.h"
#include "platform/session/AlertPresenting.h"

#include <QWidget>

#include <utility>

namespace kavri {

SignOutService::SignOutService(Dependencies dependencies)
    : d_(std::move(dependencies)) {}

void SignOutService::logout(const QString& refreshToken, std::function<void()> done) {
    run(Scope::thisDevice, d_.userService->logout(refreshToken), std::move(done));
}

void SignOutService::logoutFromAllSessions(std::function<void()> done) {
    run(Scope::allSessions, d_.userService->logoutAll(), std::move(done));
}

void SignOutService::run(Scope scope, Publisher<EmptyResponse, NetworkingError> request,
                         std::function<void()> done) {
    // Queued before the check below, so a caller whose request is not sent is still called back.
    waiting_.push_back(std::move(done));
    // One sign-out at a time, whichever page asks: a later caller hears when the running one ends.
    // Only a sign-out everywhere asked during a plain one is sent too, at once, while the tokens it
    // needs are still here: the plain one does not end the other sessions.
    if (running_ > 0 && (scope == Scope::thisDevice || allSessionsSent_))
        return;
    // Only the first request of a round ends the focus session; one that joins later finds
    // running_ above 0. Both callbacks are empty because nothing here waits for the outcome.
    if (running_ == 0 && d_.focusRepository)
        d_.focusRepository->endFocusSession(
            true, [] {}, [] {});
    if (scope == Scope::allSessions)
        allSessionsSent_ = true;
    ++running_;
    const int id = nextRequest_++;
    // The request may complete inside sink(), before there is anything to store. The shared flag
    // then keeps the finished request out of requests_, where nothing would erase it.
    auto finished = std::make_shared<bool>(false);
    auto cancellable = request.sink([](const EmptyResponse&) {},
                                    [this, scope, id, finished](const Completion<NetworkingError>& c) {
                                        *finished = true;
                                        if (c.isFailure())
                                            reportFailure(scope, c.error());
                                        requests_.erase(id);
                                        // With a plain sign-out and one everywhere in flight,
                                        // running_ is 2: the first completion brings it to 1 and
                                        // stops here, the second brings it to 0 and signs out.
                                        if (--running_ > 0)
                                            return;
                                        signOutLocally();
                                        allSessionsSent_ = false;
                                        // waiting_ is emptied before the calls, with running_ at 0
                                        // and allSessionsSent_ cleared, so a callback that signs
                                        // out again starts a new round and does not grow the
                                        // vector being walked.
                                        for (const auto& caller : std::exchange(waiting_, {}))
                                            if (caller)
                                                caller();
                                    });
    if (!*finished)
        requests_.emplace(id, std::move(cancellable));
}

void SignOutService::reportFailure(Scope scope, const NetworkingError& error) {
    const bool all = scope == Scope::allSessions;
    logAnalyticsEvent(all ? QStringLiteral("logoutAllFailed") : QStringLiteral("logoutFailed"),
                      {{QStringLiteral("value"), error.message}});
    // A failed plain sign-out is only logged; the alert is kept for sessions elsewhere that may
    // still be open.
    if (all && d_.alerts)
        d_.alerts->present({localized(QStringLiteral("settings_logout_all_failed_title")),
                            localized(QStringLiteral("settings_logout_all_failed_message")),
                            {localized(QStringLiteral("general_ok"))}},
                           [](int) {});
}

// Signed out all the same: the store wipes, and does not use, the pair the keyring kept when it
// is next read.
void SignOutService::reportKeyringKept() {
    if (d_.alerts)
        d_.alerts->present({localized(QStringLiteral("settings_logout_keyring_failed_title")),
                            localized(QStringLiteral("settings_logout_keyring_failed_message")),
                            {localized(QStringLiteral("general_ok"))}},
                           [](int) {});
}

// The window is closed without waiting for the wipe's result; a failed wipe is told to the user
// when it completes.
void SignOutService::signOutLocally() {
    const int id = nextRequest_++;
    auto finished = std::make_shared<bool>(false);
    auto wipe = d_.tokenStorage->wipeTokens().sink(
        [](const Unit&) {},
        [this, id, finished](const Completion<TokenStoreError>& completion) {
            *finished = true;
            requests_.erase(id);
            if (completion.isFailure())
                reportKeyringKept();
        });
    if (!*finished)
        requests_.emplace(id, std::move(wipe));
    if (auto* window = d_.settingsRouter ? d_.settingsRouter->window() : nullptr)
        window->close();
}

} // namespace kavri
