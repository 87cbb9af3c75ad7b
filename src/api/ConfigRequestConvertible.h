#pragma once

// Request descriptions: every service describes each endpoint as a value of its nested
// `Config`, implementing ConfigRequestConvertible; buildURLRequest turns it into the request
// that goes on the wire (before the credential headers are added).

#include "api/ApiConfiguration.h"
#include "api/NetworkingError.h"
#include "platform/Json.h"
#include "platform/Result.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <chrono>
#include <initializer_list>
#include <optional>

namespace kavri {

enum class HTTPMethod { get, post, put, patch, head, delete_ };
QByteArray methodName(HTTPMethod method);

enum class BaseAddress {
    // The back-end API; requests carry the credentials.
    api,
    // The public web site; requests carry no credentials.
    website
};

// Header names compare without regard to letter case; setting a name replaces its value.
class HTTPHeaders {
public:
    HTTPHeaders() = default;
    HTTPHeaders(std::initializer_list<QPair<QString, QString>> pairs);

    void set(const QString& name, const QString& value);
    std::optional<QString> value(const QString& name) const;
    void apply(const HTTPHeaders& other);
    const QList<QPair<QString, QString>>& all() const { return pairs_; }

    bool operator==(const HTTPHeaders&) const = default;

private:
    QList<QPair<QString, QString>> pairs_;
};

// What a second copy of a request does at the back-end, which decides whether it may be sent again
// when its answer is lost.
enum class Repetition {
    // A second one leaves what the back-end holds as the first did (or is answered in a way the
    // caller takes as done): sent once more on a new connection when a kept one fails before any
    // byte of the answer.
    sameEffect,
    // A second one would add or do something again (a new record, a mail, a shorter session, a
    // second calendar event): sent at most once; a lost answer is checked by reading what the
    // back-end holds.
    once
};

class ConfigRequestConvertible {
public:
    virtual ~ConfigRequestConvertible() = default;

    virtual BaseAddress baseURL() const { return BaseAddress::api; }
    // Below the base address, no leading slash. Identifiers go in through pathSegment(), so a
    // refused identifier leaves no path and the request fails without being sent.
    virtual std::optional<QString> path() const = 0;
    virtual HTTPMethod method() const = 0;
    // Reads repeat freely. Every write says here, beside its method and path, what a second copy
    // of it does; one that does not goes out at most once.
    virtual Repetition repetition() const;
    // The query of GET, HEAD and DELETE; the JSON object body of the other methods.
    virtual QJsonObject parameters() const = 0;
    virtual std::optional<HTTPHeaders> headers() const { return std::nullopt; }
};

struct URLRequest {
    HTTPMethod method = HTTPMethod::get;
    BaseAddress base = BaseAddress::api;
    QUrl url;
    HTTPHeaders headers;
    std::optional<QByteArray> body;
    std::chrono::milliseconds timeout{60000};
    // Whether it may be sent again when its answer is lost (`repetition()`).
    bool repeatable = false;
};

Result<URLRequest, ClientError> buildURLRequest(const ConfigRequestConvertible& config,
                                                const ApiConfiguration& configuration);

// One identifier as one path segment: every character but the unreserved ones is
// percent-encoded ("/" included). Empty, "." and ".." are refused.
std::optional<QString> pathSegment(const QString& identifier);

// Joins path parts with "/"; nothing when any part is missing (a refused segment).
std::optional<QString> joinPath(std::initializer_list<std::optional<QString>> parts);

// The JSON form of a request record (or list) for a description's parameters; callers that
// need an object take `.toObject()`, which is empty for anything else.
template <class T> QJsonValue encodeToJSONObject(const T& value) {
    return json::encode(value);
}

} // namespace kavri
