// The status bar's running costs: how long a click takes to put the menu pop-up on screen, and
// what working the item's title out again costs.
//
//   status_bar_bench --popover-opens N     (needs a real display: bench/popover.sh runs it on Xvfb)
//   status_bar_bench [benchmark flags]     (the refresh, Google Benchmark)

#include "StatusBarTestKit.h"

#include "app/StatusBarController.h"
#include "design/drawing/DrawingBlocks.h"
#include "platform/PreferenceStore.h"
#include "platform/Preferences.h"
#include "platform/popover/PopoverWindow.h"
#include "platform/tray/StatusNotifierItem.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace kavri;
using namespace std::chrono_literals;

namespace {

// A working day: twenty meetings, every other one with a join link, the first under way.
void showBusyDay(test::StatusBarWorld& world) {
    std::vector<AnyEventPtr> day;
    for (int i = 0; i < 20; ++i)
        day.push_back(world.event(
            QStringLiteral("e%1").arg(i), QStringLiteral("Meeting number %1 of the day").arg(i),
            -600 + i * 1800, 25, i % 2 ? QStringLiteral("https://meet.google.com/abc-defg-hij") : QString()));
    world.show(day);
}

struct StatusBar {
    StatusBar() {
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
        StatusBarController::Dependencies d;
        auto statusItem = std::make_unique<StatusNotifierItem>();
        item = statusItem.get();
        d.statusItem = std::move(statusItem);
        viewModel = world.makeViewModel();
        d.viewModel = viewModel;
        d.clock = world.clock;
        content = new ColorBox(NamedColor::backgroundPrimary);
        d.menuContent = content;
        d.logEvent = [](const QString&, const AnalyticsProperties&) {};
        controller = std::make_unique<StatusBarController>(std::move(d));
        world.preferences->display.send({true, 20, ShowUpcomingMeetingOptions::always});
        showBusyDay(world);
        world.signIn();
    }

    test::StatusBarWorld world;
    std::shared_ptr<StatusBarViewModel> viewModel;
    StatusItem* item = nullptr;
    QWidget* content = nullptr;
    std::unique_ptr<StatusBarController> controller;
};

// Time from the click to the first paint of the menu's content, and until that paint has
// reached the screen (the turn of the event loop that painted is over).
class PaintWatch final : public QObject {
public:
    qint64 firstPaintNs = -1;
    qint64 shownNs = -1;
    QElapsedTimer clock;

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && firstPaintNs < 0) {
            firstPaintNs = clock.nsecsElapsed();
            QTimer::singleShot(0, this, [this] { shownNs = clock.nsecsElapsed(); });
        }
        return false;
    }
};

double percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(p * (values.size() - 1) + 0.5))];
}

bool waitFor(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    return done();
}

int measurePopoverOpens(int count) {
    StatusBar bar;
    PaintWatch watch;
    bar.content->installEventFilter(&watch);
    const QRect anchor(1800, 2, 1, 1);
    std::vector<double> firstPaint, shown;
    // The first opening creates the native window; it is reported apart.
    for (int i = 0; i <= count; ++i) {
        watch.firstPaintNs = watch.shownNs = -1;
        watch.clock.start();
        Q_EMIT bar.item->primaryActivated(anchor);
        if (!waitFor([&] { return watch.shownNs >= 0; }, 2000)) {
            std::fprintf(stderr, "the menu was not painted within 2 s\n");
            return 1;
        }
        if (i == 0)
            std::printf("first opening:         %.2f ms to first paint, %.2f ms painted\n",
                        watch.firstPaintNs / 1e6, watch.shownNs / 1e6);
        else {
            firstPaint.push_back(watch.firstPaintNs / 1e6);
            shown.push_back(watch.shownNs / 1e6);
        }
        Q_EMIT bar.item->primaryActivated(anchor);
        waitFor([&] { return !bar.controller->isMenuShown(); }, 2000);
        waitFor([] { return false; }, 20);
    }
    std::printf("later openings (%d):   first paint median %.2f ms, p95 %.2f ms, max %.2f ms\n", count,
                percentile(firstPaint, 0.5), percentile(firstPaint, 0.95), percentile(firstPaint, 1));
    std::printf("                       painted     median %.2f ms, p95 %.2f ms, max %.2f ms\n",
                percentile(shown, 0.5), percentile(shown, 0.95), percentile(shown, 1));
    return 0;
}

// The item worked out again, as where an event starts or ends or at a wake: the upcoming events
// of a busy day, the title and the image, the next moment to look again, and the status item's
// update.
void BM_Refresh(benchmark::State& state) {
    StatusBar bar;
    for (auto _ : state)
        bar.viewModel->lookAgainNow();
    // Each refresh arms the shown meeting's reminder once: proof that every call refreshed.
    state.counters["refreshes"] = static_cast<double>(bar.world.reminder->scheduled.size() - 1);
}
BENCHMARK(BM_Refresh)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--popover-opens") == 0)
            return measurePopoverOpens(std::max(1, std::atoi(argv[i + 1])));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
