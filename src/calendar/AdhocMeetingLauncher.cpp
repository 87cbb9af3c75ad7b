/*
 * Starts a new meeting in the service stored in the preferences. Meet, Zoom and Teams go through
 * the meeting link router, the calendar services straight to the browser. A custom address is
 * opened only if it passes as a web link; otherwise a notification, or a log warning without a
 * handler, reports it. Preferences are read at each call, so a changed setting applies to the next
 * meeting.
 */
#include "calendar/AdhocMeetingLauncher.h"

#include "core/Analytics.h"
#include "core/Localization.h"
#include "core/PreferenceKeys.h"

#include <QDebug>

namespace kavri {

namespace {

// Strict parsing rejects malformed text instead of repairing it. A bare host name without a scheme
// parses as a relative path, so it fails here too.
bool isWebAddress(const QString& text) {
    if (text.isEmpty())
        return false;
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("https") || scheme == QLatin1String("http")) &&
           !url.host().isEmpty();
}

} // namespace

// The router and the opener are used unchecked and must not be null; the notifications handler may
// be.
AdhocMeetingLauncher::AdhocMeetingLauncher(
    std::shared_ptr<MeetingLinkRouting> meetingLinkRouter,
    std::shared_ptr<UserNotificationsHandling> userEventsNotificationsHandler,
    std::shared_ptr<UrlOpening> urlOpener)
    : meetingLinkRouter_(std::move(meetingLinkRouter))
    , userEventsNotificationsHandler_(std::move(userEventsNotificationsHandler))
    , urlOpener_(std::move(urlOpener)) {}

void AdhocMeetingLauncher::createMeeting() {
    const auto service = Preferences::get(PreferenceKeys::createMeetingService);
    const Browser defaultBrowser = Preferences::get(PreferenceKeys::defaultBrowser);
    const Browser meetBrowser = Preferences::get(PreferenceKeys::meetBrowser);
    qDebug().noquote() << "Create meeting in" << toRaw(service);

    switch (service) {
    // Meet has a browser preference of its own; the other services use the default browser.
    case CreateMeetingServices::meet:
        meetingLinkRouter_->openMeetingURL(MeetingServices::meet, newMeetingPage(service), meetBrowser);
        return;
    case CreateMeetingServices::zoom:
        meetingLinkRouter_->openMeetingURL(MeetingServices::zoom, newMeetingPage(service), defaultBrowser);
        return;
    case CreateMeetingServices::teams:
        meetingLinkRouter_->openMeetingURL(MeetingServices::teams, newMeetingPage(service), defaultBrowser);
        return;
    case CreateMeetingServices::gcalendar:
    case CreateMeetingServices::outlook_live:
    case CreateMeetingServices::outlook_office365:
        openInBrowser(newMeetingPage(service), defaultBrowser);
        return;
    case CreateMeetingServices::url:
        openCustomUrl(defaultBrowser);
        return;
    }
}

void AdhocMeetingLauncher::openInBrowser(const QUrl& url, const Browser& browser) {
    logAnalyticsEvent(QStringLiteral("openMeetingURL"));
    urlOpener_->openInBrowser(url, browser);
}

void AdhocMeetingLauncher::openCustomUrl(const Browser& browser) {
    const QString address = Preferences::get(PreferenceKeys::createMeetingServiceUrl);
    if (isWebAddress(address)) {
        openInBrowser(QUrl(address, QUrl::StrictMode), browser);
        return;
    }
    if (!userEventsNotificationsHandler_) {
        qWarning() << "The custom meeting address is not a web link";
        return;
    }
    // The separating space travels with the address, so an empty address adds no stray blank to
    // the message.
    userEventsNotificationsHandler_->send(
        localized(QStringLiteral("create_meeting_error_title")),
        localizedWithArgument(QStringLiteral("create_meeting_error_message"),
                              address.isEmpty() ? QString() : address + QLatin1Char(' ')),
        std::nullopt, [] {});
}

} // namespace kavri
