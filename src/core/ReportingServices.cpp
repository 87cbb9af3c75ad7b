/*
 * Starts and stops usage and error reporting for the process. Starting builds the analytics
 * clients and, when it has an address, the error reporter, all posting through one shared poster;
 * it also hooks window recording to the event client and stopping to the application's quit
 * signal. Stopping records a last event, flushes the queues and then waits on the poster. Both
 * work on the single state from running(), whose started flag makes repeated calls harmless.
 */
#include "core/ReportingServices.h"

#include "core/BatchAnalyticsDestination.h"
#include "core/ErrorReporter.h"
#include "platform/BuildConfig.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace kavri {

namespace {

using namespace std::chrono_literals;

// Records a "Screen Viewed" event for every window of the application that is shown.
class ScreenViewRecorder final : public QObject {
public:
    explicit ScreenViewRecorder(std::weak_ptr<AnalyticsDestination> destination)
        : destination_(std::move(destination)) {}

protected:
    // Runs for events of other objects too, as the filter sits on the application; it returns
    // false so that each event still reaches its receiver.
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The isWidgetType() test is what makes the static_cast valid.
        if (event->type() == QEvent::Show && watched->isWidgetType())
            recordIfScreen(static_cast<QWidget*>(watched));
        return false;
    }

private:
    void recordIfScreen(QWidget* widget) {
        // Child widgets, splash screens and tool tips drop out here, before the class name is
        // looked at.
        const Qt::WindowType type = widget->windowType();
        if (!widget->isWindow() ||
            (type != Qt::Window && type != Qt::Dialog && type != Qt::Popup && type != Qt::Tool))
            return;
        // Only our own windows; Qt's menus, pop-ups and tool tips are not screens.
        const QString className = QString::fromLatin1(widget->metaObject()->className());
        if (!className.startsWith(QLatin1String("kavri::")))
            return;
        // Locked for the length of the call, so the client cannot go away between the test and
        // track().
        const auto destination = destination_.lock();
        if (!destination)
            return;
        // mid(7) cuts the seven characters of "kavri::", so an unnamed kavri::MainWindow is
        // recorded as "MainWindow".
        const QString name = widget->objectName().isEmpty() ? className.mid(7) : widget->objectName();
        destination->track(QStringLiteral("Screen Viewed"), {{QStringLiteral("name"), name}});
    }

    // Weak, so the recorder does not keep a client alive; once it is gone, shown windows are
    // ignored.
    std::weak_ptr<AnalyticsDestination> destination_;
};

struct Running {
    std::vector<std::shared_ptr<BatchAnalyticsDestination>> destinations;
    std::shared_ptr<BatchErrorReporter> errorReporter;
    std::unique_ptr<QObject> screenViews;
    std::shared_ptr<JsonPosting> poster;
    bool started = false;
};

Running& running() {
    static Running instance;
    return instance;
}

std::shared_ptr<BatchAnalyticsDestination>
makeClient(const CollectorAddress& collector, const char* client, std::chrono::milliseconds flushInterval,
           bool keepsUserProperties, const std::shared_ptr<JsonPosting>& poster,
           const std::shared_ptr<Clock>& clock, const std::shared_ptr<NetworkReachability>& reachability) {
    BatchQueueOptions options;
    options.url = collector.url;
    options.key = collector.key;
    options.client = QString::fromLatin1(client);
    options.flushInterval = flushInterval;
    return std::make_shared<BatchAnalyticsDestination>(options, keepsUserProperties, poster, clock,
                                                       reachability);
}

AnalyticsProperties versionProperties() {
    return {{QStringLiteral("version"), QString::fromUtf8(build::appVersion)},
            {QStringLiteral("build"), QString::number(build::buildNumber)}};
}

} // namespace

std::unique_ptr<QObject> recordScreenViews(std::weak_ptr<AnalyticsDestination> destination) {
    auto recorder = std::make_unique<ScreenViewRecorder>(std::move(destination));
    // Without an application object the recorder is still returned but sees no events. Qt drops
    // the filter when the recorder is destroyed, so the caller ends recording by letting go of it.
    if (auto* app = QCoreApplication::instance())
        app->installEventFilter(recorder.get());
    return recorder;
}

CollectorAddress analyticsCollector() {
    return {QUrl(QString::fromUtf8(build::analyticsUrl)), QString::fromUtf8(build::analyticsKey)};
}

AnalyticsClients makeAnalyticsClients(const CollectorAddress& collector, std::shared_ptr<JsonPosting> poster,
                                      std::shared_ptr<Clock> clock,
                                      std::shared_ptr<NetworkReachability> reachability) {
    // All four pointers stay null here, which is why callers test eventClient before using it.
    if (collector.url.isEmpty())
        return {};
    AnalyticsClients clients;
    clients.platformClient = makeClient(collector, "platform", 30s, true, poster, clock, reachability);
    clients.crashAndAnalytics =
        makeClient(collector, "crashAndAnalytics", 30s, false, poster, clock, reachability);
    clients.batchingClient = makeClient(collector, "batching", 60s, false, poster, clock, reachability);
    clients.eventClient = makeClient(collector, "eventAnalytics", 30s, false, poster, clock, reachability);
    // Tracked on the client itself, since startReportingServices() installs the set only after
    // this function returns.
    clients.eventClient->track(QStringLiteral("Application Opened"), versionProperties());
    return clients;
}

void startReportingServices(std::shared_ptr<Clock> clock, std::shared_ptr<NetworkReachability> reachability) {
    Running& state = running();
    // A second start would otherwise replace the clients and record another "Application Opened".
    if (state.started)
        return;
    state.started = true;
    state.poster = std::make_shared<NetworkJsonPoster>();

    const AnalyticsClients clients =
        makeAnalyticsClients(analyticsCollector(), state.poster, clock, reachability);
    setAnalyticsClients(clients);
    state.destinations.clear();
    // The cast gets back the type that has queue(), needed for the flush at stop. Null clients
    // cast to null, so the list stays empty when analytics is off.
    for (const auto& client :
         {clients.platformClient, clients.crashAndAnalytics, clients.batchingClient, clients.eventClient})
        if (auto batch = std::dynamic_pointer_cast<BatchAnalyticsDestination>(client))
            state.destinations.push_back(batch);
    if (clients.eventClient)
        state.screenViews = recordScreenViews(clients.eventClient);

    const ErrorReportingOptions errorOptions = configureErrorReportingOptions();
    // Has its own address, so errors can be reported with analytics off and the other way round.
    if (!errorOptions.url.isEmpty()) {
        state.errorReporter =
            std::make_shared<BatchErrorReporter>(errorOptions, state.poster, clock, reachability);
        setErrorReporter(state.errorReporter);
    }

    if (auto* app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] { stopReportingServices(); });
}

void stopReportingServices(std::chrono::milliseconds limit) {
    Running& state = running();
    if (!state.started)
        return;
    // Cleared first, so an explicit stop followed by aboutToQuit does the work once.
    state.started = false;
    // Must come before the flush below, or this event would miss it.
    if (const auto eventClient = analyticsClients().eventClient)
        eventClient->track(QStringLiteral("Application Closed"), versionProperties());
    // Ends window recording before the queues are emptied.
    state.screenViews.reset();
    for (const auto& destination : state.destinations)
        destination->queue().flush();
    if (state.errorReporter)
        state.errorReporter->queue().flush();
    // One wait on the shared poster covers the posts of all queues, so the limit applies once, not
    // per client.
    if (state.poster)
        state.poster->waitForPending(limit);
}

} // namespace kavri
