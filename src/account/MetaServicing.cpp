/*
 * Decodes the signed-link answer, which must be an object with a readable link.
 */
#include "account/MetaServicing.h"

#include "platform/Json.h"

namespace kavri {

bool fromJson(const QJsonValue& json, WebAppLinkResponse& out) {
    return json.isObject() && json::read(json.toObject(), "link", out.link);
}

} // namespace kavri
