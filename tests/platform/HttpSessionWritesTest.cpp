// Writes that meet a kept connection the server no longer serves, against a front on the
// loopback, over plain HTTP and over TLS. A write whose effect is the same when repeated is sent
// once more on a new connection and succeeds; a creation goes at most once and fails.

#include "platform/HttpSession.h"
#include "support/Await.h"
#include "support/LoopbackTls.h"
#include "support/ManualClock.h"

#include <QSocketNotifier>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <set>

using namespace kavri;
using namespace kavri::test;

namespace {

// What meets the next request on a connection the client kept.
enum class Fault {
    // The server forgot the connection (a NAT or firewall timed it out, or the server lost its
    // state): its next bytes are answered by a reset, unread.
    dropped,
    // The server closes the idle connection just as the request comes: its close crosses the
    // request, which it never reads.
    closing,
    // The server takes the request, then resets the connection before any answer.
    takenAndReset,
    // TLS only: the server ended the idle connection with a close alert and keeps the TCP
    // connection open; the next bytes are answered by a reset.
    closeAlert,
};

const char* nameOf(Fault fault) {
    switch (fault) {
    case Fault::dropped:
        return "dropped";
    case Fault::closing:
        return "closing";
    case Fault::takenAndReset:
        return "takenAndReset";
    case Fault::closeAlert:
        return "closeAlert";
    }
    return "";
}

void resetAndClose(int descriptor) {
    const linger reset{1, 0};
    setsockopt(descriptor, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
}

// The bytes this process holds unread on its own socket whose local port is `port`, or -1 when
// there is none.
int unreadOnLocalPort(quint16 port) {
    DIR* fds = opendir("/proc/self/fd");
    if (!fds)
        return -1;
    int unread = -1;
    while (dirent* entry = readdir(fds)) {
        const int fd = atoi(entry->d_name);
        sockaddr_in address{};
        socklen_t length = sizeof address;
        if (fd <= 2 || getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
            address.sin_family != AF_INET || ntohs(address.sin_port) != port)
            continue;
        int count = 0;
        if (ioctl(fd, FIONREAD, &count) == 0)
            unread = count;
    }
    closedir(fds);
    return unread;
}

class FaultyFront {
public:
    explicit FaultyFront(bool tls)
        : tls_(tls) {
        if (tls) {
            certificate_ = std::make_unique<LoopbackTls>();
            if (!certificate_->ready())
                return;
            auto* server = new QSslServer;
            // Offers HTTP/2 first, as a real back-end may: the session must still speak HTTP/1.1,
            // the protocol in which a failed kept connection's request is sent again.
            QSslConfiguration serving = certificate_->serving();
            serving.setAllowedNextProtocols(
                {QSslConfiguration::ALPNProtocolHTTP2, QSslConfiguration::NextProtocolHttp1_1});
            server->setSslConfiguration(serving);
            QObject::connect(server, &QSslServer::pendingConnectionAvailable, [this] { accept(); });
            server_.reset(server);
        } else {
            server_ = std::make_unique<QTcpServer>();
            QObject::connect(server_.get(), &QTcpServer::newConnection, [this] { accept(); });
        }
        server_->listen(QHostAddress::LocalHost);
    }
    ~FaultyFront() {
        // The server's sockets go with it, after the sets their signals would touch.
        if (server_)
            for (QTcpSocket* socket : server_->findChildren<QTcpSocket*>())
                QObject::disconnect(socket, nullptr, nullptr, nullptr);
        for (const auto& [notifier, fd] : alerted_) {
            delete notifier;
            ::close(fd);
        }
    }

    bool listening() const { return server_ && server_->isListening(); }
    QUrl url(const QString& path) const {
        return QUrl(QStringLiteral("%1://127.0.0.1:%2%3")
                        .arg(tls_ ? QStringLiteral("https") : QStringLiteral("http"))
                        .arg(server_->serverPort())
                        .arg(path));
    }
    // The complete requests taken (and carried out), by their request line.
    int taken(const QByteArray& requestLine) const {
        const auto found = taken_.find(requestLine);
        return found == taken_.end() ? 0 : found->second;
    }
    int connectionsMade() const { return connections_; }
    // From now on every request is taken, then its connection reset before any answer.
    void resetEveryRequest() { resetAll_ = true; }
    // The first request on each of the next `count` connections made is taken, then its
    // connection reset before any answer.
    void resetFirstRequestOnNewConnections(int count) { newConnectionResets_ = count; }

    // The fault meets the next request on each connection open now; later ones are served.
    // Returns once a close alert has been read by the client.
    bool strikeKeptConnections(Fault fault) {
        const std::set<QTcpSocket*> open = open_;
        for (QTcpSocket* socket : open) {
            if (fault != Fault::closeAlert) {
                faults_[socket] = fault;
                continue;
            }
            const int fd = ::dup(int(socket->socketDescriptor()));
            const quint16 clientPort = socket->peerPort();
            // Sends the close alert and lets go of Qt's descriptor; ours keeps the TCP
            // connection open until the client writes on it.
            socket->disconnectFromHost();
            auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read);
            alerted_[notifier] = fd;
            QObject::connect(notifier, &QSocketNotifier::activated, notifier, [this, notifier, fd] {
                notifier->setEnabled(false);
                resetAndClose(fd);
                ::close(fd);
                alerted_.erase(notifier);
                notifier->deleteLater();
            });
            const bool read = waitUntil([fd, clientPort] {
                int queued = 1;
                return ioctl(fd, SIOCOUTQ, &queued) == 0 && queued == 0 && unreadOnLocalPort(clientPort) == 0;
            });
            if (!read)
                return false;
        }
        open_.clear();
        return true;
    }

private:
    void accept() {
        while (QTcpSocket* socket = server_->nextPendingConnection()) {
            ++connections_;
            open_.insert(socket);
            if (newConnectionResets_ > 0) {
                --newConnectionResets_;
                faults_[socket] = Fault::takenAndReset;
            }
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(socket); });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
                open_.erase(socket);
                faults_.erase(socket);
                buffers_.erase(socket);
                socket->deleteLater();
            });
        }
    }

    void read(QTcpSocket* socket) {
        const auto fault = faults_.find(socket);
        if (fault != faults_.end() && fault->second != Fault::takenAndReset) {
            const int fd = int(socket->socketDescriptor());
            if (fault->second == Fault::closing)
                ::shutdown(fd, SHUT_WR);
            resetAndClose(fd);
            socket->abort();
            return;
        }
        QByteArray& buffer = buffers_[socket];
        buffer += socket->readAll();
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        qsizetype bodySize = 0;
        for (const QByteArray& line : buffer.left(headerEnd).split('\n'))
            if (line.toLower().startsWith("content-length:"))
                bodySize = line.mid(15).trimmed().toLongLong();
        if (buffer.size() < headerEnd + 4 + bodySize)
            return;
        const QByteArray requestLine = buffer.left(buffer.indexOf("\r\n"));
        buffer.remove(0, headerEnd + 4 + bodySize);
        ++taken_[requestLine];
        if (fault != faults_.end() || resetAll_) {
            resetAndClose(int(socket->socketDescriptor()));
            socket->abort();
            return;
        }
        socket->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
    }

    bool tls_;
    std::unique_ptr<LoopbackTls> certificate_;
    std::unique_ptr<QTcpServer> server_;
    std::set<QTcpSocket*> open_;
    std::map<QTcpSocket*, Fault> faults_;
    std::map<QTcpSocket*, QByteArray> buffers_;
    std::map<QByteArray, int> taken_;
    std::map<QSocketNotifier*, int> alerted_;
    int connections_ = 0;
    int newConnectionResets_ = 0;
    bool resetAll_ = false;
};

