// The calendar page with 20 accounts of 25 calendars from the local back-end (in-process), on
// the application's own registrations. Two figures per round:
//  - answer to painted page: from the moment the model applies the back-end's answer (list and
//    profile both in) to the page drawn with its 500 rows, layouts done;
//  - open to painted page: from building the page (its model starts both requests) to that paint.
//   build/bench/calendar_page_bench [rounds]          (on a display or QT_QPA_PLATFORM=offscreen)

#include "api/ApiRegistrations.h"
#include "api/TokenStoring.h"
#include "app/AppRegistrations.h"
#include "core/PreferenceKeys.h"
#include "local-backend/CalendarStore.h"
#include "local-backend/LocalBackend.h"
#include "platform/Container.h"
#include "platform/PreferenceStore.h"
#include "platform/Preferences.h"
#include "settings/accounts/CalendarView.h"
#include "settings/accounts/CalendarViewModel.h"
#include "support/Await.h"
#include "support/FakeNetworkReachability.h"
#include "support/LocalBackendApi.h"
#include "support/MemoryKeychain.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace kavri;
using namespace kavri::test;

namespace {

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double percentile90(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() * 9 / 10];
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(5, std::atoi(argv[1])) : 30;
    Preferences::setStore(std::make_shared<MemoryPreferenceStore>());

    backend::LocalBackend backend;
    if (backend.start() <= 0)
        return 1;
    backend.useCalendarAccounts(backend::manyCalendarAccounts(20, 25));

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
    waitUntil([&] { return tokens->isLoaded(); });
    const auto pair = backend.state().signIn();
    await(tokens->saveTokens(QString::fromStdString(pair.accessToken),
                             QString::fromStdString(pair.refreshToken)));

    std::vector<double> answers, opens;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer open, answer;
        open.start();
        auto model = CalendarViewModel::make(container);
        auto* raw = model.get();
        bool applied = false;
        double painted = -1;
        // Runs before the page's own handler ...
        QObject::connect(raw, &CalendarViewModel::changed, [&] {
            if (!applied && !raw->accounts().empty()) {
                applied = true;
                answer.start();
            }
        });
        CalendarView view(std::move(model), {}, nullptr);
        view.resize(395, 600);
        view.show();
        // ... and this one after it: lay out and draw at once.
        QObject::connect(raw, &CalendarViewModel::changed, [&] {
            if (applied && painted < 0) {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                view.repaint();
                painted = answer.nsecsElapsed() / 1e6;
                opens.push_back(open.nsecsElapsed() / 1e6);
            }
        });
        if (!waitUntil([&] { return painted >= 0; }, std::chrono::milliseconds(10000))) {
            std::fprintf(stderr, "the accounts did not arrive\n");
            return 1;
        }
        if (view.accountCards().size() != 20 || view.rows(19).size() != 25) {
            std::fprintf(stderr, "unexpected page: %zu accounts\n", view.accountCards().size());
            return 1;
        }
        answers.push_back(painted);
        view.hide();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    std::printf("platform %s, %d rounds, 20 accounts x 25 calendars\n",
                qPrintable(QGuiApplication::platformName()), rounds);
    std::printf("answer to painted page: median %.1f ms, p90 %.1f ms\n", median(answers),
                percentile90(answers));
    std::printf("open to painted page (both requests on loopback): median %.1f ms, p90 %.1f ms\n",
                median(opens), percentile90(opens));
    return 0;
}
