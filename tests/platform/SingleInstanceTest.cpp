#include "platform/session/SingleInstance.h"
#include "platform/session/InstanceRequest.h"
#include "support/ManualClock.h"

#include <QLocalSocket>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace kavri;
using namespace std::chrono_literals;

namespace {

constexpr int waitLimitMs = 5000;

class SingleInstanceTest : public ::testing::Test {
protected:
    std::unique_ptr<SingleInstance> make() {
        return std::make_unique<SingleInstance>(clock, dir.path(), QStringLiteral("kavri"), 3s);
    }

    // Starts and waits (bounded) for the role.
    std::optional<InstanceRole> start(SingleInstance& instance, const QStringList& arguments) {
        auto role = std::make_shared<std::optional<InstanceRole>>();
        instance.start(arguments, [role](InstanceRole r) { *role = r; });
        EXPECT_TRUE(QTest::qWaitFor([role] { return role->has_value(); }, waitLimitMs));
        return *role;
    }

    // Talks to the running instance as an arbitrary local program would; returns its reply
    // once it hung up.
    QByteArray sendRaw(const QString& path, const QByteArray& bytes, bool stall = false) {
        QLocalSocket socket;
        QByteArray reply;
        QObject::connect(&socket, &QLocalSocket::readyRead, [&] { reply += socket.readAll(); });
        const auto timersBefore = clock->pendingTimers();
        socket.connectToServer(path);
        EXPECT_TRUE(socket.waitForConnected(waitLimitMs));
        socket.write(bytes);
        if (stall) {
            // Once the instance accepted the connection, let its patience run out.
            EXPECT_TRUE(QTest::qWaitFor([&] { return clock->pendingTimers() > timersBefore; }, waitLimitMs));
            clock->advance(3s);
        }
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return socket.state() == QLocalSocket::UnconnectedState; }, waitLimitMs));
        return reply;
    }

    QTemporaryDir dir;
    std::shared_ptr<test::ManualClock> clock = std::make_shared<test::ManualClock>();
};

// A client that connects and never says anything, as a stuck or hostile local program would.
int connectIdle(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const auto encoded = QFile::encodeName(path);
    std::memcpy(address.sun_path, encoded.constData(),
                std::min<size_t>(encoded.size(), sizeof address.sun_path - 1));
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    return fd;
}

// The running instance closed its end.
bool hungUp(int fd) {
    char byte = 0;
    return ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

bool isOpen(int fd) {
    return ::fcntl(fd, F_GETFD) != -1 || errno != EBADF;
}

// Lowers the process's open-file limit so that only `free` more descriptors can be opened, and
// restores it when it goes out of scope.
class DescriptorLimit {
public:
    explicit DescriptorLimit(int free) {
        ::getrlimit(RLIMIT_NOFILE, &saved_);
        int fd = 0;
        for (int found = 0;; ++fd)
            if (!isOpen(fd) && ++found == free)
                break;
        rlimit lowered = saved_;
        lowered.rlim_cur = static_cast<rlim_t>(fd + 1);
        ::setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ~DescriptorLimit() { restore(); }
    void restore() { ::setrlimit(RLIMIT_NOFILE, &saved_); }

private:
    rlimit saved_{};
};

struct Received {
    std::vector<QUrl> urls;
    int launchedAgain = 0;
    CancellableSet subscriptions;

    explicit Received(const SingleInstance& instance) {
        subscriptions.insert(
            instance.urlOpenedPublisher().sink([this](const QUrl& url) { urls.push_back(url); }));
        subscriptions.insert(
            instance.launchedAgainPublisher().sink([this](const LaunchedAgain&) { ++launchedAgain; }));
    }
    int total() const { return static_cast<int>(urls.size()) + launchedAgain; }
};

TEST_F(SingleInstanceTest, LaterLaunchesHandTheirUrlOrAnActivationToTheRunningInstance) {
    auto running = make();
    ASSERT_EQ(start(*running, {}), InstanceRole::primary);
    Received received(*running);

    struct Case {
        QStringList arguments;
        QString expectedUrl; // empty: a plain activation
    } cases[] = {
        {{"kavri://signin/open?token=t%2B1"}, "kavri://signin/open?token=t%2B1"},
        {{}, {}},
        {{"--verbose"}, {}},
        {{"https://example.com/?token=t2"}, {}}, // another scheme is not ours to open
        {{"notes.txt", "kavri://x/y?slackIntegrationSuccessful"}, "kavri://x/y?slackIntegrationSuccessful"},
        {{"kavri://x/y?token=" + QString(5000, 'a')}, {}}, // too long to hand over
    };
    for (const auto& c : cases) {
        const auto what = c.arguments.join(' ').left(60).toStdString();
        const auto urlsBefore = received.urls.size();
        const int againBefore = received.launchedAgain;
        auto later = make();
        EXPECT_EQ(start(*later, c.arguments), InstanceRole::handedOver) << what;
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return received.total() > int(urlsBefore) + againBefore; }, waitLimitMs))
            << what;
        if (c.expectedUrl.isEmpty()) {
            EXPECT_EQ(received.launchedAgain, againBefore + 1) << what;
        } else {
            ASSERT_EQ(received.urls.size(), urlsBefore + 1) << what;
            EXPECT_EQ(received.urls.back().toEncoded(), c.expectedUrl.toUtf8()) << what;
        }
    }
}

