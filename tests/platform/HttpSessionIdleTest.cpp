// The session's kept connections once nothing is in flight, against servers on the loopback: one
// that keeps its connections open and answers when the test says so, and a TLS one that closes
// each connection after its answer.

#include "platform/HttpSession.h"
#include "support/Await.h"
#include "support/LoopbackTls.h"
#include "support/ManualClock.h"

#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace kavri;
using namespace kavri::test;

namespace {

// Answers every request on the connection it came on, which stays open (HTTP/1.1 keep-alive);
// requests for /later wait until answerLater().
class KeepAliveServer {
public:
    KeepAliveServer() {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                sockets_.push_back(socket);
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(socket); });
            }
        });
    }

    QUrl url(const QString& path) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path));
    }
    int openConnections() const {
        int open = 0;
        for (const QTcpSocket* socket : sockets_)
            open += socket->state() == QAbstractSocket::ConnectedState ? 1 : 0;
        return open;
    }
    int connectionsMade() const { return int(sockets_.size()); }
    bool holdsLater() const { return !waiting_.empty(); }
    void answerLater() {
        for (QTcpSocket* socket : waiting_)
            answer(socket);
        waiting_.clear();
    }

private:
    void read(QTcpSocket* socket) {
        QByteArray& buffer = buffers_[socket];
        buffer += socket->readAll();
        qsizetype end;
        while ((end = buffer.indexOf("\r\n\r\n")) >= 0) {
            const bool later = buffer.startsWith("GET /later ");
            buffer.remove(0, end + 4);
            if (later)
                waiting_.push_back(socket);
            else
                answer(socket);
        }
    }
    static void answer(QTcpSocket* socket) {
        socket->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: keep-alive\r\n\r\nok");
    }

    QTcpServer server_;
    std::vector<QTcpSocket*> sockets_;
    std::vector<QTcpSocket*> waiting_;
    std::map<QTcpSocket*, QByteArray> buffers_;
};

// Answers every request over TLS with a throwaway certificate that the process trusts while the
// server lives, and closes the connection after the answer, as a server that keeps none does.
class ClosingTlsServer {
public:
    ClosingTlsServer() {
        if (!tls_.ready())
            return;
        server_.setSslConfiguration(tls_.serving());
        QObject::connect(&server_, &QSslServer::pendingConnectionAvailable, [this] {
            while (auto* socket = static_cast<QSslSocket*>(server_.nextPendingConnection())) {
                ++connections_;
                QObject::connect(socket, &QSslSocket::readyRead, socket, [socket] {
                    if (!socket->readAll().contains("\r\n\r\n"))
                        return;
                    socket->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
                    socket->disconnectFromHost();
                });
            }
        });
        server_.listen(QHostAddress::LocalHost);
    }

    bool listening() const { return server_.isListening(); }
    QUrl url(const QString& path) const {
        return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path));
    }
    int connectionsMade() const { return connections_; }

private:
    LoopbackTls tls_;
    QSslServer server_;
    int connections_ = 0;
};

struct Answer {
    bool arrived = false;
    HttpResponse response;
};

AnyCancellable get(HttpSession& session, const QUrl& url, Answer& answer,
                   std::chrono::milliseconds timeout = std::chrono::seconds(60)) {
    HttpRequest request;
    request.url = url;
    request.timeout = timeout;
    return session.send(request, [&answer](HttpResponse response) {
        answer.response = std::move(response);
        answer.arrived = true;
    });
}

// Sends and waits (bounded) for the answer.
Answer getAndWait(HttpSession& session, const QUrl& url) {
    Answer answer;
    auto request = get(session, url, answer);
    waitUntil([&] { return answer.arrived; });
    return answer;
}

} // namespace

