// The settings window: time from opening it to its first paint, and the time of a page switch
// (every switch builds the page and its model anew, then paints). Run it on a display (Xvfb):
//   DISPLAY=:N build/bench/settings_bench [rounds]

#include "SettingsPagesKit.h"
#include "app/SettingsRouter.h"
#include "settings/SettingsSideMenuView.h"
#include "settings/SettingsView.h"
#include "settings/SettingsViewModel.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace kavri;
using namespace kavri::test;

namespace {

// Takes a copy, so the caller's samples keep their order. With an even count it returns the upper
// of the two middle values: 30 samples give index 15, the 16th smallest. The list must not be
// empty.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The index rounds down and stays below the size for a non-empty list: 30 samples give index 27,
// while 5 give index 4, the largest.
double percentile90(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() * 9 / 10];
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // An argument that is not a number reads as 0 and so runs 5 rounds.
    const int rounds = argc > 1 ? std::max(5, std::atoi(argv[1])) : 30;
    SettingsWorld world;
    SettingsPagesKit pages;
    SettingsRouter router(nullptr);
    // The factory holds references to router and pages, so both must outlive every window it
    // builds.
    router.setRootViewFactory([&] {
        return new SettingsView(std::make_unique<SettingsViewModel>(router.settingsPipeline().publisher()),
                                SettingsSideMenuViewModel(nullptr),
                                [&pages](SettingsElement e) { return pages.make(e); });
    });

    std::vector<double> opens, switches;
    const SettingsElement cycle[] = {SettingsElement::preferences, SettingsElement::notifications,
                                     SettingsElement::meetings, SettingsElement::referAFriend,
                                     SettingsElement::feedback};
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        router.openSettingsWindow();
        // repaint() paints before it returns, so the paint falls inside the measured time; events
        // still queued are then handled and counted too.
        router.window()->repaint();
        QCoreApplication::processEvents();
        opens.push_back(timer.nsecsElapsed() / 1e6);

        for (SettingsElement element : cycle) {
            timer.restart();
            router.settingsPipeline().send(element);
            router.window()->repaint();
            switches.push_back(timer.nsecsElapsed() / 1e6);
        }
        router.window()->close();
        // No event loop runs here, and processEvents() alone would leave deleteLater() objects
        // alive, so their deletion is forced between rounds, outside the timings.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    std::printf("platform %s, %d rounds\n", qPrintable(QGuiApplication::platformName()), rounds);
    std::printf("open to first paint: median %.1f ms, p90 %.1f ms\n", median(opens), percentile90(opens));
    std::printf("page switch (build + paint): median %.1f ms, p90 %.1f ms\n", median(switches),
                percentile90(switches));
    return 0;
}