// The running instance listens from the start, but acts on requests only once its launch is done:
// what later starts handed over meanwhile (acknowledged to them) waits for the first subscriber.
TEST_F(SingleInstanceTest, RequestsHandedOverBeforeAnyoneListensAreKeptUntilTaken) {
    auto running = make();
    ASSERT_EQ(start(*running, {}), InstanceRole::primary);
    auto withLink = make();
    EXPECT_EQ(start(*withLink, {"kavri://signin?token=early"}), InstanceRole::handedOver);
    auto plain = make();
    EXPECT_EQ(start(*plain, {}), InstanceRole::handedOver);

    Received received(*running);
    ASSERT_EQ(received.urls.size(), 1u);
    EXPECT_EQ(received.urls.front().toEncoded(), "kavri://signin?token=early");
    EXPECT_EQ(received.launchedAgain, 1);

    auto later = make();
    EXPECT_EQ(start(*later, {"kavri://signin?token=later"}), InstanceRole::handedOver);
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.urls.size() == 2; }, waitLimitMs));
    EXPECT_EQ(received.urls.back().toEncoded(), "kavri://signin?token=later");
}

TEST_F(SingleInstanceTest, SocketIsOwnerOnly) {
    auto running = make();
    ASSERT_EQ(start(*running, {}), InstanceRole::primary);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(running->socketPath()).constData(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(info.st_uid, ::getuid());
}

TEST_F(SingleInstanceTest, TakesOverTheLockAndSocketLeftByACrash) {
    const auto probe = make();
    // A lock file as a crashed instance leaves it: written by a process that no longer exists.
    {
        QLockFile lock(probe->lockPath());
        ASSERT_TRUE(lock.tryLock(0));
        QFile file(probe->lockPath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        auto lines = file.readAll().split('\n');
        file.close();
        lock.unlock();
        lines[0] = "2147483646"; // beyond any process id
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(lines.join('\n'));
    }
    // ... and its socket file, which nobody listens on any more.
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const auto path = QFile::encodeName(probe->socketPath());
        ASSERT_LT(static_cast<size_t>(path.size()), sizeof address.sun_path);
        std::memcpy(address.sun_path, path.constData(), path.size());
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    }

    auto running = make();
    ASSERT_EQ(start(*running, {}), InstanceRole::primary);
    Received received(*running);
    auto later = make();
    EXPECT_EQ(start(*later, {}), InstanceRole::handedOver);
    EXPECT_TRUE(QTest::qWaitFor([&] { return received.launchedAgain == 1; }, waitLimitMs));
}

TEST_F(SingleInstanceTest, ALivingOwnerThatDoesNotAnswerIsReportedSoNoSecondInstanceStarts) {
    const auto probe = make();
    QLockFile heldByLivingProcess(probe->lockPath());
    ASSERT_TRUE(heldByLivingProcess.tryLock(0));
    auto later = make();
    EXPECT_EQ(start(*later, {"kavri://x/y?token=t"}), InstanceRole::notAnswered);
    EXPECT_TRUE(QFile::exists(probe->lockPath()));
}

TEST_F(SingleInstanceTest, DropsMalformedOversizedAndStalledRequests) {
    auto running = make();
    ASSERT_EQ(start(*running, {}), InstanceRole::primary);
    Received received(*running);

    struct Case {
        const char* what;
        QByteArray bytes;
        bool stall;
    } cases[] = {
        {"foreign scheme", "open https://example.com/?token=t\n", false},
        {"space in the url", "open kavri://x/y?token=a b\n", false},
        {"control character", "open kavri://x/y?token=a\tb\n", false},
        {"unknown command", "launch\n", false},
        {"no newline within the limit", QByteArray(InstanceRequest::maximumLength + 10, 'a'), false},
        {"never finishes its line", "activate", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sendRaw(running->socketPath(), c.bytes, c.stall), QByteArray()) << c.what;
    EXPECT_EQ(received.total(), 0);

    // Still serving well-formed requests.
    EXPECT_EQ(sendRaw(running->socketPath(), "open KAVRI://x/y?googleIntegrationSuccessful\n"), "ok\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.total() == 1; }, waitLimitMs));
    EXPECT_EQ(received.urls.at(0).query(), "googleIntegrationSuccessful");
}

// Idle peers beyond the cap push out the longest-waiting ones instead of piling up.
TEST_F(SingleInstanceTest, HoldsOnlyAFewIdleConnectionsAndStillServesALaterLaunch) {
    auto running = make();
    ASSERT_EQ(start(*running, {}), InstanceRole::primary);
    Received received(*running);

    constexpr int extra = 4;
    std::vector<std::unique_ptr<QLocalSocket>> idle;
    for (std::size_t i = 0; i < SingleInstance::maximumConnections + extra; ++i) {
        idle.push_back(std::make_unique<QLocalSocket>());
        idle.back()->connectToServer(running->socketPath());
        ASSERT_TRUE(idle.back()->waitForConnected(waitLimitMs));
    }
    const auto dropped = [&] {
        return std::count_if(idle.begin(), idle.end(),
                             [](const auto& s) { return s->state() == QLocalSocket::UnconnectedState; });
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return dropped() >= extra; }, waitLimitMs));
    for (int i = 0; i < extra; ++i)
        EXPECT_EQ(idle[i]->state(), QLocalSocket::UnconnectedState) << "the oldest go first: " << i;

    auto later = make();
    EXPECT_EQ(start(*later, {"kavri://x/y?token=t"}), InstanceRole::handedOver);
    EXPECT_TRUE(QTest::qWaitFor([&] { return received.urls.size() == 1; }, waitLimitMs));
    // The launch's own connection took the place of one more.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dropped() == extra + 1; }, waitLimitMs));
}

// With no descriptor left, a connection cannot be accepted; the socket must stay, and serve the
// next launch once descriptors are free again.
TEST_F(SingleInstanceTest, KeepsListeningWhenTheProcessRunsOutOfFileDescriptors) {
    auto running = make();
    ASSERT_EQ(start(*running, {}), InstanceRole::primary);
    Received received(*running);

    std::vector<int> idle;
    for (int i = 0; i < 6; ++i)
        idle.push_back(connectIdle(running->socketPath()));
    {
        DescriptorLimit limit(2);
        // Two are accepted; the third accept fails, and the oldest makes room for a later one.
        EXPECT_TRUE(QTest::qWaitFor([&] { return hungUp(idle[0]) || !QFile::exists(running->socketPath()); },
                                    waitLimitMs));
    }
    EXPECT_TRUE(QFile::exists(running->socketPath()));
    for (const int fd : idle)
        ::close(fd);

    clock->advance(1s);
    auto later = make();
    EXPECT_EQ(start(*later, {"kavri://x/y?token=t"}), InstanceRole::handedOver);
    EXPECT_TRUE(QTest::qWaitFor([&] { return received.urls.size() == 1; }, waitLimitMs));
}

} // namespace