struct Answer {
    bool arrived = false;
    HttpResponse response;
};

Answer sendAndWait(HttpSession& session, const HttpRequest& request) {
    Answer answer;
    auto sent = session.send(request, [&answer](HttpResponse response) {
        answer.response = std::move(response);
        answer.arrived = true;
    });
    waitUntil([&] { return answer.arrived; });
    return answer;
}

// Leaves the session a kept connection, as a write usually finds one.
void keepAConnection(HttpSession& session, const FaultyFront& front) {
    HttpRequest read;
    read.url = front.url(QStringLiteral("/goals"));
    ASSERT_FALSE(sendAndWait(session, read).response.error);
}

HttpRequest repeatableWrite(const FaultyFront& front, const QByteArray& method, const QString& path) {
    HttpRequest write;
    write.method = method;
    write.url = front.url(path);
    write.body = R"({"a":1})";
    write.repeatable = true;
    return write;
}

struct Write {
    QByteArray method;
    QString path;
    bool repeatable;
};

const Write kWrites[] = {
    {"PUT", QStringLiteral("/me/settings"), true},
    {"DELETE", QStringLiteral("/me/goals/1"), true},
    {"POST", QStringLiteral("/focus/end"), true},
    // A creation.
    {"POST", QStringLiteral("/me/goals"), false},
};

class HttpSessionWrites : public ::testing::TestWithParam<std::tuple<bool, Fault>> {};

