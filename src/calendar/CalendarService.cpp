/*
 * Describes the calendar endpoints as requests and sends them. Each public method wraps its
 * arguments in one Config alternative; the HTTP service then gets path, method, repetition,
 * parameters and headers by asking that Config, which branches on the alternative it holds.
 * Removals pass through one more step that turns a 404 into success. connect() is the exception:
 * it sends nothing and only builds an address from the stored token.
 */
#include "calendar/CalendarService.h"

namespace kavri {

namespace {

// Joins several lambdas into one callable for std::visit. The using declaration puts their call
// operators into one overload set, where an exact type wins over a const auto& branch.
template <class... F> struct Overloaded : F... { using F::operator()...; };
// Lets Overloaded{...} work out its template arguments, as the types of lambdas cannot be written
// by name.
template <class... F> Overloaded(F...) -> Overloaded<F...>;

using C = CalendarService::Config;

// A removal is sent again when its answer is lost; the first copy may have been carried out, and
// the back-end answers the second 404: gone, as asked.
Publisher<EmptyResponse, NetworkingError>
goneCountsAsDone(const Publisher<EmptyResponse, NetworkingError>& removal) {
    // If a disconnect was carried out but its answer was lost, the repeat gets 404 and the caller
    // sees success; a 500 is passed on unchanged. An id the back-end never knew also ends as
    // success when it is answered with 404.
    return removal.catchError([](const NetworkingError& error) {
        return error.status == 404 ? just<EmptyResponse, NetworkingError>(EmptyResponse{})
                                   : fail<EmptyResponse, NetworkingError>(error);
    });
}

} // namespace

// There is no catch-all branch, so a new alternative does not compile until it has a path.
// std::visit needs the same result type from each branch, which is why the text branches spell out
// the optional.
std::optional<QString> CalendarService::Config::path() const {
    const QString calendars = QStringLiteral("calendars");
    return std::visit(
        Overloaded{
            [&](const C::SubscribeToCalendar&) -> std::optional<QString> { return calendars + "/watch"; },
            [&](const C::UnsubscribeFromCalendar&) -> std::optional<QString> {
                return calendars + "/unwatch";
            },
            [](const C::Disconnect&) -> std::optional<QString> {
                return QStringLiteral("integrations/google/disconnect");
            },
            [](const C::Connect&) -> std::optional<QString> {
                return QStringLiteral("integrations/google/authenticate");
            },
            [&](const C::Events&) -> std::optional<QString> { return calendars + "/events"; },
            [&](const C::UpdateEventParticipation&) -> std::optional<QString> {
                return calendars + "/update-participation";
            },
            [&](const C::EventSnaphot& c) {
                // With subscription s and item i, both plain text, this gives
                // calendars/s/events/i/snapshot. Each id goes through pathSegment by itself, apart
                // from the fixed parts.
                return joinPath({calendars, pathSegment(c.calendarSubscriptionID), QStringLiteral("events"),
                                 pathSegment(c.calendarItemExternalIdentifier), QStringLiteral("snapshot")});
            },
            [&](const C::Calendars&) -> std::optional<QString> { return calendars; },
        },
        value);
}

// The last branch makes Connect, Events, EventSnaphot and Calendars GET requests. A new
// alternative also falls there without a compile error, so one that changes data needs its own
// branch.
HTTPMethod CalendarService::Config::method() const {
    return std::visit(Overloaded{
                          [](const C::SubscribeToCalendar&) { return HTTPMethod::post; },
                          [](const C::UnsubscribeFromCalendar&) { return HTTPMethod::post; },
                          [](const C::Disconnect&) { return HTTPMethod::post; },
                          [](const C::UpdateEventParticipation&) { return HTTPMethod::put; },
                          [](const auto&) { return HTTPMethod::get; },
                      },
                      value);
}

// States which requests may be repeated without a further effect. The two removals qualify only
// together with goneCountsAsDone(); without it, a repeat after a lost answer would report an error
// for a removal that worked.
Repetition CalendarService::Config::repetition() const {
    return std::visit(Overloaded{
                          // Watching a watched calendar keeps it watched; an invitation's answer is set.
                          [](const C::SubscribeToCalendar&) { return Repetition::sameEffect; },
                          [](const C::UpdateEventParticipation&) { return Repetition::sameEffect; },
                          // A second removal is answered 404, which the service takes as done.
                          [](const C::UnsubscribeFromCalendar&) { return Repetition::sameEffect; },
                          [](const C::Disconnect&) { return Repetition::sameEffect; },
                          [this](const auto&) { return ConfigRequestConvertible::repetition(); },
                      },
                      value);
}

// The keys are the back-end's names and differ from the member names in places:
// calendarSubscriptionID goes out as kavriCalendarSubscriptionId. Alternatives without a branch,
// such as EventSnaphot, send no parameters.
QJsonObject CalendarService::Config::parameters() const {
    return std::visit(Overloaded{
                          [](const C::SubscribeToCalendar& c) {
                              return QJsonObject{{"kavriCalendarAccountId", c.kavriCalendarAccountID},
                                                 {"providerCalendarId", c.providerCalendarID}};
                          },
                          [](const C::UnsubscribeFromCalendar& c) {
                              return QJsonObject{{"kavriCalendarSubscriptionId", c.calendarSubscriptionID}};
                          },
                          [](const C::Disconnect& c) {
                              return QJsonObject{{"email", c.accountEmail}};
                          },
                          [](const C::Connect& c) {
                              return QJsonObject{{"kavri", c.accessToken}};
                          },
                          [](const C::Events& c) {
                              // An unforced request leaves the key out instead of sending false,
                              // and the forced value is the text true, not a JSON boolean.
                              return c.force ? QJsonObject{{"skipCache", "true"}} : QJsonObject{};
                          },
                          [](const C::UpdateEventParticipation& c) {
                              return QJsonObject{{"participantStatus", c.status},
                                                 {"providerEventId", c.providerEventId},
                                                 {"kavriCalendarSubscriptionId", c.calendarSubscriptionID}};
                          },
                          [](const auto&) { return QJsonObject{}; },
                      },
                      value);
}

std::optional<HTTPHeaders> CalendarService::Config::headers() const {
    // get_if gives null for the other alternatives, so the null test must come before daily is
    // read.
    if (const auto* events = std::get_if<C::Events>(&value); events && events->daily)
        return HTTPHeaders{{QStringLiteral("X-KAVRI-APP-DAILY-EVENT-REQUEST"), QStringLiteral("true")}};
    return HTTPHeaders{};
}

CalendarService::CalendarService(std::shared_ptr<HTTPServicing> httpService,
                                 std::shared_ptr<TokenStoring> tokenStorage, ApiConfiguration configuration)
    : httpService_(std::move(httpService))
    , tokenStorage_(std::move(tokenStorage))
    , configuration_(std::move(configuration)) {}

Publisher<EmptyResponse, NetworkingError>
CalendarService::subscribeToCalendar(const QString& kavriCalendarAccountID,
                                     const QString& providerCalendarID) {
    // Both ids are texts and fill the struct by position, so swapping them would compile and send
    // each under the other's key.
    return httpService_->authorizedRequest<EmptyResponse>(
        Config(C::SubscribeToCalendar{kavriCalendarAccountID, providerCalendarID}));
}

Publisher<EmptyResponse, NetworkingError>
CalendarService::unsubscribeFromCalendar(const QString& calendarSubscriptionID) {
    // Subscribing has no such wrapper: there a 404 remains an error.
    return goneCountsAsDone(httpService_->authorizedRequest<EmptyResponse>(
        Config(C::UnsubscribeFromCalendar{calendarSubscriptionID})));
}

Publisher<EmptyResponse, NetworkingError> CalendarService::disconnect(const QString& accountEmail) {
    return goneCountsAsDone(
        httpService_->authorizedRequest<EmptyResponse>(Config(C::Disconnect{accountEmail})));
}

// Returns nothing both when no access token is stored and when the request cannot be built; the
// caller cannot tell the two apart.
std::optional<QUrl> CalendarService::connect() {
    const auto accessToken = tokenStorage_->accessToken();
    if (!accessToken)
        return std::nullopt;
    // The token is read anew on each call, so an address handed out earlier keeps the token it was
    // built with.
    const auto request = buildURLRequest(Config(C::Connect{*accessToken}), configuration_);
    if (request.isFailure())
        return std::nullopt;
    return request.value().url;
}

// The outcome arrives as a RequestResult value, unlike calendars(), whose publisher fails with a
// NetworkingError.
Publisher<RequestResult<std::vector<CalendarEvent>>> CalendarService::events(bool force, bool daily) {
    // A day's events are taken out of the decoded answer, not copied.
    return httpService_->authorizedResultRequest<EventsResponse>(
        Config(C::Events{force, daily}),
        [](EventsResponse&& response) { return std::move(response.calendarItems); });
}

Publisher<RequestResult<CalendarEvent>>
CalendarService::updateEventParticipation(const QString& status, const QString& providerEventId,
                                          const QString& calendarSubscriptionID) {
    // The answer is decoded as one whole event, so a reply lacking a required event field does not
    // give a usable result.
    return httpService_->authorizedResultRequest<CalendarEvent>(
        Config(C::UpdateEventParticipation{status, providerEventId, calendarSubscriptionID}));
}

Publisher<EventSnapshot, NetworkingError> CalendarService::eventSnaphot(const QString& calendarSubscriptionID,
                                                                        const QString& eventIdentifier) {
    return httpService_->authorizedRequest<EventSnapshot>(
        Config(C::EventSnaphot{calendarSubscriptionID, eventIdentifier}));
}

Publisher<std::vector<CalendarAccount>, NetworkingError> CalendarService::calendars() {
    // Unwraps the accounts; map() hands over a const reference, so the list is copied.
    return httpService_->authorizedRequest<CalendarResponse>(Config(C::Calendars{}))
        .map([](const CalendarResponse& response) { return response.accounts; });
}

} // namespace kavri
