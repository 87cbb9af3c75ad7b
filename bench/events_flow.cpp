// The events flow end to end, against the local back-end serving a 500-event day: a refresh is
// triggered, the events request goes out, the answer is decoded, turned into events, filtered
// by the display preferences, put in list order and split into today's and tomorrow's lists.
// The back-end runs as its own process, so the process CPU time measured here is the client's
// own (main thread and decoding worker alike).

#include "api/HTTPService.h"
#include "api/TokenRefresher.h"
#include "api/TokenStorage.h"
#include "calendar/CalendarService.h"
#include "calendar/events/EventUtility.h"
#include "calendar/events/EventsRepresentationObserver.h"
#include "calendar/events/RemoteEventsRepository.h"
#include "calendar/workday/WorkDayOperator.h"
#include "core/DateConverter.h"
#include "core/I18N.h"
#include "core/NonFatalError.h"
#include "core/RemoteNotificationObserver.h"
#include "core/RemoteNotificationParser.h"
#include "local-backend/CalendarStore.h"
#include "platform/PreferenceStore.h"
#include "platform/Preferences.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QTimer>
#include <QUrlQuery>

#include <malloc.h>

using namespace kavri;

namespace {

// Measures the time from asking the repository for a refresh to the moment today's list is
// published again. A flow object starts the back-end process on a generated fixture, signs in,
// wires the client's services by hand and waits for the first fetch, all before the timed loop.
// Each pass then calls for a refresh and turns the main loop until the subscription raises its
// counter. Replies and publications need that loop, so waiting is done by running it and not by
// blocking the thread.
constexpr int dayEvents = 500;

// What the flow needs of the account and of the popover, as the signed-in app has it.
struct Keychain final : KeychainOperating {
    // Answers before it returns. The name asked for is ignored: there is a single slot, so a
    // second save replaces the first, and an empty slot reads as not found.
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

struct Profiles final : UserProfileManagement {
    std::optional<UserProfile> currentUserProfile() const override { return std::nullopt; }
    Publisher<std::optional<UserProfile>> currentUserProfilePublisher() const override {
        // Publishes one value, "no profile", so that a pipeline combining the profile with other
        // inputs has something to work with.
        return just(std::optional<UserProfile>());
    }
    void setProfile(const UserProfile&) override {}
    ProfileRequestMark profileRequestLeaves() override { return {}; }
    UserProfile setProfileAnswer(const UserProfile& answer, ProfileRequestMark) override { return answer; }
    // Yields no answer, so no profile request adds to the traffic being measured.
    Publisher<RequestResult<UserProfile>> fetchProfile(const QString&) override {
        return empty<RequestResult<UserProfile>>();
    }
};

struct DisplayPreferences final : UserPreferenceObserving {
    // The back-end's default: everything but declined invitations.
    Publisher<EventDisplayPreferences> eventDisplayPreferences() const override {
        return just(EventDisplayPreferences{true, true, false, true, true, true});
    }
    Publisher<StatusBarDisplayPreferences> statusBarDisplayPreferences() const override {
        return just(StatusBarDisplayPreferences{});
    }
    Publisher<EventNotificationPromptPreferences> eventNotificationPromptPreferences() const override {
        return just(EventNotificationPromptPreferences{});
    }
};

// Neither publisher delivers a value, so no daily tick or start of a day can set off work in the
// middle of a measurement.
struct NoDailyTick final : TimerScheduling {
    Publisher<std::monostate> dailyRefresh() const override { return empty<std::monostate>(false); }
    Publisher<std::monostate> dayStarted() const override { return empty<std::monostate>(false); }
};

struct Suggestion final : FocusSuggestionRegistering {
    const CurrentValueSubject<AnyEventPtr>& nextEventPipeline() const override { return next; }
    const CurrentValueSubject<FocusSuggestion>& focusSuggestionSubject() const override { return suggestion; }
    // Held as members because the accessors return references to them; they keep their first
    // values, with no next event.
    CurrentValueSubject<AnyEventPtr> next{nullptr};
    CurrentValueSubject<FocusSuggestion> suggestion{FocusSuggestion{}};
};

struct ActionCard final : ActionViewStateObservable {
    const CurrentValueSubject<AnyEventPtr>& actionEventPipeline() const override { return action; }
    const CurrentValueSubject<bool>& actionableCalendarExists() const override { return calendarExists; }
    void reflectionJustSent() override {}
    Publisher<ActionViewDisplayPreferences> actionViewStatePipeline() const override {
        return empty<ActionViewDisplayPreferences>();
    }
    ActionViewType actionViewType(const AnyEventPtr&, const std::optional<ProfileActiveFocusSession>&,
                                  const FeatureSetupValues&, const FocusSuggestion&, bool,
                                  bool) const override {
        // The same answer for any input, so choosing a card adds no work to the flow.
        return ActionViewType::idle();
    }
    CurrentValueSubject<AnyEventPtr> action{nullptr};
    CurrentValueSubject<bool> calendarExists{false};
};

// Runs the main loop until `done` holds; false after 10 s. Sleeps while nothing happens, so
// the waiting costs no CPU time.
bool runUntil(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    // The wait below sleeps until some event arrives. Without this timer a silent back-end would
    // leave it asleep for good and the time limit would not be looked at; with it, the limit is
    // checked about every 100 ms.
    QTimer heartbeat;
    heartbeat.start(100);
    // The condition is tested before the first wait, so one that already holds returns at once. It
    // runs again after each wake-up, which lets callers also collect process output inside it.
    while (!done()) {
        if (timer.elapsed() > 10000)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// The local back-end as a separate process, serving the day of a fixture.
struct BackendProcess {
    BackendProcess() {
        // The temporary file gets its name when it is opened, and that name is passed to the
        // process below.
        fixture.open();
        // Generated around the present moment, because the client runs on the system clock: a
        // fixed date would leave today's list empty.
        const auto day = backend::generatedDay(QDateTime::currentDateTimeUtc(), {}, dayEvents);
        fixture.write(QJsonDocument(QJsonObject{{"events", day.events}}).toJson(QJsonDocument::Compact));
        // The size is computed from the same events wrapped as a calendarItems response, not
        // counted on the wire.
        bodyBytes =
            QJsonDocument(QJsonObject{{"calendarItems", day.events}}).toJson(QJsonDocument::Compact).size();
        // Pushes the buffered text out to the file before another process opens it.
        fixture.flush();
        process.setProcessChannelMode(QProcess::SeparateChannels);
        // Port 0 leaves the choice of a free port to the system, so the real address has to be
        // read from what the process prints.
        process.start(QStringLiteral(KAVRI_LOCAL_BACKEND), {"--port", "0", "--fixture", fixture.fileName()});
        static const QRegularExpression listening(R"(on (http://127\.0\.0\.1:\d+/))");
        runUntil([this] {
            // Output is gathered because one read may bring only part of a line. The pattern asks
            // for the slash after the port, so a number cut in half does not match.
            output += process.readAllStandardOutput();
            const auto match = listening.match(QString::fromUtf8(output));
            if (match.hasMatch())
                apiBase = QUrl(match.captured(1));
            // A process that has ended also stops the wait, which saves the full 10 seconds; the
            // address then stays invalid, and the benchmark tests for that.
            return apiBase.isValid() || process.state() == QProcess::NotRunning;
        });
    }
    ~BackendProcess() {
        process.terminate();
        // Waits up to 5 seconds for the process to end, so that one measurement's back-end does
        // not run on into the next.
        process.waitForFinished(5000);
    }

    // Signs in by e-mail link, as a person would; the link is printed instead of mailed.
    std::pair<QString, QString> signIn() {
        QNetworkAccessManager network;
        QNetworkRequest send(apiBase.resolved(QUrl("magiclink/send")));
        send.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        // Declared after the network manager and so deleted before it. Its answer is not awaited,
        // since the printed link is the sign that the request was handled.
        std::unique_ptr<QNetworkReply> sent(network.post(send, R"({"email":"ada.lindqvist@example.com"})"));
        static const QRegularExpression link(R"(signin\?token=(\S+))");
        QString token;
        runUntil([&] {
            output += process.readAllStandardOutput();
            const auto match = link.match(QString::fromUtf8(output));
            token = match.hasMatch() ? match.captured(1) : QString();
            return !token.isEmpty();
        });
        QUrl verify = apiBase.resolved(QUrl("magiclink/verify-refresh"));
        verify.setQuery(QUrlQuery{{"token", token}});
        std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(verify)));
        runUntil([&] { return reply->isFinished(); });
        // An answer that is not a JSON object, or that lacks the fields, gives empty strings here.
        const auto pair = QJsonDocument::fromJson(reply->readAll()).object();
        return {pair.value("accessToken").toString(), pair.value("refreshToken").toString()};
    }

    // Declared before the process, so it is destroyed after it: the file is removed only once the
    // process object is gone.
    QTemporaryFile fixture;
    QProcess process;
    QByteArray output;
    QUrl apiBase;
    qsizetype bodyBytes = 0;
};

struct Flow {
    Flow() {
        // Comes before any service is built, so that preferences are read from memory and not from
        // the user's own settings.
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
        ApiConfiguration c;
        c.apiBaseUrl = server.apiBase;
        c.apiKey = "bench-key";
        auto clock = std::make_shared<SystemClock>();
        tokens = std::make_shared<TokenStorage>(std::make_shared<Keychain>());
        const auto [access, refresh] = server.signIn();
        tokens->saveTokens(access, refresh);
        // The services built below send requests with this token, so it must be readable before
        // they exist.
        runUntil([this] { return tokens->accessToken().has_value(); });
        // One session serves both the requests and the token refresher.
        session = std::make_shared<HttpSession>(clock);
        auto http = std::make_shared<HTTPService>(session, tokens,
                                                  std::make_shared<TokenRefresher>(session, tokens, c), c);

        auto i18n = std::make_shared<I18N>(clock, std::make_shared<SystemTimeZoneSource>());
        auto utility = std::make_shared<EventUtility>(clock);
        auto dates = std::make_shared<DateConverter>(i18n);
        auto profiles = std::make_shared<Profiles>();
        repository = std::make_shared<RemoteEventsRepository>(RemoteEventsRepository::Dependencies{
            std::make_shared<RemoteNotificationObserver>(std::make_shared<RemoteNotificationParser>()),
            std::make_shared<DisplayPreferences>(),
            std::make_shared<CalendarService>(http, tokens, c),
            std::make_shared<NoDailyTick>(),
            tokens,
            {dates, std::make_shared<NonFatalErrorLogger>(), utility, i18n, clock},
            nullptr});
        observer = std::make_shared<EventsRepresentationObserver>(EventsRepresentationObserver::Dependencies{
            repository, std::make_shared<Suggestion>(), std::make_shared<ActionCard>(), i18n, utility,
            profiles, std::make_shared<WorkDayOperator>(i18n, profiles, dates, clock), nullptr, clock});
        // A refresh of an unchanged day gives a list of the same size, so only the counter shows
        // that a new one arrived.
        listed = observer->todayEventsSubject().sink([this](const auto& today) {
            ++publications;
            todayCount = today.size();
        });
        // Lets the first fetch finish outside the timed loop, so the cost of starting up is not
        // counted in the passes.
        runUntil([this] { return repository->eventsFetchedOnce(); });
    }
    ~Flow() {
        // The subscription goes first because its callback writes to this object. The observer
        // then goes before the repository it watches, and the session after both.
        listed.cancel();
        observer.reset();
        repository.reset();
        session.reset();
    }

