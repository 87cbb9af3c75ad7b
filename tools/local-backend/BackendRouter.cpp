/*
 * Turns endpoint handlers into httplib routes that share one path. A request is logged, then a
 * scheduled fault may answer it; if none does, the access token is checked where needed and the
 * handler runs with a Call. Two kinds of fault act after the handler, when its changes to the
 * state are already made. The routes capture the router itself, which holds references to the
 * server, state, faults and log, so all of these must stay alive while requests are served.
 */
#include "local-backend/BackendRouter.h"

#include <QJsonDocument>
#include <QLocale>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kavri::backend {

namespace {

// As the real back-end sends it. (httplib compresses only the bare "application/json", with
// brotli at its slowest setting when the client accepts it.)
const char* const kJsonContentType = "application/json; charset=utf-8";

// Supplies the "error" text of the error body. A status not listed, such as 418, becomes the plain
// "Error".
std::string reasonPhrase(int status) {
    switch (status) {
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 409:
        return "Conflict";
    case 500:
        return "Internal Server Error";
    default:
        return "Error";
    }
}

std::string lowerCased(std::string text) {
    // The unsigned char parameter matters: tolower is undefined for the negative values a plain
    // char can hold for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

RecordedRequest recordOf(const httplib::Request& request) {
    RecordedRequest r;
    r.method = request.method;
    r.path = request.path;
    r.target = request.target;
    for (const auto& [name, value] : request.params)
        r.query.emplace(name, value);
    // Header names are case-insensitive in HTTP, so they are stored in lower case and a reader of
    // the log can look them up in one spelling.
    for (const auto& [name, value] : request.headers)
        r.headers.emplace(lowerCased(name), value);
    r.body = request.body;
    return r;
}

// Ports are stored in network byte order. On a little-endian machine 8080 (0x1F90) would read as
// 36895 (0x901F) without ntohs. Other address families give -1, which matches no real port.
int portOf(const sockaddr_storage& address) {
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    return -1;
}

// Resets the request's connection, before any byte of the answer. httplib does not hand its
// socket to a handler: it is the one with the request's two ports (in a test, the client's end
// lives in this process too, with the ports the other way round). It is closed with a reset and
// its number left to a descriptor that fails every write, so httplib's answer goes nowhere and
// httplib ends the connection.
void resetConnection(const httplib::Request& request) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        const int fd = std::atoi(entry.path().filename().c_str());
        sockaddr_storage local{}, peer{};
        socklen_t localSize = sizeof local, peerSize = sizeof peer;
        // Both calls fail for descriptors that are not connected sockets, such as files and the
        // listening socket, so those are skipped before any port is compared.
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localSize) != 0 ||
            getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0 ||
            portOf(local) != request.local_port || portOf(peer) != request.remote_port)
            continue;
        // Lingering switched on with a time of 0 makes the close discard unsent data and send a
        // reset instead of the normal ending.
        const linger reset{1, 0};
        setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
        // dup2 closes the socket and reuses its number in one step. With a separate close, another
        // thread could be given the number in between, and httplib would then write its answer
        // into that descriptor.
        dup2(nowhere, fd);
        close(nowhere);
        return;
    }
}

// Answers the fault; false when the endpoint should still run (after a delay).
bool applyFault(const Fault& fault, const httplib::Request& request, httplib::Response& response,
                FaultInjector& faults) {
    switch (fault.kind) {
    case Fault::Kind::respond:
        if (fault.delay.count() > 0)
            faults.sleep(fault.delay);
        response.status = fault.status;
        // With no body in the fault, its content type goes unused as well and just the status is
        // set.
        if (!fault.body.empty())
            response.set_content(fault.body, fault.contentType.c_str());
        return true;
    case Fault::Kind::delay:
        faults.sleep(fault.delay);
        return false;
    case Fault::Kind::malformedBody:
        response.status = 200;
        // The text stops inside a string but its length is declared correctly, so the transfer
        // succeeds and it is the client's JSON parser that fails.
        response.set_content(R"({"id": "6f1c2a9e", "email": "ada.lind)", kJsonContentType);
        return true;
    case Fault::Kind::dropConnection:
        response.status = 200;
        // Promises a body and sends none: the connection closes after the headers.
        response.set_content_provider(1024, kJsonContentType,
                                      [](size_t, size_t, httplib::DataSink&) { return false; });
        return true;
    case Fault::Kind::truncatedBody: {
        // httplib calls the provider after this function has returned, so the lambda shares
        // ownership of the text; a reference to a local would dangle.
        auto body = std::make_shared<std::string>(
            fault.body.empty() ? R"({"calendarItems": [{"id": "cut-short", "title": "Cut short"}]})"
                               : fault.body);
        response.status = 200;
        // Half the promised body, then the connection closes.
        response.set_content_provider(body->size(), kJsonContentType,
                                      [body](size_t offset, size_t, httplib::DataSink& sink) {
                                          // The whole size is promised and half is written,
                                          // rounded down: 101 bytes promised, 50 sent. Returning
                                          // false then makes httplib give up on the rest.
                                          if (offset == 0)
                                              sink.write(body->data(), body->size() / 2);
                                          return false;
                                      });
        return true;
    }
    case Fault::Kind::unauthorized:
        sendError(response, 401, request.path, "Unauthorized");
        return true;
    // Nothing is done for these two here. The endpoint has to run first, and the wrapper in add
    // acts on them afterwards.
    case Fault::Kind::answerLost:
    case Fault::Kind::holdAnswer:
        return false;
    case Fault::Kind::unserved:
        // Returning true keeps the handler from running, so the request leaves the state
        // untouched. This is the difference from answerLost, where the work is done and just the
        // answer disappears.
        resetConnection(request);
        return true;
    }
    return false;
}

} // namespace

