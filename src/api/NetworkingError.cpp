/*
 * Builds the error value that back-end calls fail with and tells whether asking again makes sense.
 * The constructor settles the message once; the three predicates then look at status and
 * clientError alone, not at the message or the domain code. A status other than 0 means that the
 * back-end answered, and in mayGoThroughLater it outranks the client error.
 */
#include "api/NetworkingError.h"

namespace kavri {

QString defaultMessage(APIErrorCode code) {
    switch (code) {
    case APIErrorCode::userNotFound:
        return QStringLiteral("User not found");
    case APIErrorCode::noActiveFocusSessionToUpdate:
        return QStringLiteral("No active focus session to update.");
    case APIErrorCode::userAlreadyExists:
        return QStringLiteral("User already exists");
    case APIErrorCode::magicLinkPermissionError:
        return QStringLiteral("User does not have required permissions for this operation");
    case APIErrorCode::unspecified:
        return QStringLiteral("Unknown error");
    case APIErrorCode::invalidErrorBody:
        return QStringLiteral("Invalid error body");
    case APIErrorCode::serializationError:
        return QStringLiteral("Serialization error");
    case APIErrorCode::authorizationError:
        return QStringLiteral("Authorization error");
    }
    return QStringLiteral("Unknown error");
}

NetworkingError::NetworkingError(APIErrorCode code, std::optional<ClientError> client,
                                 std::optional<QString> text)
    : clientError(std::move(client))
    , domainErrorCode(code) {
    // The member clientError is read here because the parameter client was already moved from in
    // the initializer list. An empty text still wins over the description and the default.
    if (text)
        message = *text;
    else if (clientError && !clientError->description.isEmpty())
        message = clientError->description;
    else
        message = defaultMessage(code);
}

NetworkingError NetworkingError::fromClientError(ClientError error) {
    return NetworkingError(APIErrorCode::unspecified, std::move(error));
}

bool mayGoThroughLater(const NetworkingError& error) {
    // With an answer the status alone decides: 503 gives true, 404 gives false.
    if (error.status != 0)
        return error.status >= 500;
    // Neither status nor client error, as when the refresher finds no refresh token stored:
    // repeating the request would not change that.
    if (!error.clientError)
        return false;
    switch (error.clientError->kind) {
    case ClientError::Kind::transport:
    case ClientError::Kind::timeout:
    case ClientError::Kind::responseSerialization:
        return true;
    case ClientError::Kind::requestCreation:
    case ClientError::Kind::cancelled:
    case ClientError::Kind::refreshFailed:
    case ClientError::Kind::tokenStoreUnavailable:
        return false;
    }
    return false;
}

bool answerMayBeLost(const NetworkingError& error) {
    return error.clientError && error.clientError->kind == ClientError::Kind::transport;
}

bool answerLate(const NetworkingError& error) {
    return error.clientError && error.clientError->kind == ClientError::Kind::timeout;
}

} // namespace kavri
