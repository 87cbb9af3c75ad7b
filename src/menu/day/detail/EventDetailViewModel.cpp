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
    if (requestInProgress_ || !event)
        return;
    logAnalyticsEvent(analyticsEvent, {{QStringLiteral("page"), QStringLiteral("eventDetailView")}});
    respond(status, event);
}

void EventDetailViewModel::respond(const QString& status, const AnyEventPtr& event) {
    setRequestInProgress(true);
    // The answer is handled even when the detail that asked has closed: the request keeps
    // its model until then.
    const auto self = shared_from_this();
    sinkUntilDone<RequestResult<CalendarEvent>, Never>(
        deps_.calendarService->updateEventParticipation(status, event->identifier(),
                                                        event->kavriCalendarSubscriptionId()),
        [self](const RequestResult<CalendarEvent>& result) { self->updateLocalEvent(result); });
}

void EventDetailViewModel::updateLocalEvent(const RequestResult<CalendarEvent>& result) {
    if (result.isSuccess()) {
        deps_.eventsRepository->updateEvent(AnyEvent::make(result.value(), deps_.events));
        deps_.menuStateObserver->refresh();
    }
    setRequestInProgress(false);
}

void EventDetailViewModel::setRequestInProgress(bool inProgress) {
    if (requestInProgress_ == inProgress)
        return;
    requestInProgress_ = inProgress;
    Q_EMIT requestInProgressChanged();
}

} // namespace kavri
