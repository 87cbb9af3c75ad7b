#pragma once

// Endpoint registration. Every endpoint goes through one wrapper that records the request,
// applies the scheduled faults, checks the access token of signed-in endpoints and answers
// refusals with the back-end's error body. Each area of the back-end registers its endpoints
// in its own file (AccountEndpoints.cpp, MetaEndpoints.cpp, ...), listed in Endpoints.h.

#include "local-backend/BackendState.h"
#include "local-backend/FaultInjector.h"
#include "local-backend/RequestLog.h"

#include <httplib.h>

#include <QJsonObject>
#include <QJsonValue>

#include <functional>
#include <optional>
#include <string>

namespace kavri::backend {

enum class Access { open, signedIn };

// What a handler works with.
struct Call {
    const httplib::Request& request;
    httplib::Response& response;
    BackendState& state;
    // The server's own address, "http://127.0.0.1:<port>".
    std::string origin;
    // Set for signed-in endpoints.
    std::string userId;

    // The body as a JSON object; nothing when it is not one.
    std::optional<QJsonObject> jsonBody() const;
    std::optional<std::string> header(const std::string& name) const;
    std::optional<std::string> query(const std::string& name) const;

    void json(int status, const QJsonValue& body);
    void noContent(int status = 204);
    // {"statusCode", "error", "message", "path"} and "code" when given.
    void error(int status, const std::string& message, std::optional<int> code = std::nullopt);
};

using EndpointHandler = std::function<void(Call&)>;

class BackendRouter {
public:
    BackendRouter(httplib::Server& server, BackendState& state, FaultInjector& faults, RequestLog& log,
                  std::function<std::string()> origin);

    // `path` is below the API root ("auth/profile"); it may hold regular-expression groups.
    void api(const std::string& method, const std::string& path, Access access, EndpointHandler handler);
    // `path` is below the web-site root ("/web/").
    void web(const std::string& method, const std::string& path, EndpointHandler handler);

private:
    void add(const std::string& method, const std::string& pattern, Access access, EndpointHandler handler);
    // Runs the endpoint, once the access token of a signed-in one is checked.
    void serve(Access access, const EndpointHandler& handler, const httplib::Request& request,
               httplib::Response& response);

    httplib::Server& server_;
    BackendState& state_;
    FaultInjector& faults_;
    RequestLog& log_;
    std::function<std::string()> origin_;
};

// Writes the back-end's error body.
void sendError(httplib::Response& response, int status, const std::string& path, const std::string& message,
               std::optional<int> code = std::nullopt);

} // namespace kavri::backend
