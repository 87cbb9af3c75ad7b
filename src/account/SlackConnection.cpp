/*
 * Sends the user to the install page in the browser, and undoes the connection by a back-end call
 * that also clears the flag in the cached profile.
 */
#include "account/SlackConnection.h"

#include "account/SlackServicing.h"
#include "account/UserService.h"
#include "api/TokenStoring.h"
#include "core/PreferenceKeys.h"
#include "core/UrlOpening.h"
#include "core/WebAddresses.h"
#include "platform/Preferences.h"

namespace kavri {

void connectSlack(const TokenStoring* tokens, UrlOpening* opener, const AnalyticsProperties& page) {
    // A null store and an empty token both count as no token, and then not even the event is
    // logged.
    const auto token = tokens ? tokens->accessToken() : std::nullopt;
    if (!token || token->isEmpty())
        return;
    // Logged before the opener and the address are checked, so the event is no proof that a page
    // opened.
    logAnalyticsEvent(QStringLiteral("connectSlack"), page);
    const QUrl address = slackInstallURL(*token);
    if (opener && address.isValid())
        opener->openInBrowser(address, Preferences::get(PreferenceKeys::defaultBrowser));
}

AnyCancellable disconnectSlack(SlackServicing& service, const AnalyticsProperties& page,
                               std::function<void()> finished) {
    logAnalyticsEvent(QStringLiteral("disconnectSlack"), page);
    // The flag is cleared in the value handler, which a failed call does not reach; `finished`
    // hangs on the completion, which comes for success and failure alike.
    return service.disconnect().sink([](const EmptyResponse&) { UserService::setSlackIntegration(false); },
                                     [finished](const Completion<NetworkingError>&) {
                                         if (finished)
                                             finished();
                                     });
}

} // namespace kavri
