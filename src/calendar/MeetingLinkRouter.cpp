/*
 * Chooses, by meeting service and user preference, how a join link is handed to UrlOpening, and
 * keeps do-not-disturb on for the joined meeting. The application routes rewrite the link's text
 * and swap its scheme; when the desktop does not take the result, the user is notified and a web
 * link is tried. The do-not-disturb half shares `currentJoinedMeeting_` between the join and the
 * timers, which compare against it before they switch anything off.
 */
#include "calendar/MeetingLinkRouter.h"

#include "calendar/events/AnyEvent.h"
#include "core/Analytics.h"
#include "core/Localization.h"
#include "core/PreferenceKeys.h"

#include <QDebug>

namespace kavri {

namespace {

// Invitations are outside input: a link whose own scheme the application would not open is
// never rewritten into one it would. (Everything opened goes through UrlOpening, which
// refuses other schemes.)
bool mayRewrite(const QUrl& url) {
    if (url.isValid() && openableUrlSchemes().contains(url.scheme().toLower()))
        return true;
    // The log gets the scheme alone, which keeps the rest of the link out of it.
    qInfo() << "Not rewriting a meeting link with the scheme" << url.scheme();
    return false;
}

// The link with another scheme, everything else as it was; invalid when that makes no URL.
QUrl withScheme(const QString& text, const QString& scheme) {
    // The text is parsed under its old scheme first; the new one is set on the parsed URL, so
    // host, path and query need no string surgery.
    QUrl url(text, QUrl::TolerantMode);
    if (!url.isValid())
        return {};
    url.setScheme(scheme);
    return url;
}

// "tel://" and the link's text; a number the authority form cannot hold ("+49…") takes the
// opaque form "tel:+49…" that dialers read as well.
QUrl handlerLink(const QString& scheme, const QString& text) {
    const QUrl withAuthority(scheme + QStringLiteral("://") + text);
    return withAuthority.isValid() ? withAuthority : QUrl(scheme + QLatin1Char(':') + text);
}

} // namespace

// The notification handler and the do-not-disturb provider may be empty, as their uses check for
// that; the URL opener and the clock are used unchecked and must be given.
MeetingLinkRouter::MeetingLinkRouter(DNDProvider dndHelper,
                                     std::shared_ptr<UserNotificationsHandling> userNotificationsHandler,
                                     std::shared_ptr<UrlOpening> urlOpener, std::shared_ptr<Clock> clock)
    : dndProvider_(std::move(dndHelper))
    , userNotificationsHandler_(std::move(userNotificationsHandler))
    , urlOpener_(std::move(urlOpener))
    , clock_(std::move(clock))
    , defaultBrowser_(Preferences::get(PreferenceKeys::defaultBrowser)) {}

void MeetingLinkRouter::openMeetingURL(std::optional<MeetingServices> service, const QUrl& url,
                                       const std::optional<Browser>& browser) {
    logAnalyticsEvent(QStringLiteral("openMeetingURL"));
    // A browser passed in wins over the stored default. Meet does not use this value, since its
    // own preference takes the default's place there.
    const Browser chosen = browser.value_or(defaultBrowser_);
    const QString text = url.toString(QUrl::FullyEncoded);
    // A link without a known service is treated as `other` and ends in the default case, a plain
    // browser open.
    switch (service.value_or(MeetingServices::other)) {
    case MeetingServices::phone:
        urlOpener_->openInDefaultBrowser(handlerLink(QStringLiteral("tel"), text));
        return;
    case MeetingServices::facetime:
        urlOpener_->openInDefaultBrowser(handlerLink(QStringLiteral("facetime"), text));
        return;
    case MeetingServices::facetimeaudio:
        urlOpener_->openInDefaultBrowser(handlerLink(QStringLiteral("facetime-audio"), text));
        return;
    case MeetingServices::meet:
        // Read at each open, unlike the default browser, so a changed Meet browser applies to the
        // next link.
        urlOpener_->openInBrowser(url, browser.value_or(Preferences::get(PreferenceKeys::meetBrowser)));
        return;
    case MeetingServices::zoom:
    case MeetingServices::zoomgov:
        if (Preferences::get(PreferenceKeys::useAppForZoomLinks))
            openInZoomApp(url, chosen);
        else
            urlOpener_->openInBrowser(url, chosen);
        return;
    case MeetingServices::zoom_native:
        // This link already has the application's form, so neither the Zoom preference nor a
        // browser choice applies.
        openZoomNativeLink(url);
        return;
    case MeetingServices::teams:
        if (Preferences::get(PreferenceKeys::useAppForTeamsLinks))
            openInTeamsApp(url);
        else
            urlOpener_->openInBrowser(url, chosen);
        return;
    default:
        urlOpener_->openInBrowser(url, chosen);
        return;
    }
}

void MeetingLinkRouter::openInZoomApp(const QUrl& url, const Browser& browser) {
    if (!mayRewrite(url))
        return;
    QString text = url.toString(QUrl::FullyEncoded);
    // A personal meeting room opens in the browser as well.
    if (text.contains(QLatin1String("/my/")))
        urlOpener_->openInBrowser(url, browser);
    // The order matters: the old question mark must go before the new one arrives with
    // "/join?confno=". So "/j/123?pwd=x" becomes "/j/123&pwd=x" and then "/join?confno=123&pwd=x".
    // Swapped, the new question mark would turn into an ampersand too.
    text.replace(QLatin1Char('?'), QLatin1Char('&'))
        .replace(QLatin1String("/j/"), QLatin1String("/join?confno="));
    const QUrl appLink = withScheme(text, QStringLiteral("zoommtg"));
    if (!appLink.isValid())
        return;
    // The desktop picks the handler by scheme; false is taken to mean that the application did not
    // get the link, and the untouched web link follows.
    if (urlOpener_->openInDefaultBrowser(appLink))
        return;
    notify("status_bar_error_zoom_app_link_title", "status_bar_error_zoom_app_link_message");
    urlOpener_->openInDefaultBrowser(url);
}

void MeetingLinkRouter::openZoomNativeLink(const QUrl& url) {
    // Ends here both for a refused scheme and for a link the desktop accepted; the rest is the
    // fallback.
    if (!mayRewrite(url) || urlOpener_->openInDefaultBrowser(url))
        return;
    notify("status_bar_error_zoom_native_link_title", "status_bar_error_zoom_native_link_message");
    QString text = url.toString(QUrl::FullyEncoded);
    // The reverse of the rewriting in openInZoomApp(): "/join?confno=123&pwd=x" becomes
    // "/join?confno=123?pwd=x" and then "/j/123?pwd=x". Just the first ampersand changes, because
    // later ones still separate parameters.
    if (const auto ampersand = text.indexOf(QLatin1Char('&')); ampersand >= 0)
        text[ampersand] = QLatin1Char('?');
    text.replace(QLatin1String("/join?confno="), QLatin1String("/j/"));
    const QUrl webLink = withScheme(text, QStringLiteral("https"));
    if (webLink.isValid())
        urlOpener_->openInDefaultBrowser(webLink);
}

void MeetingLinkRouter::openInTeamsApp(const QUrl& url) {
    if (!mayRewrite(url))
        return;
    // Teams needs no change to the path or query, just the other scheme.
    const QUrl appLink = withScheme(url.toString(QUrl::FullyEncoded), QStringLiteral("msteams"));
    if (!appLink.isValid())
        return;
    if (urlOpener_->openInDefaultBrowser(appLink))
        return;
    notify("status_bar_error_teams_link_title", "status_bar_error_teams_link_message");
    urlOpener_->openInDefaultBrowser(url);
}

void MeetingLinkRouter::notify(const char* titleKey, const char* messageKey) {
    if (userNotificationsHandler_)
        userNotificationsHandler_->send(localized(QLatin1String(titleKey)),
                                        localized(QLatin1String(messageKey)), std::nullopt, [] {});
}

std::shared_ptr<FocusDNDHandling> MeetingLinkRouter::dndHelper() {
    // A null answer is not remembered, so the provider is asked again at the next use; the first
    // real helper is kept.
    if (!dndHelper_ && dndProvider_)
        dndHelper_ = dndProvider_();
    return dndHelper_;
}

void MeetingLinkRouter::silenceUntilMeetingEnds(const AnyEventPtr& event) {
    if (!event || !event->endDate())
        return;
    // A meeting already over returns before `currentJoinedMeeting_` is touched, so an earlier
    // meeting still under way keeps its do-not-disturb.
    const qint64 remainingMs = clock_->utcNow().msecsTo(*event->endDate());
    if (remainingMs <= 0)
        return;
    currentJoinedMeeting_ = event;
    if (const auto dnd = dndHelper())
        dnd->turnOn(DNDFeatureType::meeting);
    // Earlier timers stay: each finds out itself whether its meeting is still the current one.
    clock_->after(std::chrono::milliseconds(remainingMs), [this, event] { meetingEndedWithTimer(event); })
        .store(meetingEndTimers_);
}

void MeetingLinkRouter::meetingEndedWithTimer(const AnyEventPtr& event) {
    // With A joined until 10:00 and then B until 11:00, A's timer finds B here and leaves
    // do-not-disturb on; B's timer ends it. When the same meeting was joined twice, the first
    // timer clears it and the second finds null.
    if (!event || !currentJoinedMeeting_ || currentJoinedMeeting_->identifier() != event->identifier())
        return;
    currentJoinedMeeting_ = nullptr;
    if (const auto dnd = dndHelper())
        dnd->turnOff(DNDFeatureType::meeting);
}

} // namespace kavri
