// Requests through the whole client pipeline (build, credentials, send, validate, decode a
// profile-like body of about 50 KB, deliver on the main loop) against the in-process local
// back-end. "CPU" is the main thread's time; the decoding of bodies this large runs on a
// worker thread and is measured on its own by BM_DecodeProfileBody.
//
// BM_RequestAfterIdle/IDLE/DELAY is a menu's refresh after the user left it alone for IDLE
// seconds, over HTTPS to a back-end DELAY ms away (bench/tls_front.py with that delay each way,
// a throwaway certificate this process trusts) that keeps idle connections as web servers do: the
// time from asking to the delivered answer (median of seven), and the share of the timed requests
// that needed a new connection. It waits for real, so run it on
// its own: `bench_http_pipeline --benchmark_filter=AfterIdle`. BM_ManyRequests/1 is the
// memory the TLS sessions of many new connections leave behind.

#include "ResidentMemory.h"
#include "api/HTTPService.h"
#include "api/ResponseDecoding.h"
#include "api/TokenRefresher.h"
#include "api/TokenStorage.h"
#include "local-backend/LocalBackend.h"
#include "platform/Json.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

using namespace kavri;

namespace {

struct Account {
    std::optional<QString> provider;
    std::optional<QString> providerAccountId;
    std::optional<QString> kavriCalendarAccountId;
    bool hasSubscribedCalendar = false;
};

bool fromJson(const QJsonValue& json, Account& out) {
    const QJsonObject o = json.toObject();
    return json.isObject() && json::read(o, "provider", out.provider) &&
           json::read(o, "providerAccountId", out.providerAccountId) &&
           json::read(o, "kavriCalendarAccountId", out.kavriCalendarAccountId) &&
           json::read(o, "hasSubscribedCalendar", out.hasSubscribedCalendar);
}

struct Profile {
    QString id;
    QString email;
    QString createdAt;
    bool slackIntegration = false;
    std::vector<Account> calendarAccounts;
    QJsonObject settings;
};

bool fromJson(const QJsonValue& json, Profile& out) {
    const QJsonObject o = json.toObject();
    out.settings = o.value("settings").toObject();
    return json.isObject() && json::read(o, "id", out.id) && json::read(o, "email", out.email) &&
           json::read(o, "createdAt", out.createdAt) &&
           json::read(o, "slackIntegration", out.slackIntegration) &&
           json::read(o, "calendarAccounts", out.calendarAccounts);
}

struct Profile_ final : ConfigRequestConvertible {
    std::optional<QString> path() const override { return QStringLiteral("auth/profile"); }
    HTTPMethod method() const override { return HTTPMethod::get; }
    QJsonObject parameters() const override { return {}; }
};

// Holds the token item in memory and answers at once.
struct MemoryKeychain final : KeychainOperating {
    void read(const QString&, std::function<void(const KeychainReadResult&)> done) override {
        done(data.isEmpty() ? KeychainReadResult{{KeychainStatus::Kind::notFound, {}}, {}}
                            : KeychainReadResult{{}, data});
    }
    void save(const QByteArray& d, const QString&, std::function<void(const KeychainStatus&)> done) override {
        data = d;
        done({});
    }
    void remove(const QString&, std::function<void(const KeychainStatus&)> done) override {
        data.clear();
        done({});
    }
    void checkUsable(std::function<void(const KeychainStatus&)> done) override { done({}); }
    QByteArray data;
};

QJsonArray manyAccounts(int count) {
    QJsonArray accounts;
    for (int i = 0; i < count; ++i)
        accounts.append(QJsonObject{{"provider", "GOOGLE"},
                                    {"providerAccountId", QString("colleague-%1@example.com").arg(i)},
                                    {"kavriCalendarAccountId", QString("ca-%1").arg(i, 6, 10, QChar('0'))},
                                    {"hasSubscribedCalendar", i % 3 == 0}});
    return accounts;
}

struct Pipeline {
    Pipeline() {
        backend.start();
        backend.state().setCalendarAccounts(manyAccounts(360));
        bodyBytes = QJsonDocument(backend.state().profile()).toJson(QJsonDocument::Compact).size();
        ApiConfiguration c;
        c.apiBaseUrl = QUrl(QString::fromStdString(backend.apiBaseUrl()));
        c.webBaseUrl = QUrl(QString::fromStdString(backend.webBaseUrl()));
        c.apiKey = "bench-key";
        c.deviceIdentifier = [] { return QStringLiteral("BENCH0001"); };
        auto clock = std::make_shared<SystemClock>();
        tokens = std::make_shared<TokenStorage>(std::make_shared<MemoryKeychain>());
        const auto pair = backend.state().signIn();
        tokens->saveTokens(QString::fromStdString(pair.accessToken),
                           QString::fromStdString(pair.refreshToken));
        session = std::make_shared<HttpSession>(clock);
        service = std::make_shared<HTTPService>(session, tokens,
                                                std::make_shared<TokenRefresher>(session, tokens, c), c);
    }
    ~Pipeline() {
        service.reset();
        session.reset();
    }

