// Requests through the whole client pipeline (build, credentials, send, validate, decode a
// profile-like body of about 50 KB, deliver on the main loop) against the in-process local
// back-end. "CPU" is the main thread's time; the decoding of bodies this large runs on a
// worker thread and is measured on its own by BM_DecodeProfileBody.

#include "api/HTTPService.h"
#include "api/ResponseDecoding.h"
#include "api/TokenRefresher.h"
#include "api/TokenStorage.h"
#include "local-backend/LocalBackend.h"
#include "platform/Json.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>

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
        service = std::make_shared<HTTPService>(
            session, tokens, std::make_shared<TokenRefresher>(session, tokens, c), clock, c);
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

BENCHMARK(BM_PipelineOneAtATime)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PipelineSixInFlight)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_DecodeProfileBody)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
