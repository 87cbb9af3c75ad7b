/*
 * Sorts a response by its HTTP status and turns a refused one into a NetworkingError. The errors
 * made here carry that status, which lets mayGoThroughLater tell a refusal from a server failure
 * even when the body was empty or unreadable.
 */
#include "api/ResponseValidation.h"

#include "platform/Json.h"

#include <QJsonDocument>

#include <algorithm>

namespace kavri {

namespace {

// The body the back-end sends with a failed request. Only code and message are used, but the
// other keys must be there for the body to count as one.
struct BaseErrorResponse {
    // The body's own copy of the status; the error takes the HTTP status instead.
    qint64 statusCode = 0;
    QString error;
    std::optional<qint64> code;
    std::optional<QString> message;
    QString path;
};

std::optional<BaseErrorResponse> decodeErrorBody(const QByteArray& body) {
    QJsonParseError parseError;
    const auto document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject o = document.object();
    BaseErrorResponse r;
    if (json::read(o, "statusCode", r.statusCode) && json::read(o, "error", r.error) &&
        json::read(o, "code", r.code) && json::read(o, "message", r.message) && json::read(o, "path", r.path))
        return r;
    return std::nullopt;
}

} // namespace

std::optional<NetworkingError> validateStatus(int status, const QByteArray& body) {
    if (std::find(acceptedStatusCodes.begin(), acceptedStatusCodes.end(), status) !=
        acceptedStatusCodes.end())
        return std::nullopt;
    // The constructor takes no status, so it is set afterwards; left at 0, the error would look as
    // if no answer had come.
    const auto refused = [status](APIErrorCode code, const QString& message) {
        NetworkingError error(code, std::nullopt, message);
        error.status = status;
        return error;
    };
    if (body.isEmpty())
        return refused(APIErrorCode::serializationError, defaultMessage(APIErrorCode::serializationError));
    const auto errorBody = decodeErrorBody(body);
    if (!errorBody)
        return refused(APIErrorCode::invalidErrorBody, defaultMessage(APIErrorCode::invalidErrorBody));
    // A known number maps to its code, for example 113 to userNotFound. A missing code and a
    // number outside the table both end as unspecified.
    const auto code = fromRaw<APIErrorCode>(errorBody->code.value_or(toRaw(APIErrorCode::unspecified)));
    // A body without a message passes an empty text, which the constructor takes as given, so the
    // default text is not used.
    return refused(code.value_or(APIErrorCode::unspecified), errorBody->message.value_or(QString()));
}

} // namespace kavri