    backend::LocalBackend backend;
    std::shared_ptr<TokenStorage> tokens;
    std::shared_ptr<HttpSession> session;
    std::shared_ptr<HTTPService> service;
    qsizetype bodyBytes = 0;
};

Pipeline& pipeline() {
    static Pipeline instance;
    return instance;
}

// `parallel` requests in flight at a time; each iteration is one request.
void runRequests(benchmark::State& state, int parallel) {
    auto& p = pipeline();
    const Profile_ config;
    int inFlight = 0;
    int failures = 0;
    std::vector<AnyCancellable> subscriptions;
    for (auto _ : state) {
        while (inFlight >= parallel)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        ++inFlight;
        subscriptions.push_back(p.service->authorizedRequest<Profile>(config).sink(
            [](const Profile& profile) { benchmark::DoNotOptimize(profile.calendarAccounts.size()); },
            [&](const Completion<NetworkingError>& c) {
                --inFlight;
                failures += c.isFailure();
            }));
    }
    while (inFlight > 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (failures)
        state.SkipWithError("requests failed");
    state.SetItemsProcessed(state.iterations());
    state.counters["body_bytes"] = static_cast<double>(p.bodyBytes);
}

void BM_PipelineOneAtATime(benchmark::State& state) {
    runRequests(state, 1);
}
void BM_PipelineSixInFlight(benchmark::State& state) {
    runRequests(state, 6);
}

void BM_DecodeProfileBody(benchmark::State& state) {
    const QByteArray body =
        QJsonDocument(pipeline().backend.state().profile()).toJson(QJsonDocument::Compact);
    for (auto _ : state) {
        auto decoded = decodeResponse<Profile>(200, body);
        benchmark::DoNotOptimize(decoded);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * body.size());
}

// Runs the main loop until `done` holds or `limit` has passed; false then.
bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    QElapsedTimer timer;
    timer.start();
    QTimer heartbeat;
    heartbeat.start(50);
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.start(limit);
    while (!done()) {
        if (timer.elapsed() >= limit.count())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// The local back-end over HTTPS and `delayMs` away: bench/tls_front.py in front of it.
struct DistantFront {
    DistantFront(int backendPort, int delayMs) {
        const QString cert = dir.filePath("cert.pem");
        const QString key = dir.filePath("key.pem");
        QProcess openssl;
        openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj",
                                  "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", key,
                                  "-out", cert});
        if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
            return;
        QSslConfiguration trusting = QSslConfiguration::defaultConfiguration();
        trusting.addCaCertificates(QSslCertificate::fromPath(cert));
        QSslConfiguration::setDefaultConfiguration(trusting);

        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        port = probe.serverPort();
        probe.close();
        front.start("python3", {QStringLiteral(KAVRI_TLS_FRONT), QString::number(port),
                                QString::number(backendPort), cert, key, QString::number(delayMs)});
        ready = runUntil(
                    [this] {
                        read();
                        return output.contains("ready\n") || front.state() == QProcess::NotRunning;
                    },
                    std::chrono::seconds(10)) &&
                output.contains("ready\n");
    }
    ~DistantFront() {
        front.terminate();
        front.waitForFinished(5000);
    }
    void read() { output += front.readAllStandardOutput(); }
    int connections() {
        read();
        return int(output.count("connection "));
    }

    QTemporaryDir dir;
    QProcess front;
    QByteArray output;
    int port = 0;
    bool ready = false;
};

// The pipeline on a session of its own, to the local back-end or through a front (its port).
struct Client {
    explicit Client(std::optional<int> frontPort) {
        auto& p = pipeline();
        ApiConfiguration c;
        c.apiBaseUrl = QUrl(QString::fromStdString(p.backend.apiBaseUrl()));
        if (frontPort) {
            c.apiBaseUrl.setScheme("https");
            c.apiBaseUrl.setPort(*frontPort);
        }
        c.webBaseUrl = c.apiBaseUrl;
        c.apiKey = "bench-key";
        c.deviceIdentifier = [] { return QStringLiteral("BENCH0001"); };
        auto clock = std::make_shared<SystemClock>();
        session = std::make_shared<HttpSession>(clock);
        service = std::make_shared<HTTPService>(session, p.tokens,
                                                std::make_shared<TokenRefresher>(session, p.tokens, c), c);
    }
    ~Client() {
        service.reset();
        session.reset();
    }

