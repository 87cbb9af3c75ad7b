// The session's kept connections once nothing is in flight, against a server on the loopback
// that keeps its connections open and answers when the test says so.

#include "platform/HttpSession.h"
#include "support/Await.h"
#include "support/ManualClock.h"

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

struct Answer {
    bool arrived = false;
    HttpResponse response;
};

AnyCancellable get(HttpSession& session, const QUrl& url, Answer& answer) {
    HttpRequest request;
    request.url = url;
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

    // A request in flight when the first one's idle time runs out keeps the connections.
    Answer slow;
    auto slowRequest = get(session, server.url(QStringLiteral("/later")), slow);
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

TEST(HttpSessionIdle, ABusyStretchLetsGoAtItsFirstQuietMomentAfterManyRequests) {
    KeepAliveServer server;
    auto clock = std::make_shared<ManualClock>();
    HttpSession session(clock);

    // One after another, as a menu opened again and again asks; each answer comes before the
    // next request, on the one kept connection.
    for (int i = 0; i < HttpSession::busyRelease - 1; ++i) {
        const Answer answer = getAndWait(session, server.url(QStringLiteral("/summary")));
        ASSERT_TRUE(answer.arrived);
        ASSERT_FALSE(answer.response.error);
        clock->advance(std::chrono::milliseconds(0));
    }
    EXPECT_EQ(server.openConnections(), 1);

    const Answer last = getAndWait(session, server.url(QStringLiteral("/summary")));
    ASSERT_TRUE(last.arrived);
    clock->advance(std::chrono::milliseconds(0));
    EXPECT_TRUE(waitUntil([&] { return server.openConnections() == 0; }, std::chrono::seconds(5)));
    EXPECT_EQ(server.connectionsMade(), 1);
}
