// A request whose connection is reset after the server took it, before any answer: Qt sends a
// request again in that case, which for a write may carry it out twice. Against a server on the
// loopback, over plain HTTP and over TLS, that resets the connection of every write it takes and
// of the first read.

#include "platform/HttpSession.h"
#include "support/Await.h"
#include "support/LoopbackTls.h"
#include "support/ManualClock.h"

#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <map>

using namespace kavri;
using namespace kavri::test;

namespace {

// Runs plain and TLS through the same accept() and read(). Each complete request is counted before
// its fate is decided, so taken() includes those whose connection was then reset. Check
// listening() before url(), which needs a server to have been made.
class ResettingServer {
public:
    explicit ResettingServer(bool tls)
        : tls_(tls) {
        if (tls) {
            certificate_ = std::make_unique<LoopbackTls>();
            // Without a usable certificate server_ stays null, which listening() reports as false.
            if (!certificate_->ready())
                return;
            auto* server = new QSslServer;
            server->setSslConfiguration(certificate_->serving());
            // QSslServer emits this once the handshake is done and the socket is queued;
            // newConnection would come too early for TLS.
            QObject::connect(server, &QSslServer::pendingConnectionAvailable, [this] { accept(); });
            server_.reset(server);
        } else {
            server_ = std::make_unique<QTcpServer>();
            QObject::connect(server_.get(), &QTcpServer::newConnection, [this] { accept(); });
        }
        server_->listen(QHostAddress::LocalHost);
    }

    bool listening() const { return server_ && server_->isListening(); }
    QUrl url(const QString& path) const {
        return QUrl(QStringLiteral("%1://127.0.0.1:%2%3")
                        .arg(tls_ ? QStringLiteral("https") : QStringLiteral("http"))
                        .arg(server_->serverPort())
                        .arg(path));
    }
    // The complete requests taken, by their request line.
    int taken(const QByteArray& requestLine) const {
        const auto found = taken_.find(requestLine);
        return found == taken_.end() ? 0 : found->second;
    }

private:
    void accept() {
        // One signal may stand for several queued connections, so the queue is drained. The socket
        // as context ends the handler with it.
        while (QTcpSocket* socket = server_->nextPendingConnection())
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(socket); });
    }

    // A request may come in pieces: they gather per socket until the headers and the whole body
    // are there, and only then is it counted.
    void read(QTcpSocket* socket) {
        QByteArray& buffer = buffers_[socket];
        buffer += socket->readAll();
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        qsizetype bodySize = 0;
        for (const QByteArray& line : buffer.left(headerEnd).split('\n'))
            if (line.toLower().startsWith("content-length:"))
                bodySize = line.mid(15).trimmed().toLongLong();
        // The 4 is the blank line's "\r\n\r\n". For the body {"goal":"Plan"} the buffer must reach
        // headerEnd + 4 + 15 bytes.
        if (buffer.size() < headerEnd + 4 + bodySize)
            return;
        const QByteArray requestLine = buffer.left(buffer.indexOf("\r\n"));
        // Drops everything gathered, which relies on the client sending one request at a time on a
        // connection.
        buffer.clear();
        const int times = ++taken_[requestLine];
        // The first GET with a given request line is reset and later ones are answered; a write is
        // reset however often it comes.
        if (requestLine.startsWith("GET ") && times > 1) {
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
            return;
        }
        // Closed with a reset, nothing answered.
        const linger reset{1, 0};
        // Lingering for zero seconds turns the close in abort() into a TCP reset instead of an
        // orderly end, so it has to be set first.
        setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        socket->abort();
    }

    bool tls_;
    // Declared before server_ so that it is destroyed after the server that uses it.
    std::unique_ptr<LoopbackTls> certificate_;
    std::unique_ptr<QTcpServer> server_;
    std::map<QTcpSocket*, QByteArray> buffers_;
    std::map<QByteArray, int> taken_;
};

struct Answer {
    bool arrived = false;
    HttpResponse response;
};

// When the bounded wait runs out, arrived stays false, so tests assert it before looking at the
// response.
Answer sendAndWait(HttpSession& session, HttpRequest request) {
    Answer answer;
    auto sent = session.send(request, [&answer](HttpResponse response) {
        answer.response = std::move(response);
        answer.arrived = true;
    });
    waitUntil([&] { return answer.arrived; });
    return answer;
}

// The parameter is true for TLS.
class HttpSessionWriteOnce : public ::testing::TestWithParam<bool> {};

TEST_P(HttpSessionWriteOnce, AWriteWhoseAnswerIsLostIsSentOnceAndFailsAndAReadIsSentAgain) {
    ResettingServer server(GetParam());
    ASSERT_TRUE(server.listening());
    auto clock = std::make_shared<ManualClock>();
    HttpSession session(clock);

    // A kept connection first, as a write usually finds one.
    HttpRequest read;
    read.url = server.url(QStringLiteral("/goals"));
    const Answer first = sendAndWait(session, read);
    ASSERT_TRUE(first.arrived);
    EXPECT_FALSE(first.response.error) << "a read is sent again";
    EXPECT_EQ(first.response.body, "ok");
    // The first copy was reset and the second answered, which also leaves an open connection for
    // the write that follows.
    EXPECT_EQ(server.taken("GET /goals HTTP/1.1"), 2);

    struct Write {
        QByteArray method;
        std::optional<QByteArray> body;
    };
    // Each method gives a request line of its own, so every count starts at zero. The server
    // resets each write's connection, so only the POST can meet the one left by the read.
    for (const Write& write : {Write{"POST", R"({"goal":"Plan"})"}, Write{"PUT", R"({"goal":"Plan"})"},
                               Write{"DELETE", std::nullopt}}) {
        HttpRequest request;
        request.method = write.method;
        request.url = server.url(QStringLiteral("/goals"));
        request.body = write.body;
        const Answer answer = sendAndWait(session, request);
        ASSERT_TRUE(answer.arrived) << write.method.constData();
        ASSERT_TRUE(answer.response.error) << write.method.constData();
        EXPECT_EQ(answer.response.error->kind, HttpTransportError::Kind::connection)
            << answer.response.error->description.toStdString();
        // A silent second sending would show here as 2, since the server counts a request before
        // resetting it.
        EXPECT_EQ(server.taken(write.method + " /goals HTTP/1.1"), 1) << write.method.constData();
    }
}

INSTANTIATE_TEST_SUITE_P(HttpAndHttps, HttpSessionWriteOnce, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Https" : "Http"; });

} // namespace
