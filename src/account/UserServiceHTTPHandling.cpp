/*
 * Converts the token pair to and from JSON; decoding succeeds only when both tokens can be read.
 */
#include "account/UserServiceHTTPHandling.h"

#include "platform/Json.h"

namespace kavri {

QJsonValue toJson(const AuthenticationResponse& value) {
    QJsonObject o;
    json::write(o, "accessToken", value.accessToken);
    json::write(o, "refreshToken", value.refreshToken);
    return o;
}

bool fromJson(const QJsonValue& json, AuthenticationResponse& out) {
    // toObject() yields an empty object for other kinds of value, so the check may follow.
    const QJsonObject o = json.toObject();
    return json.isObject() && json::read(o, "accessToken", out.accessToken) &&
           json::read(o, "refreshToken", out.refreshToken);
}

} // namespace kavri
