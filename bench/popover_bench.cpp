// The real menu over a day of 200 events served by the local back-end, on the X display it is
// given (bench/popover.sh starts one): click-to-paint of the day list at the first and later
// openings, a wheel step to painted, a row click to the painted detail, and the resident
// memory after 100 openings against after 10.

#include "api/ApiRegistrations.h"
#include "api/TokenStoring.h"
#include "app/AppRegistrations.h"
#include "app/StatusBarController.h"
#include "calendar/events/EventsRepresentationObserving.h"
#include "core/PreferenceKeys.h"
#include "core/routing/StatusBarControlling.h"
#include "local-backend/CalendarDay.h"
#include "local-backend/LocalBackend.h"
#include "menu/MenuWrapperView.h"
#include "menu/day/detail/EventDetailView.h"
#include "menu/day/list/EventView.h"
#include "platform/PreferenceStore.h"
#include "platform/Preferences.h"
#include "platform/popover/PopoverWindow.h"
#include "support/Await.h"
#include "support/FakeNetworkReachability.h"
#include "support/LocalBackendApi.h"
#include "support/MemoryKeychain.h"

#include "ResidentMemory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cstdio>

using namespace kavri;
using namespace kavri::test;

namespace {

double percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(p * (values.size() - 1) + 0.5))];
}

// The first paint of a widget that lies inside a widget of type W.
template <class W> class PaintWatch final : public QObject {
public:
    qint64 paintedNs = -1;
    QElapsedTimer clock;
    void start() {
        paintedNs = -1;
        clock.start();
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || paintedNs >= 0)
            return false;
        for (auto* w = qobject_cast<QWidget*>(watched); w; w = w->parentWidget())
            if (qobject_cast<W*>(w)) {
                paintedNs = clock.nsecsElapsed();
                break;
            }
        return false;
    }
};

bool waitFor(const std::function<bool()>& done, int timeoutMs = 3000) {
    return waitUntil(done, std::chrono::milliseconds(timeoutMs));
}

