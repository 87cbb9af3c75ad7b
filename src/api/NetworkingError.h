#pragma once

// The one failure of every back-end call.

#include "platform/RawEnum.h"

#include <QString>

#include <optional>

namespace kavri {

enum class APIErrorCode {
    userNotFound,
    noActiveFocusSessionToUpdate,
    userAlreadyExists,
    magicLinkPermissionError,
    unspecified,
    invalidErrorBody,
    serializationError,
    authorizationError
};
template <> struct RawValues<APIErrorCode> {
    using C = APIErrorCode;
    static constexpr std::array<std::pair<C, int>, 8> table{{{C::userNotFound, 113},
                                                             {C::noActiveFocusSessionToUpdate, 116},
                                                             {C::userAlreadyExists, 136},
                                                             {C::magicLinkPermissionError, 142},
                                                             {C::unspecified, 9000},
                                                             {C::invalidErrorBody, 9001},
                                                             {C::serializationError, 9002},
                                                             {C::authorizationError, 9003}}};
};

// The code's text when nothing more specific is known.
QString defaultMessage(APIErrorCode code);

// A failure reported by the HTTP client layer rather than by the back-end.
struct ClientError {
    enum class Kind {
        // The request could not be built (bad path segment, unusable address).
        requestCreation,
        // No complete response: connection refused or dropped, host unknown.
        transport,
        timeout,
        cancelled,
        // A success body that does not decode into the expected record.
        responseSerialization,
        // The access token was refused and could not be refreshed.
        refreshFailed,
        // The token store could not be read (Secret Service locked or absent).
        tokenStoreUnavailable
    };
    Kind kind = Kind::transport;
    QString description;

    bool operator==(const ClientError&) const = default;
};

struct NetworkingError {
    // The message is `message` when given (an empty text counts), else the client error's
    // description when it has one, else the code's default text.
    NetworkingError(APIErrorCode domainErrorCode, std::optional<ClientError> clientError = std::nullopt,
                    std::optional<QString> message = std::nullopt);

    // Every failure of the client layer: the client error with `unspecified` and its description.
    static NetworkingError fromClientError(ClientError error);

    std::optional<ClientError> clientError;
    APIErrorCode domainErrorCode;
    QString message;
    // The status with which the back-end refused the request; 0 when no answer came.
    int status = 0;

    bool operator==(const NetworkingError&) const = default;
};

// Asked again later, the request may go through: the back-end was not reached, did not answer in
// time, failed itself (5xx) or sent an answer that could not be read. A refusal (4xx) stays one,
// and a sign-in that is gone is the sign-in's business.
bool mayGoThroughLater(const NetworkingError& error);

// The connection ended before any answer came to a request that may have gone out: the back-end
// carried it out or never will, which reading it back tells.
bool answerMayBeLost(const NetworkingError& error);

// No answer came in time: the back-end may still be carrying the request out, so reading it back
// at once tells nothing.
bool answerLate(const NetworkingError& error);

} // namespace kavri
