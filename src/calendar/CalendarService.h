/*
 * Declares the calendar service and the request descriptions it sends. A public method creates a
 * Config holding one alternative, and the overridden members of Config turn that alternative into
 * the parts of an HTTP request. The service itself keeps only its two collaborators and the
 * configuration, with no record of earlier requests.
 */
#pragma once

#include "api/ApiConfiguration.h"
#include "api/TokenStoring.h"
#include "calendar/CalendarServicing.h"

#include <memory>
#include <variant>

namespace kavri {

// A new endpoint needs a struct in Config, an entry in Case and a branch in path(); the other
// members of Config fall back to a default when they have no branch for it.
class CalendarService final : public CalendarServicing {
public:
    // The calendar endpoints' request descriptions, one alternative per endpoint.
    struct Config final : ConfigRequestConvertible {
        struct SubscribeToCalendar {
            QString kavriCalendarAccountID;
            QString providerCalendarID;
        };
        struct UnsubscribeFromCalendar {
            QString calendarSubscriptionID;
        };
        struct Disconnect {
            QString accountEmail;
        };
        struct Connect {
            // Sent as a request parameter, so the address that connect() returns has to be handled
            // as carefully as the token.
            QString accessToken;
        };
        struct Events {
            // Adds the skipCache parameter to the request; when false, the parameter is left out.
            bool force = false;
            // Adds a request header and leaves path and parameters as they are, so it can be
            // combined with force.
            bool daily = false;
        };
        struct UpdateEventParticipation {
            QString status;
            QString providerEventId;
            QString calendarSubscriptionID;
        };
        struct EventSnaphot {
            QString calendarSubscriptionID;
            QString calendarItemExternalIdentifier;
        };
        struct Calendars {};
        using Case = std::variant<SubscribeToCalendar, UnsubscribeFromCalendar, Disconnect, Connect, Events,
                                  UpdateEventParticipation, EventSnaphot, Calendars>;

        // Explicit, so an alternative has to be wrapped in Config by name where a request is made.
        explicit Config(Case value)
            : value(std::move(value)) {}

        std::optional<QString> path() const override;
        HTTPMethod method() const override;
        Repetition repetition() const override;
        QJsonObject parameters() const override;
        std::optional<HTTPHeaders> headers() const override;

        // Holds exactly one endpoint's data; the overrides above branch on it, so they always
        // describe the same request.
        Case value;
    };

    // `configuration` gives the address connect() builds on.
    CalendarService(std::shared_ptr<HTTPServicing> httpService, std::shared_ptr<TokenStoring> tokenStorage,
                    ApiConfiguration configuration);

    Publisher<EmptyResponse, NetworkingError> subscribeToCalendar(const QString& kavriCalendarAccountID,
                                                                  const QString& providerCalendarID) override;
    Publisher<EmptyResponse, NetworkingError>
    unsubscribeFromCalendar(const QString& calendarSubscriptionID) override;
    Publisher<EmptyResponse, NetworkingError> disconnect(const QString& accountEmail) override;
    // Gives an address for the caller to open and sends no request itself; empty when it cannot be
    // built.
    std::optional<QUrl> connect() override;
    Publisher<RequestResult<std::vector<CalendarEvent>>> events(bool force, bool daily) override;
    Publisher<RequestResult<CalendarEvent>>
    updateEventParticipation(const QString& status, const QString& providerEventId,
                             const QString& calendarSubscriptionID) override;
    Publisher<EventSnapshot, NetworkingError> eventSnaphot(const QString& calendarSubscriptionID,
                                                           const QString& eventIdentifier) override;
    Publisher<std::vector<CalendarAccount>, NetworkingError> calendars() override;

private:
    std::shared_ptr<HTTPServicing> httpService_;
    // Read directly only by connect(); the other methods leave authorization to httpService_.
    std::shared_ptr<TokenStoring> tokenStorage_;
    ApiConfiguration configuration_;
};

} // namespace kavri
