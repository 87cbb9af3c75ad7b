#pragma once

#include <QJsonObject>
#include <QJsonValue>

namespace kavri {

// The answer of requests without content: any JSON body, or no body with status 204 or 205.
struct EmptyResponse {
    bool operator==(const EmptyResponse&) const = default;
};

inline QJsonValue toJson(const EmptyResponse&) {
    return QJsonObject();
}
inline bool fromJson(const QJsonValue& json, EmptyResponse&) {
    return json.isObject() || json.isArray();
}

} // namespace kavri
