#include "platform/HttpSession.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <algorithm>
#include <cstring>

namespace kavri {

struct HttpSession::InFlight {
    QUrl url;
    QByteArray method;
    QNetworkRequest request;
    std::optional<QByteArray> body;
    // A repeatable write: how many more times its body may go out. Shared by each reply's body.
    std::shared_ptr<int> resends;
    QPointer<QNetworkReply> reply;
    std::function<void(HttpResponse)> done;
    std::chrono::milliseconds timeout{0};
    AnyCancellable timer;
    AnyCancellable deadline;
    bool finished = false;
};

namespace {

// Statuses that QNetworkReply reports as errors but that are complete HTTP responses.
bool isHttpStatusError(QNetworkReply::NetworkError error) {
    const int code = static_cast<int>(error);
    return (code >= 201 && code <= 299) || error == QNetworkReply::ProtocolInvalidOperationError ||
           (code >= 401 && code <= 499);
}

// A body shorter than its announced length (a decoded, compressed one has no such length to
// hold to).
bool cutShort(const QNetworkReply& reply, const QByteArray& body) {
    if (reply.hasRawHeader("Content-Encoding"))
        return false;
    bool known = false;
    const qint64 announced = reply.header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    return known && body.size() < announced;
}

// A write's body. Qt sends a request again, on a new connection, when the one it went on closes
// or is reset before any byte of the answer (a kept connection the server dropped or closed as the
// request came, a TLS close alert on a connection left open, a request the server took and then
// reset): up to three times, where over TLS one failure can be reported more than once. It reads
// the body again for that; a body that cannot be read again makes Qt fail the request instead
// (ContentReSendError). Every send but the first takes one of `resends` (none: at most once).
class WriteBody final : public QIODevice {
public:
    WriteBody(QByteArray body, std::shared_ptr<int> resends, QObject* parent)
        : QIODevice(parent)
        , body_(std::move(body))
        , resends_(std::move(resends)) {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return body_.size() - read_; }
    bool reset() override {
        // Nothing of it was read since: this send is not repeated. Qt also asks on a connection
        // it had to give up before this request went out; a body none of which left means the
        // server cannot have carried the request out (an empty body proves nothing).
        if (read_ == 0 && (resends_ || !body_.isEmpty()))
            return true;
        if (!resends_ || *resends_ == 0)
            return false;
        --*resends_;
        read_ = 0;
        return true;
    }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        const qint64 count = std::min(maxSize, qint64(body_.size()) - read_);
        std::memcpy(data, body_.constData() + read_, size_t(count));
        read_ += count;
        return count;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    const QByteArray body_;
    const std::shared_ptr<int> resends_;
    qint64 read_ = 0;
};

// Reading changes nothing the server holds: Qt may send it again as it sees fit.
bool isRead(const QByteArray& method) {
    return method == "GET" || method == "HEAD" || method == "OPTIONS";
}

HttpTransportError::Kind kindOf(QNetworkReply::NetworkError error) {
    switch (error) {
    case QNetworkReply::OperationCanceledError:
        return HttpTransportError::Kind::cancelled;
    case QNetworkReply::TimeoutError:
        return HttpTransportError::Kind::timeout;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProtocolFailure:
        return HttpTransportError::Kind::connection;
    default:
        return HttpTransportError::Kind::other;
    }
}

} // namespace

HttpSession::HttpSession(std::shared_ptr<Clock> clock)
    : clock_(std::move(clock))
    , manager_(std::make_unique<QNetworkAccessManager>()) {
    QObject::connect(manager_.get(), &QNetworkAccessManager::encrypted, manager_.get(),
                     [this] { ++handshakesSinceRelease_; });
}

HttpSession::~HttpSession() {
    cancelAll();
}

bool HttpSession::isAllowedAddress(const QUrl& url) {
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    const QString host = url.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

std::optional<QDateTime> HttpSession::dateOf(const QByteArray& header) {
    // Qt's RFC 2822 reading refuses the zone name "GMT" of the form servers send: it is read as
    // the zone +0000. (Qt's HTTP-date reading, kept for Last-Modified, takes any zone for GMT and
    // an hour past 23 for midnight.)
    QByteArray text = header.trimmed();
    if (text.endsWith(" GMT"))
        text = text.chopped(3) + "+0000";
    const QDateTime date = QDateTime::fromString(QString::fromLatin1(text), Qt::RFC2822Date);
    if (!date.isValid())
        return std::nullopt;
    return date.toUTC();
}

AnyCancellable HttpSession::send(const HttpRequest& request, std::function<void(HttpResponse)> done) {
    auto flight = std::make_shared<InFlight>();
    flight->done = std::move(done);
    flight->timeout = request.timeout;
    flight->url = request.url;
    flight->method = request.method;
    inFlight_.push_back(flight);

    if (!isAllowedAddress(request.url)) {
        // Answer on a later turn of the loop, like every other outcome. A flight still
        // unfinished then proves the session alive: its destructor finishes them all.
        detail::postToMain([this, weak = std::weak_ptr<InFlight>(flight)] {
            if (auto f = weak.lock(); f && !f->finished)
                finish(f, HttpTransportError{HttpTransportError::Kind::insecureAddress,
                                             QStringLiteral("Only https addresses may be used")});
        });
    } else {
        QNetworkRequest& qRequest = flight->request;
        qRequest.setUrl(request.url);
        for (const auto& [name, value] : request.headers)
            qRequest.setRawHeader(name, value);
        qRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                              request.followRedirects ? QNetworkRequest::NoLessSafeRedirectPolicy
                                                      : QNetworkRequest::ManualRedirectPolicy);
        qRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        // Qt would drop an idle connection at a time of its own; the session decides.
        qRequest.setAttribute(QNetworkRequest::ConnectionCacheExpiryTimeoutSecondsAttribute,
                              int(idleRelease.count()));
        // HTTP/1.1 only: there Qt sends a request again on a new connection when a kept one fails
        // before the answer; a failed HTTP/2 connection fails every request on it.
        qRequest.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
        flight->body = request.body;
        if (!isRead(request.method)) {
            // A repeatable write goes out again when its answer is lost before its first byte, at
            // most twice more: its copy on a kept connection may never have reached the server,
            // and the one on the connection opened for it may be the one that did. Any other
            // write goes out at most once.
            qRequest.setHeader(QNetworkRequest::ContentLengthHeader,
                               request.body.value_or(QByteArray()).size());
            qRequest.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
            if (request.repeatable)
                flight->resends = std::make_shared<int>(2);
        }
        startReply(flight);
        armTimeout(flight);
        // A body that trickles in keeps the idle time-out away, but not this.
        std::weak_ptr<InFlight> weak = flight;
        flight->deadline = clock_->after(2 * request.timeout, [this, weak] {
            if (auto f = weak.lock())
                finish(f, HttpTransportError{HttpTransportError::Kind::timeout,
                                             QStringLiteral("The request took too long")});
        });
    }

    std::weak_ptr<InFlight> weak = flight;
    return AnyCancellable([this, weak] {
        auto f = weak.lock();
        if (!f || f->finished)
            return;
        f->done = nullptr;
        finish(f, HttpTransportError{HttpTransportError::Kind::cancelled,
                                     QStringLiteral("The request was cancelled")});
    });
}

void HttpSession::startReply(const std::shared_ptr<InFlight>& flight) {
    QNetworkReply* reply = nullptr;
    if (!isRead(flight->method)) {
        auto* device = new WriteBody(flight->body.value_or(QByteArray()), flight->resends, nullptr);
        reply = manager_->sendCustomRequest(flight->request, flight->method, device);
        device->setParent(reply);
    } else {
        reply = flight->body ? manager_->sendCustomRequest(flight->request, flight->method, *flight->body)
                             : manager_->sendCustomRequest(flight->request, flight->method);
    }
    flight->reply = reply;
    QObject::connect(reply, &QNetworkReply::finished, reply,
                     [this, flight] { finish(flight, std::nullopt); });
    // The time-out counts idle time: any progress starts it again.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [this, flight](qint64 received, qint64 total) { progressed(flight, received, total); });
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [this, flight] { armTimeout(flight); });
}

