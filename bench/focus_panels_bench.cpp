// The running card's cost per second and the celebration's first paint, two figures:
//  - main-thread time of one tick with the card open: the session owner's tick, the
//    running-session model, the card's update and its paint into an image, averaged over many
//    ticks driven on a manual clock;
//  - CPU time of one tick while the card's window is hidden (the menu closed);
//  - from "show the celebration" to the end of its first paint, the view made then as the
//    router makes it at the first celebration, off screen.
//
//   QT_QPA_PLATFORM=offscreen build/bench/focus_panels_bench [ticks]

#include "menu/focus/FocusActionView.h"
#include "menu/focus/FocusCelebrationViews.h"
#include "platform/PreferenceStore.h"
#include "platform/Preferences.h"
#include "support/InertFocusSessions.h"
#include "support/ManualClock.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <ctime>

using namespace kavri;

namespace {

class TickingSessions final : public test::InertFocusSessions {
public:
    void run(std::vector<FocusTimeFrame> frames, ProfileActiveFocusSession session) {
        frames_.send(std::move(frames));
        session_.send(std::move(session));
    }
    void tick(qint64 remaining) { time_.send(remaining); }
    std::optional<ProfileActiveFocusSession> lastFocusSession() const override { return last; }
    std::optional<ProfileActiveFocusSession> last;
};

void paint(QWidget& widget, QImage& image) {
    QPainter painter(&image);
    widget.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
}

double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
    const int ticks = argc > 1 ? std::atoi(argv[1]) : 3000;

    auto sessions = std::make_shared<TickingSessions>();
    auto clock = std::make_shared<test::ManualClock>();
    auto model = std::make_shared<FocusActionViewModel>(
        FocusActionViewModel::Dependencies{sessions, nullptr, nullptr, nullptr, nullptr, clock, [] {}});
    FocusActionView card({model, sessions, nullptr, nullptr}, QColor(QStringLiteral("#4285F4")));
    card.resize(360, 56);
    card.show();
    ProfileActiveFocusSession session;
    session.durationInSeconds = 4 * 3600;
    session.goal = QStringLiteral("Write the quarterly report");
    sessions->run(makeFocusTimeFrames(8, 25, 5, true), session);
    QImage image(card.size(), QImage::Format_ARGB32_Premultiplied);

    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < ticks; ++i) {
        sessions->tick(session.durationInSeconds - i);
        clock->runPending();
        paint(card, image);
    }
    const double perTickMs = double(timer.nsecsElapsed()) / 1e6 / ticks;

    // The menu closed: the card's window hidden while the session runs on.
    card.hide();
    const double hiddenFrom = threadCpuMs();
    for (int i = ticks; i < 2 * ticks; ++i) {
        sessions->tick(session.durationInSeconds - i);
        clock->runPending();
    }
    const double hiddenPerTickUs = (threadCpuMs() - hiddenFrom) * 1000 / ticks;

    sessions->last = session;
    // The first celebration of a run makes its view (and loads the emoji font) when it shows.
    timer.restart();
    JackpotAnimationView popup(std::make_shared<FocusJustEndedViewModel>(sessions));
    popup.resize(244, 213);
    QImage popupImage(popup.size(), QImage::Format_ARGB32_Premultiplied);
    popup.show();
    paint(popup, popupImage);
    const double firstPaintMs = double(timer.nsecsElapsed()) / 1e6;

    std::printf("running card, one tick with paint: %.3f ms (over %d ticks)\n", perTickMs, ticks);
    std::printf("running card hidden (menu closed), one tick: %.2f us CPU\n", hiddenPerTickUs);
    std::printf("celebration, show to first paint: %.3f ms\n", firstPaintMs);
    return 0;
}