    // One request; its time from asking to the delivered answer, or nothing when it failed.
    std::optional<double> timedRequest() {
        bool done = false;
        bool failed = false;
        QElapsedTimer timer;
        timer.start();
        AnyCancellable request =
            service->authorizedRequest<Profile>(Profile_())
                .sink(
                    [](const Profile& profile) { benchmark::DoNotOptimize(profile.calendarAccounts.size()); },
                    [&](const Completion<NetworkingError>& completion) {
                        failed = completion.isFailure();
                        done = true;
                    });
        if (!runUntil([&] { return done; }, std::chrono::seconds(30)) || failed)
            return std::nullopt;
        return double(timer.nsecsElapsed()) / 1e9;
    }

    std::shared_ptr<HttpSession> session;
    std::shared_ptr<HTTPService> service;
};

void BM_RequestAfterIdle(benchmark::State& state) {
    const auto idle = std::chrono::seconds(state.range(0));
    DistantFront front(pipeline().backend.port(), int(state.range(1)));
    if (!front.ready) {
        state.SkipWithError("the TLS front did not start");
        return;
    }
    Client client(front.port);
    // The first request loads the TLS back-end and opens the first connection.
    if (!client.timedRequest()) {
        state.SkipWithError("the first request failed");
        return;
    }
    int newConnections = 0;
    for (auto _ : state) {
        runUntil([] { return false; }, idle);
        const int before = front.connections();
        const auto seconds = client.timedRequest();
        if (!seconds) {
            state.SkipWithError("a request failed");
            return;
        }
        state.SetIterationTime(*seconds);
        newConnections += front.connections() - before;
    }
    state.counters["new_connections"] = double(newConnections);
}

// The local back-end as a process of its own, so that its memory is not this process's; it ends
// each connection after five requests.
struct BackendProcess {
    BackendProcess() {
        process.start(QStringLiteral(KAVRI_LOCAL_BACKEND), {"--port", "0", "--keep-alive-requests", "5"});
        static const QRegularExpression listening(R"(on http://127\.0\.0\.1:(\d+)/)");
        runUntil(
            [this] {
                output += process.readAllStandardOutput();
                port = listening.match(QString::fromUtf8(output)).captured(1).toInt();
                return port != 0 || process.state() == QProcess::NotRunning;
            },
            std::chrono::seconds(10));
    }
    ~BackendProcess() {
        process.terminate();
        process.waitForFinished(5000);
    }

    QProcess process;
    QByteArray output;
    int port = 0;
};

// Requests one after another on a bare session to the local back-end (its own process), which
// ends a connection after a few requests, over HTTPS (argument 1) or plain HTTP (0), each after a
// moment without any: what the new connections leave in this process's anonymous memory after a
// warm-up of 50 requests.
void BM_ManyRequests(benchmark::State& state) {
    const bool encrypted = state.range(0) == 1;
    BackendProcess backend;
    DistantFront front(backend.port, 0);
    if (!backend.port || !front.ready) {
        state.SkipWithError("the back-end or the TLS front did not start");
        return;
    }
    HttpSession session(std::make_shared<SystemClock>());
    HttpRequest request;
    request.url = QUrl(QStringLiteral("%1://127.0.0.1:%2/web/app/version.json")
                           .arg(encrypted ? "https" : "http")
                           .arg(encrypted ? front.port : backend.port));
    auto answered = [&] {
        std::optional<bool> ok;
        AnyCancellable sent = session.send(
            request, [&](HttpResponse response) { ok = !response.error && response.status == 200; });
        const bool done = runUntil([&] { return ok.has_value(); }, std::chrono::seconds(30)) && *ok;
        // A moment with nothing in flight, as between two openings of the menu.
        runUntil([] { return false; }, std::chrono::milliseconds(2));
        return done;
    };
    for (int i = 0; i < 50; ++i)
        if (!answered()) {
            state.SkipWithError("a request failed");
            return;
        }
    const long before = bench::rollupKb("Anonymous");
    const int connectionsBefore = front.connections();
    for (auto _ : state)
        if (!answered()) {
            state.SkipWithError("a request failed");
            return;
        }
    runUntil([] { return false; }, std::chrono::milliseconds(200));
    state.counters["anonymous_growth_kb"] = double(bench::rollupKb("Anonymous") - before);
    if (encrypted)
        state.counters["new_connections"] = double(front.connections() - connectionsBefore);
}

BENCHMARK(BM_PipelineOneAtATime)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PipelineSixInFlight)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_DecodeProfileBody)->Unit(benchmark::kMicrosecond);
// Idle seconds, delay in ms each way: at once, past a few seconds, past a minute.
BENCHMARK(BM_RequestAfterIdle)
    ->Args({0, 20})
    ->Args({10, 20})
    ->Args({70, 20})
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly()
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManyRequests)->Arg(0)->Arg(1)->Iterations(500)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