TEST(HttpSessionIdle, KeptConnectionsGoOnceNothingIsInFlightForAWhileAndARequestInFlightKeepsThem) {
    KeepAliveServer server;
    auto clock = std::make_shared<ManualClock>();
    HttpSession session(clock);

    const Answer first = getAndWait(session, server.url(QStringLiteral("/first")));
    ASSERT_TRUE(first.arrived);
    ASSERT_FALSE(first.response.error);
    EXPECT_EQ(first.response.body, "ok");
    ASSERT_EQ(server.openConnections(), 1);

    // A menu opened again a minute later is answered on the same connection.
    clock->advance(std::chrono::seconds(60));
    const Answer later = getAndWait(session, server.url(QStringLiteral("/later-on")));
    ASSERT_TRUE(later.arrived);
    EXPECT_FALSE(later.response.error);
    EXPECT_EQ(server.connectionsMade(), 1);

    // A request in flight when the first one's idle time runs out keeps the connections.
    Answer slow;
    auto slowRequest = get(session, server.url(QStringLiteral("/later")), slow, 2 * HttpSession::idleRelease);
    ASSERT_TRUE(waitUntil([&] { return server.holdsLater(); }));
    clock->advance(HttpSession::idleRelease + std::chrono::seconds(1));
    server.answerLater();
    ASSERT_TRUE(waitUntil([&] { return slow.arrived; }));
    EXPECT_FALSE(slow.response.error);
    EXPECT_EQ(slow.response.status, 200);
    EXPECT_EQ(server.openConnections(), 1);

    // Nothing in flight for the idle time: the session closes what it kept.
    clock->advance(HttpSession::idleRelease);
    EXPECT_TRUE(waitUntil([&] { return server.openConnections() == 0; }, std::chrono::seconds(5)));

    // The next request opens a new one and is answered as before.
    const Answer again = getAndWait(session, server.url(QStringLiteral("/again")));
    ASSERT_TRUE(again.arrived);
    EXPECT_FALSE(again.response.error);
    EXPECT_EQ(again.response.body, "ok");
    EXPECT_EQ(server.connectionsMade(), 2);
}

TEST(HttpSessionIdle, ManyRequestsOnOneKeptConnectionKeepIt) {
    KeepAliveServer server;
    auto clock = std::make_shared<ManualClock>();
    HttpSession session(clock);

    // One after another, as a menu opened again and again asks; each answer comes before the
    // next request, on the one kept connection, which gathers no new TLS state.
    for (int i = 0; i < 40; ++i) {
        const Answer answer = getAndWait(session, server.url(QStringLiteral("/summary")));
        ASSERT_TRUE(answer.arrived);
        ASSERT_FALSE(answer.response.error);
        clock->advance(std::chrono::milliseconds(0));
    }
    EXPECT_EQ(server.openConnections(), 1);
    EXPECT_EQ(server.connectionsMade(), 1);
}

TEST(HttpSessionIdle, ManyNewTlsConnectionsLetGoAtTheFirstQuietMoment) {
    KeepAliveServer kept;
    ClosingTlsServer closing;
    ASSERT_TRUE(closing.listening());
    auto clock = std::make_shared<ManualClock>();
    HttpSession session(clock);

    // A connection kept open elsewhere shows when the session lets go of what it holds.
    ASSERT_FALSE(getAndWait(session, kept.url(QStringLiteral("/kept"))).response.error);
    for (int i = 1; i <= HttpSession::handshakeRelease; ++i) {
        const Answer answer = getAndWait(session, closing.url(QStringLiteral("/summary")));
        ASSERT_TRUE(answer.arrived);
        ASSERT_FALSE(answer.response.error) << answer.response.error->description.toStdString();
        clock->advance(std::chrono::milliseconds(0));
        if (i < HttpSession::handshakeRelease) {
            ASSERT_EQ(kept.openConnections(), 1) << "after " << i << " TLS connections";
        }
    }
    EXPECT_EQ(closing.connectionsMade(), HttpSession::handshakeRelease);
    EXPECT_TRUE(waitUntil([&] { return kept.openConnections() == 0; }, std::chrono::seconds(5)));
}
