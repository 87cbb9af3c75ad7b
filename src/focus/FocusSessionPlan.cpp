#include "focus/FocusSessionPlan.h"

#include "platform/Json.h"

namespace kavri {

QJsonValue toJson(const FocusSessionPlan& value) {
    QJsonObject o;
    json::write(o, "sessionId", value.sessionId);
    json::write(o, "frames", value.frames);
    return o;
}

bool fromJson(const QJsonValue& json, FocusSessionPlan& out) {
    const QJsonObject o = json.toObject();
    return json.isObject() && json::read(o, "sessionId", out.sessionId) &&
           json::read(o, "frames", out.frames);
}

} // namespace kavri
