/*
 * Builds the application's outside addresses from the build configuration's texts. The fixed ones
 * are made on the first call, kept in function-local statics and returned by reference.
 * slackInstallURL depends on the caller's token, so it is built anew on each call and returned by
 * value.
 */
#include "core/WebAddresses.h"

#include "platform/BuildConfig.h"

#include <QUrlQuery>

namespace kavri {

namespace {

QUrl configured(const char* text) {
    return QUrl(QString::fromUtf8(text));
}

} // namespace

const QUrl& communityInviteURL() {
    static const QUrl url = configured(build::communityInviteUrl);
    return url;
}

const QUrl& privacyPolicyURL() {
    // Relative resolution replaces whatever follows the last slash of the base path: "/app/" gives
    // "/app/privacy-policy", but "/app" gives "/privacy-policy".
    static const QUrl url = configured(build::webBaseUrl).resolved(QUrl(QStringLiteral("privacy-policy")));
    return url;
}

const QUrl& helpCenterURL() {
    static const QUrl url = configured(build::helpCentreUrl);
    return url;
}

const QUrl& shareReferralURL() {
    static const QUrl url = [] {
        QUrl site = configured(build::webBaseUrl);
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("ref_id"), QString::fromUtf8(build::referralId));
        // Replaces any query that the configured address already has.
        site.setQuery(query);
        return site;
    }();
    return url;
}

const QUrl& roadmapURL() {
    static const QUrl url = configured(build::roadmapUrl);
    return url;
}

const QUrl& troubleshootingURL() {
    static const QUrl url = configured(build::troubleshootingUrl);
    return url;
}

const QUrl& cantFindAppURL() {
    static const QUrl url = configured(build::cantFindAppUrl);
    return url;
}

const QUrl& introVideoURL() {
    static const QUrl url = configured(build::introVideoUrl);
    return url;
}

QUrl slackInstallURL(const QString& accessToken) {
    QUrl url = configured(build::slackInstallUrl);
    QUrlQuery query;
    // Encoded by hand: QUrlQuery leaves '+' and '&'-like delimiters ambiguous otherwise.
    query.addQueryItem(QStringLiteral("kavri"), QString::fromLatin1(QUrl::toPercentEncoding(accessToken)));
    // A token "a+b" travels as "a%2Bb", so the receiver cannot read the plus as a space.
    url.setQuery(query);
    return url;
}

QString supportEmailAddress() {
    return QString::fromUtf8(build::supportEmail);
}

} // namespace kavri