TEST_P(HttpSessionWrites, ARepeatableWriteIsSentOnceMoreAndACreationAtMostOnce) {
    const auto [tls, fault] = GetParam();
    FaultyFront front(tls);
    ASSERT_TRUE(front.listening());
    auto clock = std::make_shared<ManualClock>();
    HttpSession session(clock);

    for (const Write& write : kWrites) {
        const std::string name = write.method.toStdString() + " " + write.path.toStdString();
        // A kept connection first, as a write usually finds one.
        HttpRequest read;
        read.url = front.url(QStringLiteral("/goals"));
        ASSERT_FALSE(sendAndWait(session, read).response.error) << name;
        ASSERT_TRUE(front.strikeKeptConnections(fault)) << name;

        HttpRequest request;
        request.method = write.method;
        request.url = front.url(write.path);
        request.body = write.method == "DELETE" ? std::nullopt : std::optional<QByteArray>(R"({"a":1})");
        request.repeatable = write.repeatable;
        const int connections = front.connectionsMade();
        const Answer answer = sendAndWait(session, request);
        ASSERT_TRUE(answer.arrived) << name;
        const QByteArray line = write.method + " " + write.path.toUtf8() + " HTTP/1.1";
        const int reached = fault == Fault::takenAndReset ? 1 : 0;
        if (write.repeatable) {
            EXPECT_FALSE(answer.response.error)
                << name << ": " << answer.response.error->description.toStdString();
            EXPECT_EQ(answer.response.body, "ok") << name;
            EXPECT_EQ(front.taken(line), reached + 1) << name;
            EXPECT_EQ(front.connectionsMade(), connections + 1) << name << ": once more, on a new connection";
        } else {
            ASSERT_TRUE(answer.response.error) << name;
            EXPECT_EQ(answer.response.error->kind, HttpTransportError::Kind::connection)
                << answer.response.error->description.toStdString();
            EXPECT_EQ(front.taken(line), reached) << name;
        }
    }
}

// Not again and again: a server that fails every attempt fails the write, which went out on the
// kept connection and on two connections opened for it.
TEST(HttpSessionWritesOnceMore, ARepeatableWriteIsSentTwiceMoreAtMost) {
    for (const bool tls : {false, true}) {
        FaultyFront front(tls);
        ASSERT_TRUE(front.listening());
        auto clock = std::make_shared<ManualClock>();
        HttpSession session(clock);
        ASSERT_NO_FATAL_FAILURE(keepAConnection(session, front));
        front.resetEveryRequest();

        const Answer answer =
            sendAndWait(session, repeatableWrite(front, "PUT", QStringLiteral("/me/settings")));
        ASSERT_TRUE(answer.arrived);
        ASSERT_TRUE(answer.response.error);
        EXPECT_EQ(answer.response.error->kind, HttpTransportError::Kind::connection);
        EXPECT_EQ(front.taken("PUT /me/settings HTTP/1.1"), 3) << (tls ? "https" : "http");
    }
}

// The copy on the kept connection never reached the server; the connection opened for it took it
// and was reset before any answer. Carried out at the server, the write is sent once more.
TEST(HttpSessionWritesOnANewConnection, ARepeatableWriteTakenOnTheConnectionOpenedAfterAResetGoesOnceMore) {
    for (const bool tls : {false, true}) {
        SCOPED_TRACE(tls ? "https" : "http");
        FaultyFront front(tls);
        ASSERT_TRUE(front.listening());
        auto clock = std::make_shared<ManualClock>();
        HttpSession session(clock);
        ASSERT_NO_FATAL_FAILURE(keepAConnection(session, front));
        ASSERT_TRUE(front.strikeKeptConnections(Fault::dropped));
        front.resetFirstRequestOnNewConnections(1);

        const Answer answer =
            sendAndWait(session, repeatableWrite(front, "POST", QStringLiteral("/calendars/unwatch")));
        ASSERT_TRUE(answer.arrived);
        EXPECT_FALSE(answer.response.error) << answer.response.error->description.toStdString();
        EXPECT_EQ(answer.response.body, "ok");
        EXPECT_EQ(front.taken("POST /calendars/unwatch HTTP/1.1"), 2);
        EXPECT_EQ(front.connectionsMade(), 3);
    }
}

// A close alert is TLS's.
INSTANTIATE_TEST_SUITE_P(
    Faults, HttpSessionWrites,
    ::testing::Values(std::tuple(false, Fault::dropped), std::tuple(false, Fault::closing),
                      std::tuple(false, Fault::takenAndReset), std::tuple(true, Fault::dropped),
                      std::tuple(true, Fault::closing), std::tuple(true, Fault::takenAndReset),
                      std::tuple(true, Fault::closeAlert)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param) ? "Https_" : "Http_") + nameOf(std::get<1>(info.param));
    });

} // namespace
