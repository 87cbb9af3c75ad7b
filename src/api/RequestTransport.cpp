/*
 * Translates in both directions between the API layer and the HTTP transport: a request
 * description becomes a raw request on the way out, and a transport failure becomes a ClientError
 * on the way back. Both functions only convert and keep no state.
 */
#include "api/RequestTransport.h"

namespace kavri {

HttpRequest toHttpRequest(const URLRequest& request) {
    HttpRequest out;
    out.method = methodName(request.method);
    out.url = request.url;
    for (const auto& [name, value] : request.headers.all())
        out.headers.append({name.toUtf8(), value.toUtf8()});
    out.body = request.body;
    out.timeout = request.timeout;
    out.repeatable = request.repeatable;
    // Only requests without credentials may follow a redirect.
    out.followRedirects = request.base == BaseAddress::website;
    return out;
}

ClientError clientErrorOf(const HttpTransportError& error) {
    switch (error.kind) {
    case HttpTransportError::Kind::timeout:
        return {ClientError::Kind::timeout, error.description};
    case HttpTransportError::Kind::cancelled:
        return {ClientError::Kind::cancelled, error.description};
    // Counted as a request that could not be built, so mayGoThroughLater answers false for it.
    case HttpTransportError::Kind::insecureAddress:
        return {ClientError::Kind::requestCreation, error.description};
    // These kinds have no counterpart in ClientError and share transport; the description still
    // tells them apart.
    case HttpTransportError::Kind::connection:
    case HttpTransportError::Kind::tooLarge:
    case HttpTransportError::Kind::other:
        break;
    }
    return {ClientError::Kind::transport, error.description};
}

} // namespace kavri
