/*
 * Sends the user's answer to an invitation, one request at a time. Both answers pass through
 * reply, which drops the click while a request runs, and respond, which starts the request;
 * answered then refreshes the menu state and frees the model for the next one. The model must be
 * owned by a shared pointer, because the request keeps it alive through shared_from_this.
 */
#include "menu/day/detail/EventDetailViewModel.h"

#include "core/Analytics.h"

namespace kavri {

EventDetailViewModel::EventDetailViewModel(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , deps_(std::move(dependencies)) {}

void EventDetailViewModel::accept(const AnyEventPtr& event) {
    reply(QStringLiteral("accepted"), QStringLiteral("acceptEventClicked"), event);
}

void EventDetailViewModel::decline(const AnyEventPtr& event) {
    reply(QStringLiteral("declined"), QStringLiteral("declineEventClicked"), event);
}

void EventDetailViewModel::reply(const QString& status, const QString& analyticsEvent,
                                 const AnyEventPtr& event) {
    // A dropped click is not logged either.
    if (requestInProgress_ || !event)
        return;
    logAnalyticsEvent(analyticsEvent, {{QStringLiteral("page"), QStringLiteral("eventDetailView")}});
    respond(status, event);
}

void EventDetailViewModel::respond(const QString& status, const AnyEventPtr& event) {
    // Set before the request starts, so that an answer arriving within the call can still clear
    // it.
    setRequestInProgress(true);
    // The answer is handled even when the detail that asked has closed: the request keeps
    // its model until then.
    if (!replyToInvitation(
            deps_.replies, status, event,
            [self = shared_from_this()](const AnyEventPtr& changed) { self->answered(changed); }))
        setRequestInProgress(false);
}

void EventDetailViewModel::answered(const AnyEventPtr& changed) {
    // A null event brings no refresh, but the flag below is cleared all the same.
    if (changed && deps_.menuStateObserver)
        deps_.menuStateObserver->refresh();
    setRequestInProgress(false);
}

void EventDetailViewModel::setRequestInProgress(bool inProgress) {
    if (requestInProgress_ == inProgress)
        return;
    requestInProgress_ = inProgress;
    Q_EMIT requestInProgressChanged();
}

} // namespace kavri
