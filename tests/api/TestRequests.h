/*
 * Gives the client-layer tests a request description whose parts are plain fields, and a small
 * decodable record for replies. The overrides hand the fields back unchanged, so a test can alter
 * one after using a factory and before building the request.
 */
#pragma once

// Request descriptions and a small record for tests of the client layer.

#include "api/ConfigRequestConvertible.h"
#include "platform/Json.h"

namespace kavri::test {

struct TestConfig final : ConfigRequestConvertible {
    BaseAddress base = BaseAddress::api;
    // Stays empty when a path could not be joined, which makes building the request fail.
    std::optional<QString> route;
    HTTPMethod verb = HTTPMethod::get;
    QJsonObject params;
    std::optional<HTTPHeaders> extraHeaders;

    static TestConfig get(QString path, QJsonObject params = {}) {
        TestConfig c;
        c.route = std::move(path);
        c.params = std::move(params);
        return c;
    }
    static TestConfig with(HTTPMethod method, QString path, QJsonObject params = {}) {
        TestConfig c = get(std::move(path), std::move(params));
        c.verb = method;
        return c;
    }

    BaseAddress baseURL() const override { return base; }
    std::optional<QString> path() const override { return route; }
    HTTPMethod method() const override { return verb; }
    QJsonObject parameters() const override { return params; }
    std::optional<HTTPHeaders> headers() const override { return extraHeaders; }
};

// The few profile fields these tests look at.
struct ProfileStub {
    QString id;
    QString email;
    QJsonObject settings;
    bool operator==(const ProfileStub&) const = default;
};

// Missing or mistyped settings become an empty object and do not fail the decoding. They are
// written before the other checks, so out may be partly filled when this returns false.
inline bool fromJson(const QJsonValue& json, ProfileStub& out) {
    const QJsonObject o = json.toObject();
    out.settings = o.value("settings").toObject();
    return json.isObject() && json::read(o, "id", out.id) && json::read(o, "email", out.email);
}

} // namespace kavri::test