// Over plain HTTP Qt gives up on a write whose connection closed before any byte of the answer
// at times when it would send a read again (it sends only the methods it knows to be idempotent
// again there): a repeatable write with a send left goes once more, as Qt would have sent it.
bool HttpSession::sendAgain(const std::shared_ptr<InFlight>& flight) {
    QNetworkReply* reply = flight->reply;
    if (!reply || !flight->resends || *flight->resends == 0 ||
        reply->error() != QNetworkReply::RemoteHostClosedError ||
        reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        return false;
    --*flight->resends;
    QObject::disconnect(reply, nullptr, reply, nullptr);
    reply->deleteLater();
    startReply(flight);
    return true;
}

void HttpSession::armTimeout(const std::shared_ptr<InFlight>& flight) {
    if (flight->finished)
        return;
    std::weak_ptr<InFlight> weak = flight;
    flight->timer = clock_->after(flight->timeout, [this, weak] {
        if (auto f = weak.lock())
            finish(f, HttpTransportError{HttpTransportError::Kind::timeout,
                                         QStringLiteral("The request timed out")});
    });
}

void HttpSession::progressed(const std::shared_ptr<InFlight>& flight, qint64 received, qint64 total) {
    if (received > maxBodyBytes || total > maxBodyBytes) {
        finish(flight,
               HttpTransportError{
                   HttpTransportError::Kind::tooLarge,
                   QStringLiteral("The answer is larger than %1 MB").arg(maxBodyBytes / (1024 * 1024))});
        return;
    }
    armTimeout(flight);
}

void HttpSession::finish(const std::shared_ptr<InFlight>& flight, std::optional<HttpTransportError> forced) {
    if (flight->finished || (!forced && sendAgain(flight)))
        return;
    flight->finished = true;
    flight->timer.cancel();
    flight->deadline.cancel();
    std::erase(inFlight_, flight);
    releaseWhenIdle();

    HttpResponse response;
    QNetworkReply* reply = flight->reply;
    if (reply) {
        QObject::disconnect(reply, nullptr, reply, nullptr);
        if (forced)
            reply->abort();
        reply->deleteLater();
    }
    if (forced) {
        response.error = std::move(forced);
    } else if (reply) {
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const auto error = reply->error();
        if ((error == QNetworkReply::NoError || isHttpStatusError(error)) && status.isValid()) {
            response.status = status.toInt();
            response.body = reply->readAll();
            response.date = dateOf(reply->rawHeader("Date"));
            if (flight->method != "HEAD" && cutShort(*reply, response.body))
                response.error = HttpTransportError{HttpTransportError::Kind::connection,
                                                    QStringLiteral("The answer was cut short")};
        } else if (error == QNetworkReply::ContentReSendError) {
            response.error =
                HttpTransportError{HttpTransportError::Kind::connection,
                                   QStringLiteral("The connection closed before the answer came")};
        } else {
            response.error = HttpTransportError{kindOf(error), reply->errorString()};
        }
    }
    const bool cancelled =
        response.error && (response.error->kind == HttpTransportError::Kind::cancelled ||
                           response.error->kind == HttpTransportError::Kind::insecureAddress);
    if (!cancelled)
        serverStates_.send({flight->url, !response.error && response.status < 500});
    if (auto done = std::move(flight->done))
        done(std::move(response));
}

void HttpSession::releaseWhenIdle() {
    if (!inFlight_.empty())
        return;
    const auto delay =
        handshakesSinceRelease_ >= handshakeRelease ? std::chrono::milliseconds(0) : idleRelease;
    idleRelease_ = clock_->after(delay, [this] {
        if (!inFlight_.empty())
            return;
        handshakesSinceRelease_ = 0;
        manager_->clearConnectionCache();
    });
}

void HttpSession::cancelAll() {
    auto flights = inFlight_;
    for (auto& f : flights)
        finish(f, HttpTransportError{HttpTransportError::Kind::cancelled,
                                     QStringLiteral("The request was cancelled")});
}

} // namespace kavri
