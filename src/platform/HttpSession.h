#pragma once

// The process's HTTP transport: one QNetworkAccessManager on the main thread. It sends raw
// requests and hands back the status, the body and the answer's Date, or a transport error; it
// knows nothing of the back-end's other headers, statuses or JSON. Every callback runs on the
// main thread.

#include "platform/Clock.h"
#include "platform/Reactive.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace kavri {

using RawHeaders = QList<QPair<QByteArray, QByteArray>>;

struct HttpRequest {
    QByteArray method = "GET";
    QUrl url;
    RawHeaders headers;
    std::optional<QByteArray> body;
    // Idle time after which the request is abandoned (no bytes sent or received). Whatever
    // arrives, it is abandoned twice this long after it was sent.
    std::chrono::milliseconds timeout{60000};
    // Requests that carry credentials never follow a redirect, so the credentials cannot leak
    // to another address.
    bool followRedirects = false;
    // A write whose effect is the same when carried out again (a PUT, a DELETE, a POST that sets
    // a state). Reads always are. A write that is not goes out at most once.
    bool repeatable = false;
};

struct HttpTransportError {
    // tooLarge: the body would have passed HttpSession::maxBodyBytes.
    enum class Kind { connection, timeout, cancelled, insecureAddress, tooLarge, other };
    Kind kind = Kind::other;
    QString description;
};

struct HttpResponse {
    int status = 0;
    QByteArray body;
    // When the server sent the answer, by the server's clock (its Date header, in UTC); nothing
    // when the header was missing or could not be read.
    std::optional<QDateTime> date;
    // Set when no complete HTTP response arrived (also a body cut short before its announced
    // length, or one too large); status and body are then meaningless.
    std::optional<HttpTransportError> error;
};

class HttpSession {
public:
    explicit HttpSession(std::shared_ptr<Clock> clock);
    ~HttpSession();
    HttpSession(const HttpSession&) = delete;
    HttpSession& operator=(const HttpSession&) = delete;

    // Sends the request; `done` runs once, on the main thread, unless the returned handle is
    // cancelled first (which aborts the request); the response is handed over, so a callback
    // that takes it by value owns the body without a copy. Plain http is refused for any host
    // but this machine. When a connection (most often a kept one the server no longer serves)
    // closes or is reset before any byte of the answer, a read or a repeatable write is sent again
    // on a new connection, a repeatable write at most twice more; any other write goes out at most
    // once and fails with a `connection` error.
    AnyCancellable send(const HttpRequest& request, std::function<void(HttpResponse)> done);

    // Ends every request in flight; their callbacks receive a `cancelled` error.
    void cancelAll();
    std::size_t requestsInFlight() const { return inFlight_.size(); }

    // Every request that ended other than by being cancelled, just before its callback runs:
    // whether the server at its address works (a complete response with a status below 500).
    struct ServerState {
        QUrl url;
        bool working = false;
    };
    Publisher<ServerState> serverStates() const { return serverStates_.publisher(); }

    // True for https, and for http to a loopback address.
    static bool isAllowedAddress(const QUrl& url);
    // A Date header's time in UTC: the form servers send ("Sun, 06 Nov 1994 08:49:37 GMT"), the
    // older asctime form, or an RFC 2822 date with a numeric zone; nothing for anything else.
    static std::optional<QDateTime> dateOf(const QByteArray& header);

    // The largest body taken. The largest real answer is a day's events, which stays well below
    // this even for a long day of heavy meetings. Anything far beyond is a fault: refused as soon
    // as it is announced or passes the limit, it never fills the memory or holds the GUI thread.
    static constexpr qint64 maxBodyBytes = 16 * 1024 * 1024;

    // With no request in flight for this long, the session lets go of the connections the server
    // kept open, with their TLS state and the network thread. Until then a menu opened again
    // reuses the connection of the last refresh instead of paying a new TCP and TLS handshake.
    static constexpr std::chrono::seconds idleRelease{120};
    // Qt gives all TLS sockets to one server one context, whose client session cache keeps every
    // session ticket the server sent on each socket (two a socket, a couple of kB each) for as long
    // as the context lives: a server that closes its sockets often grew the process without bound.
    // After this many new TLS connections the session lets go at its first moment with nothing in
    // flight, so the cache holds a handful of them whatever the server does.
    static constexpr int handshakeRelease = 8;

private:
    struct InFlight;
    void startReply(const std::shared_ptr<InFlight>& flight);
    bool sendAgain(const std::shared_ptr<InFlight>& flight);
    void finish(const std::shared_ptr<InFlight>& flight, std::optional<HttpTransportError> forced);
    void armTimeout(const std::shared_ptr<InFlight>& flight);
    void progressed(const std::shared_ptr<InFlight>& flight, qint64 received, qint64 total);
    void releaseWhenIdle();

    std::shared_ptr<Clock> clock_;
    std::unique_ptr<QNetworkAccessManager> manager_;
    std::vector<std::shared_ptr<InFlight>> inFlight_;
    PassthroughSubject<ServerState> serverStates_;
    AnyCancellable idleRelease_;
    int handshakesSinceRelease_ = 0;
};

} // namespace kavri