void sendError(httplib::Response& response, int status, const std::string& path, const std::string& message,
               std::optional<int> code) {
    QJsonObject body{{"statusCode", status},
                     {"error", QString::fromStdString(reasonPhrase(status))},
                     {"message", QString::fromStdString(message)},
                     {"path", QString::fromStdString(path)}};
    // Without a code the key is left out altogether, not sent as null.
    if (code)
        body.insert("code", *code);
    response.status = status;
    response.set_content(QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString(), kJsonContentType);
}

// Text that does not parse gives a null document, so an empty body, broken JSON and an array all
// end as nothing. An empty object is still a value.
std::optional<QJsonObject> Call::jsonBody() const {
    const auto document = QJsonDocument::fromJson(QByteArray::fromStdString(request.body));
    if (!document.isObject())
        return std::nullopt;
    return document.object();
}

// Tells a missing header from one sent empty, which get_header_value alone would both return as an
// empty string.
std::optional<std::string> Call::header(const std::string& name) const {
    if (!request.has_header(name.c_str()))
        return std::nullopt;
    return request.get_header_value(name.c_str());
}

std::optional<std::string> Call::query(const std::string& name) const {
    if (!request.has_param(name.c_str()))
        return std::nullopt;
    return request.get_param_value(name.c_str());
}

void Call::json(int status, const QJsonValue& body) {
    response.status = status;
    // Anything that is not an array goes through toObject, which turns a bare number or string
    // into {}. Handlers should pass an object or an array.
    const QJsonDocument document =
        body.isArray() ? QJsonDocument(body.toArray()) : QJsonDocument(body.toObject());
    response.set_content(document.toJson(QJsonDocument::Compact).toStdString(), kJsonContentType);
}

void Call::noContent(int status) {
    response.status = status;
}

void Call::error(int status, const std::string& message, std::optional<int> code) {
    sendError(response, status, request.path, message, code);
}

BackendRouter::BackendRouter(httplib::Server& server, BackendState& state, FaultInjector& faults,
                             RequestLog& log, std::function<std::string()> origin)
    : server_(server)
    , state_(state)
    , faults_(faults)
    , log_(log)
    , origin_(std::move(origin)) {
    // httplib sends no Date of its own; every real server does. Set as the answer goes out, so a
    // held answer carries the time it left.
    server_.set_post_routing_handler([this](const httplib::Request&, httplib::Response& response) {
        // The C locale keeps day and month names in English whatever the machine's language. The
        // quotes make GMT literal text, and it holds because now() is in UTC.
        response.set_header("Date",
                            QLocale::c()
                                .toString(state_.now(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"))
                                .toStdString());
    });
}

void BackendRouter::api(const std::string& method, const std::string& path, Access access,
                        EndpointHandler handler) {
    add(method, "/" + path, access, std::move(handler));
}

void BackendRouter::web(const std::string& method, const std::string& path, EndpointHandler handler) {
    add(method, "/web/" + path, Access::open, std::move(handler));
}

void BackendRouter::serve(Access access, const EndpointHandler& handler, const httplib::Request& request,
                          httplib::Response& response) {
    // The origin is asked for on each request, so it need not be known when the routes are
    // registered. The Call holds references to the request and response, so a handler must not
    // keep it.
    Call call{request, response, state_, origin_(), {}};
    if (access == Access::signedIn) {
        const std::string authorization = request.get_header_value("Authorization");
        const std::string prefix = "Bearer ";
        // rfind from position 0 is a test for the start of the text. "Bearer at_12" passes the
        // seven-character prefix and leaves "at_12"; a missing header is an empty string, fails
        // here and ends in 401.
        const auto user = authorization.rfind(prefix, 0) == 0
                              ? state_.userForAccessToken(authorization.substr(prefix.size()))
                              : std::nullopt;
        if (!user) {
            call.error(401, "Unauthorized");
            return;
        }
        call.userId = *user;
    }
    handler(call);
}

void BackendRouter::add(const std::string& method, const std::string& pattern, Access access,
                        EndpointHandler handler) {
    auto wrapped = [this, access, handler](const httplib::Request& request, httplib::Response& response) {
        // Recorded before the fault and the access check, so requests that are dropped or refused
        // appear in the log too.
        log_.record(recordOf(request));
        // Taken before the access check, so a fault can answer even a request whose token would be
        // refused.
        const auto fault = faults_.take(request.path);
        if (fault && applyFault(*fault, request, response, faults_))
            return;
        serve(access, handler, request, response);
        // The handler has already changed the state, while the client sees its connection reset
        // and cannot tell whether the call took effect.
        if (fault && fault->kind == Fault::Kind::answerLost)
            resetConnection(request);
        // httplib sends the answer when this wrapper returns, so sleeping here delays a result
        // that is already complete.
        if (fault && fault->kind == Fault::Kind::holdAnswer)
            faults_.sleep(fault->delay);
    };
    // Method names must match these spellings exactly; "get" would register no route.
    if (method == "GET")
        server_.Get(pattern, wrapped);
    else if (method == "POST")
        server_.Post(pattern, wrapped);
    else if (method == "PUT")
        server_.Put(pattern, wrapped);
    else if (method == "PATCH")
        server_.Patch(pattern, wrapped);
    else if (method == "DELETE")
        server_.Delete(pattern, wrapped);
}

} // namespace kavri::backend