    // Declared first, so it is running and has its address before the constructor's body starts,
    // and it is stopped last, after the client's objects are released.
    BackendProcess server;
    std::shared_ptr<TokenStorage> tokens;
    std::shared_ptr<HttpSession> session;
    std::shared_ptr<RemoteEventsRepository> repository;
    std::shared_ptr<EventsRepresentationObserver> observer;
    AnyCancellable listed;
    int publications = 0;
    std::size_t todayCount = 0;
};

void BM_RefreshToListsOf500Events(benchmark::State& state) {
    // The library may call this function several times while it settles the number of passes. Each
    // call starts its own back-end and signs in again, outside the timed loop.
    Flow flow;
    if (!flow.server.apiBase.isValid() || flow.todayCount == 0) {
        state.SkipWithError("the local back-end did not serve the day");
        return;
    }
    for (auto _ : state) {
        // Read before the refresh, so that a publication made during the call itself would count
        // as well.
        const int before = flow.publications;
        flow.repository->refreshEvents(false, false);
        if (!runUntil([&] { return flow.publications > before; })) {
            state.SkipWithError("no lists published");
            return;
        }
    }
    state.counters["body_bytes"] = static_cast<double>(flow.server.bodyBytes);
    state.counters["today"] = static_cast<double>(flow.todayCount);
    state.counters["tomorrow"] = static_cast<double>(flow.observer->tomorrowEventsSubject().value().size());
}

// CPU time covers all threads of this process, so decoding on a worker is included. Real time
// decides the number of passes, since much of a pass may be spent asleep and CPU time alone would
// ask for far too many.
BENCHMARK(BM_RefreshToListsOf500Events)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

} // namespace

// The heap limit is set before anything here can start a thread, so that threads share the one
// arena. The application object follows, because the processes, timers and network requests of the
// benchmark need its event loop.
int main(int argc, char** argv) {
    // The heap as the application sets it up at its start.
    mallopt(M_ARENA_MAX, 1);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
