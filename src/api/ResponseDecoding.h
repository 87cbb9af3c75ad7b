#pragma once

// Turns an accepted response's body into the caller's record.

#include "api/EmptyResponse.h"
#include "api/NetworkingError.h"
#include "platform/Json.h"
#include "platform/JsonText.h"
#include "platform/Result.h"

#include <QByteArray>
#include <QJsonDocument>

#include <type_traits>

namespace kavri {

// An empty body is a value only for EmptyResponse, and only with 204 or 205; every other empty
// body, text that is not JSON, and JSON of the wrong shape fail. Pure: safe on any thread.
template <class T> Result<T, ClientError> decodeResponse(int status, QByteArray body) {
    using R = Result<T, ClientError>;
    if (body.isEmpty()) {
        if constexpr (std::is_same_v<T, EmptyResponse>) {
            if (status == 204 || status == 205)
                return R::success(EmptyResponse{});
        }
        return R::failure({ClientError::Kind::responseSerialization,
                           QStringLiteral("The response could not be decoded because it was empty")});
    }
    QJsonParseError parseError;
    // The body goes as soon as it is read: the records are decoded from the document.
    const QJsonDocument document =
        QJsonDocument::fromJson(json::writeOutEscapes(std::move(body)), &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return R::failure(
            {ClientError::Kind::responseSerialization,
             QStringLiteral("The response is not valid JSON: %1").arg(parseError.errorString())});
    const QJsonValue value =
        document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
    T decoded{};
    if (!json::decode(value, decoded))
        return R::failure({ClientError::Kind::responseSerialization,
                           QStringLiteral("The response does not have the expected form")});
    return R::success(std::move(decoded));
}

} // namespace kavri
