/*
 * Sends each JSON body as an HTTP POST and reduces the outcome to one accepted flag. A reply stays
 * in the pending set from sending until its finished signal, and the wait at quit and the
 * destructor both work from that set.
 */
#include "platform/JsonPoster.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace kavri {

namespace {
constexpr int transferTimeoutMs = 30'000;
}

NetworkJsonPoster::NetworkJsonPoster() {
    manager_.setAutoDeleteReplies(false);
}

NetworkJsonPoster::~NetworkJsonPoster() {
    // Aborting emits finished at once, so each reply is disconnected first; otherwise the handler
    // would run `done` during destruction.
    const auto replies = pending_;
    pending_.clear();
    for (QNetworkReply* reply : replies) {
        reply->disconnect();
        reply->abort();
        delete reply;
    }
}

void NetworkJsonPoster::post(const QUrl& url, const Headers& headers, const QByteArray& body,
                             std::function<void(bool accepted)> done) {
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setTransferTimeout(transferTimeoutMs);
    for (const auto& [name, value] : headers)
        request.setRawHeader(name, value);
    QNetworkReply* reply = manager_.post(request, body);
    pending_.insert(reply);
    QObject::connect(reply, &QNetworkReply::finished, &manager_, [this, reply, done = std::move(done)] {
        // Removed before `done` runs, so a callback that posts again or waits no longer counts
        // this reply.
        pending_.remove(reply);
        // Without an HTTP answer the attribute is empty and gives 0, which is not accepted.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const bool accepted = reply->error() == QNetworkReply::NoError && status >= 200 && status < 300;
        // The reply is still emitting its signal here, so deletion waits for the event loop.
        reply->deleteLater();
        if (done)
            done(accepted);
    });
}

void NetworkJsonPoster::waitForPending(std::chrono::milliseconds limit) {
    if (pending_.isEmpty())
        return;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    QTimer check;
    // Polls every 10 ms; posts added by callbacks meanwhile prolong the wait, up to the limit.
    QObject::connect(&check, &QTimer::timeout, &loop, [this, &loop] {
        if (pending_.isEmpty())
            loop.quit();
    });
    deadline.start(limit);
    check.start(10);
    loop.exec();
}

} // namespace kavri
