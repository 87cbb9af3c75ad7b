/*
 * Asks the back-end for a signed link, checks it and hands it to the default browser, logging the
 * click and any failure under the caller's event name. The request runs asynchronously, so its
 * callbacks hold their own copies of what they need, and the caller has to keep the returned
 * cancellable while it waits.
 */
#include "settings/SignedWebPage.h"

#include "api/NetworkingError.h"
#include "core/Analytics.h"
#include "core/UrlOpening.h"

#include <QUrl>

namespace kavri {

namespace {

QString clientErrorCase(ClientError::Kind kind) {
    switch (kind) {
    case ClientError::Kind::requestCreation:
        return QStringLiteral("requestCreation");
    case ClientError::Kind::transport:
        return QStringLiteral("transport");
    case ClientError::Kind::timeout:
        return QStringLiteral("timeout");
    case ClientError::Kind::cancelled:
        return QStringLiteral("cancelled");
    case ClientError::Kind::responseSerialization:
        return QStringLiteral("responseSerialization");
    case ClientError::Kind::refreshFailed:
        return QStringLiteral("refreshFailed");
    case ClientError::Kind::tokenStoreUnavailable:
        return QStringLiteral("tokenStoreUnavailable");
    }
    return QStringLiteral("unknown");
}

} // namespace

// With raw code 7 and a timeout this gives "call error: code 7, client timeout"; without a client
// error the text ends after the code.
QString signedLinkFailureReason(const NetworkingError& error) {
    QString reason = QStringLiteral("call error: code %1").arg(toRaw(error.domainErrorCode));
    if (error.clientError)
        reason += QStringLiteral(", client %1").arg(clientErrorCase(error.clientError->kind));
    return reason;
}

AnyCancellable openSignedWebPage(MetaServicing& metaService, WebAppPages page,
                                 std::shared_ptr<UrlOpening> opener, const QString& event) {
    logAnalyticsEvent(event + QStringLiteral("Clicked"));
    // Copies the event name, since the caller's string may be gone by the time the answer arrives.
    const auto failed = [event](const QString& reason) {
        logAnalyticsEvent(event + QStringLiteral("ClickFailed"), {{QStringLiteral("newValue"), reason}});
    };
    return metaService.webAppLink(page).sink(
        [opener, failed](const WebAppLinkResponse& answer) {
            const QUrl url(answer.link, QUrl::StrictMode);
            // Strict parsing refuses malformed text instead of repairing it, but a relative link
            // such as "settings/page" still counts as valid, hence the separate scheme test. A
            // null opener is logged under the same reason.
            if (!url.isValid() || url.scheme().isEmpty() || !opener) {
                failed(QStringLiteral("invalid link"));
                return;
            }
            opener->openInDefaultBrowser(url);
        },
        [failed](const Completion<NetworkingError>& c) {
            if (c.isFailure())
                failed(signedLinkFailureReason(c.error()));
        });
}

} // namespace kavri
