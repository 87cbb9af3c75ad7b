#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QPair>
#include <QSet>
#include <QUrl>

#include <chrono>
#include <functional>

class QNetworkReply;

namespace kavri {

// Posts JSON bodies and tells whether the receiver took them.
class JsonPosting {
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;
    virtual ~JsonPosting() = default;
    // `done` runs later, on the main thread: true for a 2xx answer, false for anything else.
    // It does not run once the poster is gone.
    virtual void post(const QUrl& url, const Headers& headers, const QByteArray& body,
                      std::function<void(bool accepted)> done) = 0;
    // Runs the event loop until every post has been answered or `limit` has passed; for the
    // last sends at quit.
    virtual void waitForPending(std::chrono::milliseconds limit) = 0;
};

class NetworkJsonPoster final : public JsonPosting {
public:
    NetworkJsonPoster();
    ~NetworkJsonPoster() override;
    void post(const QUrl& url, const Headers& headers, const QByteArray& body,
              std::function<void(bool accepted)> done) override;
    void waitForPending(std::chrono::milliseconds limit) override;

private:
    QNetworkAccessManager manager_;
    QSet<QNetworkReply*> pending_;
};

} // namespace kavri