// The moment the fixture's relative times count from: now when the whole fixture falls on
// today from there, else as near to now as keeps every event on today, so the day holds all of
// them at any hour.
QDateTime fixtureAnchor(const QJsonObject& fixture) {
    qint64 first = 0, last = 0;
    for (const QJsonValue& event : fixture.value(QStringLiteral("events")).toArray())
        for (const char* key : {"startDate", "endDate"})
            if (const auto offset =
                    backend::relativeSeconds(event.toObject().value(QLatin1String(key)).toString())) {
                first = std::min(first, *offset);
                last = std::max(last, *offset);
            }
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime midnight = now.date().startOfDay();
    const QDateTime earliest = midnight.addSecs(-first + 60);
    const QDateTime latest = now.date().addDays(1).startOfDay().addSecs(-last - 60);
    if (earliest > latest)
        return now;
    return std::clamp(now, earliest, latest).toUTC();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FIXTURE.json [--opens N]\n", argv[0]);
        return 2;
    }
    const int opens = argc > 3 ? std::max(20, std::atoi(argv[3])) : 100;
    Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
    Preferences::set(PreferenceKeys::featureSetup, 4102444800.0);
    Preferences::set(PreferenceKeys::askInviteFriend, 4102444800.0);
    Preferences::set(PreferenceKeys::demoEvent, false);

    backend::LocalBackend backend;
    if (backend.start() <= 0)
        return 1;
    QFile fixture(QString::fromLocal8Bit(argv[1]));
    if (!fixture.open(QIODevice::ReadOnly))
        return 1;
    const QJsonObject served = QJsonDocument::fromJson(fixture.readAll()).object();
    const auto error = backend.calendar().loadFixture(served, fixtureAnchor(served));
    if (error) {
        std::fprintf(stderr, "fixture: %s\n", error->c_str());
        return 1;
    }
    Container container;
    registerAppServices(container);
    container
        .add<FakeNetworkReachability>([](Container&) { return std::make_shared<FakeNetworkReachability>(); })
        .as<NetworkReachability>()
        .lifetime(Lifetime::process);
    registerNetworking(container, apiConfigurationFor(backend));
    auto keychain = std::make_shared<MemoryKeychain>();
    container.add<MemoryKeychain>([keychain](Container&) { return keychain; }).as<KeychainOperating>();

    const auto tokens = container.resolve<TokenStoring>();
    waitFor([&] { return tokens->isLoaded(); });
    const auto pair = backend.state().signIn();
    await(tokens->saveTokens(QString::fromStdString(pair.accessToken),
                             QString::fromStdString(pair.refreshToken)));
    Preferences::set(PreferenceKeys::loggedIn, true);
    await(container.resolve<UserProfileManagement>()->fetchProfile("bench"));
    auto statusBar = container.resolve<StatusBarControlling>();
    const auto day = container.resolve<EventsRepresentationObserving>();
    if (!waitFor([&] { return day->todayEventsSubject().value().size() >= 150; }, 10000)) {
        std::fprintf(stderr, "the day did not arrive\n");
        return 1;
    }
    // A first click comes after the application has been idle a moment, when it has prepared the
    // menu; a click within that moment would also pay for building it.
    waitFor([] { return false; },
            int(std::chrono::milliseconds(StatusBarController::menuPreparationDelay).count()) + 500);
    auto* popover = statusBar->menuWrapperViewPopover();
    auto* root = qobject_cast<MenuWrapperView*>(popover->content());

    PaintWatch<DayView> dayPaint;
    app.installEventFilter(&dayPaint);
    std::vector<double> later;
    long rssAfter10 = 0;
    for (int i = 0; i <= opens; ++i) {
        dayPaint.start();
        statusBar->showMenu();
        if (!waitFor([&] { return dayPaint.paintedNs >= 0; })) {
            std::fprintf(stderr, "the day list was not painted\n");
            return 1;
        }
        const double ms = dayPaint.paintedNs / 1e6;
        if (i == 0)
            std::printf("first opening:            %.2f ms to the day list's first paint\n", ms);
        else
            later.push_back(ms);
        popover->close();
        waitFor([] { return false; }, 5);
        // The back-end in this process keeps every request it receives (the evening's summary
        // card asks for the day's figures at each opening): the memory figure is the menu's own.
        backend.requests().clear();
        if (i == 10)
            rssAfter10 = bench::residentKb();
    }
    const long rssAfterAll = bench::residentKb();
    app.removeEventFilter(&dayPaint);
    std::printf("later openings (%d):     median %.2f ms, p95 %.2f ms, max %.2f ms\n", opens,
                percentile(later, 0.5), percentile(later, 0.95), percentile(later, 1));
    std::printf("resident memory:          %ld kB after 10 openings, %ld kB after %d (%+ld kB)\n", rssAfter10,
                rssAfterAll, opens, rssAfterAll - rssAfter10);

    // Scrolling: one wheel step down (or up at the end) to the next paint of the list.
    statusBar->showMenu();
    waitFor([&] { return root->dayView() && root->dayView()->isVisible(); });
    waitFor([] { return false; }, 50);
    DayView* list = root->dayView();
    PaintWatch<DayView> scrollPaint;
    list->viewport()->installEventFilter(&scrollPaint);
    for (auto* child : list->widget()->findChildren<QWidget*>())
        child->installEventFilter(&scrollPaint);
    list->widget()->installEventFilter(&scrollPaint);
    std::vector<double> wheel;
    int direction = -1;
    for (int i = 0; i < 60; ++i) {
        auto* bar = list->verticalScrollBar();
        if (bar->value() >= bar->maximum())
            direction = 1;
        else if (bar->value() <= bar->minimum())
            direction = -1;
        scrollPaint.start();
        const QPoint at = list->viewport()->rect().center();
        QWheelEvent event(at, list->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120 * direction),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(list->viewport(), &event);
        waitFor([&] { return scrollPaint.paintedNs >= 0; }, 1000);
        if (scrollPaint.paintedNs >= 0)
            wheel.push_back(scrollPaint.paintedNs / 1e6);
    }
    std::printf("wheel step to painted:    median %.2f ms, p95 %.2f ms (%zu steps)\n", percentile(wheel, 0.5),
                percentile(wheel, 0.95), wheel.size());

    // The planning meeting's detail.
    EventView* planning = nullptr;
    list->makeAllRows();
    for (auto* row : list->eventRows())
        if (row->event()->title() == QLatin1String("Q2 planning"))
            planning = row;
    if (!planning) {
        std::fprintf(stderr, "no planning meeting in the day\n");
        return 1;
    }
    std::vector<double> detail;
    PaintWatch<EventDetailView> detailPaint;
    app.installEventFilter(&detailPaint);
    for (int i = 0; i < 10; ++i) {
        list->ensureWidgetVisible(planning);
        waitFor([] { return false; }, 20);
        detailPaint.start();
        QTest::mouseClick(planning, Qt::LeftButton, {}, QPoint(150, 16));
        if (!waitFor([&] { return detailPaint.paintedNs >= 0; }))
            break;
        detail.push_back(detailPaint.paintedNs / 1e6);
        list->detailPopover()->close();
        waitFor([] { return false; }, 20);
    }
    app.removeEventFilter(&detailPaint);
    if (detail.empty())
        return 1;
    std::printf("row click to the painted detail: median %.2f ms, max %.2f ms (%zu clicks)\n",
                percentile(detail, 0.5), percentile(detail, 1), detail.size());
    popover->close();
    return 0;
}
