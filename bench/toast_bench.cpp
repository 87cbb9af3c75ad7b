// The meeting reminder's costs: from its timer firing to the toast painted, the resident memory
// the first toast with its sound adds, and the CPU used while a reminder is armed.
//
//   toast_bench                    (bench/toast.sh runs it on Xvfb with a private audio server)
//   toast_bench --screenshots DIR  (the three toasts, light and dark, as PNG files)
//   toast_bench --silent           (the figures with the notification sound off)

#include "calendar/MeetingLinkRouting.h"
#include "calendar/fakes/EventTestKit.h"
#include "core/PreferenceKeys.h"
#include "design/tokens/ColorScheme.h"
#include "notifications/EventReminderUpdatesView.h"
#include "notifications/EventReminderUpdatesViewModel.h"
#include "notifications/MeetingReminder.h"
#include "notifications/ToastDispatcher.h"
#include "platform/Clock.h"
#include "platform/PreferenceStore.h"
#include "platform/Preferences.h"
#include "platform/sound/SoundProcessPlayer.h"

#include "design/tokens/TextStyling.h"
#include "design/tokens/Typography.h"

#include "ResidentMemory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

using namespace kavri;
using namespace std::chrono_literals;

namespace {

// Takes the router's place in the reminder's dependencies. Both calls do nothing, so a link or a
// silencing request coming from the reminder ends here and the run opens no browser.
class NoRouter final : public MeetingLinkRouting {
public:
    void openMeetingURL(std::optional<MeetingServices>, const QUrl&, const std::optional<Browser>&) override {
    }
    void silenceUntilMeetingEnds(const AnyEventPtr&) override {}
};

// The real clock, noting when a timer's callback begins.
class NotingClock final : public Clock {
public:
    QDateTime now() const override { return real.now(); }
    // Only this method is wrapped. The stopwatch starts before `fn` runs, so the callback's own
    // work, such as building the toast, counts in the latency. Each firing restarts it, so a
    // reading belongs to the latest callback. The lambda holds a plain `this`: the clock has to
    // outlive its pending timers.
    AnyCancellable after(std::chrono::milliseconds delay, std::function<void()> fn) override {
        return real.after(delay, [this, fn] {
            fired.start();
            fn();
        });
    }
    AnyCancellable every(std::chrono::milliseconds interval, std::function<void()> fn) override {
        return real.every(interval, std::move(fn));
    }
    AnyCancellable at(const QDateTime& deadline, std::function<void()> fn) override {
        return real.at(deadline, std::move(fn));
    }
    void post(std::function<void()> fn) override { real.post(std::move(fn)); }

    SystemClock real;
    // Invalid until the first `after` callback begins; `main` tests that before it reads the time.
    QElapsedTimer fired;
};

// Reports when the watched widget finished its first paint.
class PaintWatcher final : public QObject {
public:
    // A filter sees the event before the widget does, so at this point nothing is painted yet. The
    // zero timer sets `done` from a later pass of the event loop, once the paint has been handled.
    // The base class's result lets the paint go on to the widget.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !painted) {
            painted = true;
            QTimer::singleShot(0, [this] { done = true; });
        }
        return QObject::eventFilter(watched, event);
    }
    bool painted = false;
    bool done = false;
};

// User plus system time of the whole process, all threads together, without child processes.
// Seconds and microseconds both become milliseconds: 2 s and 500000 µs give 2500.
double cpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec * 1e3 + usage.ru_utime.tv_usec / 1e3 + usage.ru_stime.tv_sec * 1e3 +
           usage.ru_stime.tv_usec / 1e3;
}

// Waits by running an event loop instead of sleeping, so timers, paints and the reminder go on
// working meanwhile.
void spin(std::chrono::milliseconds duration) {
    QEventLoop loop;
    QTimer::singleShot(duration, &loop, &QEventLoop::quit);
    loop.exec();
}

// The start is counted from now, and the text form keeps the milliseconds: cut to whole seconds,
// it could come up to a second early and shift the reminder with it. The meeting lasts 1800 s,
// half an hour.
AnyEventPtr meetingIn(const test::EventWorld& world, std::chrono::milliseconds startsIn, const QString& id) {
    const QDateTime start = QDateTime::currentDateTimeUtc().addMSecs(startsIn.count());
    auto record = test::withTimes(test::eventRecord(id), start.toString(Qt::ISODateWithMs),
                                  start.addSecs(1800).toString(Qt::ISODateWithMs));
    record.title = QStringLiteral("Design review with a rather long title for two lines");
    return world.make(test::withLocation(record, QStringLiteral("https://meet.google.com/abc-defg-hij")));
}

// Shows the toasts directly through the dispatcher, with no reminder or clock involved, and writes
// six files: three toasts in each of two colour schemes. A file that can't be written is reported
// on stderr and the rest still follow.
int screenshots(const QString& directory) {
    test::EventWorld world;
    auto record = test::withTimes(test::eventRecord(QStringLiteral("review")), world.at(300), world.at(2100));
    record.title = QStringLiteral("Design review: the reminder toast");
    record =
        test::withAttendees(record, {test::person(QStringLiteral("Me"), ParticipantStatus::pending, true),
                                     test::person(QStringLiteral("Ana"), ParticipantStatus::accepted),
                                     test::person(QStringLiteral("Bo"), ParticipantStatus::pending),
                                     test::person(QStringLiteral("Cy"), ParticipantStatus::pending)});
    const auto event =
        world.make(test::withLocation(record, QStringLiteral("https://meet.google.com/abc-defg-hij")));
    ToastDispatcher toasts({nullptr,
                            [](const AnyEventPtr& e) {
                                auto model = EventReminderUpdatesViewModel::make(e, {});
                                return new EventReminderUpdatesView({model, nullptr, nullptr, nullptr});
                            },
                            nullptr, nullptr});
    const auto save = [&](const QString& name) {
        // The toast needs the event loop to be laid out and painted before its window is grabbed.
        spin(150ms);
        const QString path = directory + QStringLiteral("/") + name + QStringLiteral(".png");
        if (!toasts.window()->grab().save(path))
            std::fprintf(stderr, "could not write %s\n", qPrintable(path));
    };
    for (const auto scheme : {ColorScheme::light, ColorScheme::dark}) {
        // Set before the toasts of this round are shown, so that they are built under the scheme
        // their file names carry.
        setApplicationColorScheme(scheme);
        const QString suffix =
            scheme == ColorScheme::light ? QStringLiteral("-light") : QStringLiteral("-dark");
        toasts.showMeetingReminder(event,
                                   QStringLiteral("Design review: the reminder toast starts in 5 minutes"),
                                   {true, JoinEventNotificationTime::fiveMinuteBefore}, {});
        save(QStringLiteral("toast-meeting-reminder") + suffix);
        toasts.showMeetingReminder(event, QStringLiteral("Design review: the reminder toast is starting now"),
                                   {true, JoinEventNotificationTime::atStart}, {});
        save(QStringLiteral("toast-meeting-at-start") + suffix);
        toasts.showGoalSettingReminder(nullptr, nullptr);
        save(QStringLiteral("toast-goal-setting") + suffix);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Installed before anything touches a preference, so the `--silent` switch below is written to
    // this store.
    Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (argc > 2 && mode == "--screenshots")
        return screenshots(QString::fromLocal8Bit(argv[2]));
    // The figures of the toast alone, for comparison.
    if (mode == "--silent")
        Preferences::set(PreferenceKeys::playSoundForNotificationsEnabled, false);
    test::EventWorld world;
    // Kept here as well as in the reminder, because the loop below reads `fired` from it.
    auto clock = std::make_shared<NotingClock>();
    auto sound = std::make_shared<SoundProcessPlayer>();
    // With the insights box under the title, as the application shows it.
    auto toasts = std::make_shared<ToastDispatcher>(ToastDispatcher::Dependencies{
        sound,
        [](const AnyEventPtr& e) {
            return new EventReminderUpdatesView(
                {EventReminderUpdatesViewModel::make(e, {}), nullptr, nullptr, nullptr});
        },
        nullptr, nullptr});
    auto reminder = std::make_shared<MeetingReminder>(
        MeetingReminder::Dependencies{clock, [toasts] { return toasts; }, std::make_shared<NoRouter>(),
                                      [] { return AnyEventPtr(); }, nullptr});
    const EventNotificationPromptPreferences atStart{true, JoinEventNotificationTime::atStart};
    // The application has windows of its own (the menu pop-up) before any toast: one window with
    // the application's text styles is on screen first, so the figures are the toast's own.
    QLabel earlier(QStringLiteral("The menu"));
    styleText(&earlier, Typography::headline(), NamedColor::textPrimary);
    earlier.show();
    spin(300ms);

    // Armed for ten minutes ahead, refreshed every 20 s as the status bar does: CPU over 5 s.
    reminder->scheduleJoinReminder(meetingIn(world, 10min, QStringLiteral("idle")), atStart);
    // Sampled once the reminder is armed, so the work of arming is left out. The meeting starts
    // far beyond the 5 s measured.
    const double cpuBefore = cpuMs();
    spin(5s);
    const double idleCpu = cpuMs() - cpuBefore;

    // The baseline comes after the label and the idle phase, so what those loaded is not charged
    // to the first toast.
    const long rssBefore = bench::residentKb();
    std::vector<double> latencies;
    long rssAfterFirst = 0;
    constexpr int toastCount = 10;
    for (int i = 0; i < toastCount; ++i) {
        // The poll takes any toast on screen for the new one, so that of the previous round has to
        // go first.
        toasts->close();
        // The wait below gives up after 3 s, so the reminder must fire at least 2.8 s before this
        // start, 5.8 s ahead, to be measured.
        reminder->scheduleJoinReminder(meetingIn(world, 5s + 800ms, QStringLiteral("m%1").arg(i)), atStart);
        QEventLoop wait;
        // New for each round, so `painted` and `done` start false. Qt drops a destroyed filter
        // from the widget by itself.
        PaintWatcher watcher;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // The content may not exist until the reminder fires, so this is tried on every pass
            // until a paint is seen. Installing the same filter again only moves it and does not
            // make it run twice.
            if (toasts->window() && toasts->shown() && !watcher.painted && toasts->window()->content())
                toasts->window()->content()->installEventFilter(&watcher);
            if (watcher.done)
                wait.quit();
        });
        // A zero interval fires on each pass of the event loop, which gets the filter in place as
        // early as possible.
        poll.start(0);
        // Keeps a toast that never paints from hanging the run.
        QTimer::singleShot(3s, &wait, &QEventLoop::quit);
        wait.exec();
        // Nanoseconds to milliseconds: 12,500,000 gives 12.5. A value of -1 means that no `after`
        // callback has run so far.
        latencies.push_back(clock->fired.isValid() ? clock->fired.nsecsElapsed() / 1e6 : -1);
        if (i == 0) {
            // Lets the toast and its sound settle before memory is read. The latency is already
            // recorded, so this wait doesn't add to it.
            spin(800ms);
            rssAfterFirst = bench::residentKb();
            std::printf("resident memory added by the first toast%s: %.1f MB\n",
                        mode == "--silent" ? "" : " with sound", (rssAfterFirst - rssBefore) / 1024.0);
        }
    }
    // The same settling time as after the first toast, so that the two readings compare.
    spin(800ms);
    std::printf("resident memory after %d toasts: %+.1f MB over the first\n", toastCount,
                (bench::residentKb() - rssAfterFirst) / 1024.0);
    // Has to be taken, like the copy below, while the list is still in the order shown; after
    // sorting, the front would be the fastest toast instead of the first.
    const double first = latencies.front();
    std::vector<double> later(latencies.begin() + 1, latencies.end());
    std::sort(later.begin(), later.end());
    std::sort(latencies.begin(), latencies.end());
    // With ten toasts, `later` holds nine and its median is index 4. The p95 index is 10 * 0.95 =
    // 9.5, cut to 9: the last element, so here it equals the slowest toast of all, the first
    // included. The `min` keeps the index within the list.
    std::printf(
        "timer fired to toast painted: first %.1f ms; later median %.1f ms, worst %.1f ms; p95 of all "
        "%.1f ms (%zu toasts)\n",
        first, later[later.size() / 2], later.back(),
        latencies[std::min(latencies.size() - 1, std::size_t(latencies.size() * 0.95))], latencies.size());
    std::printf("CPU while a reminder is armed: %.1f ms over 5 s\n", idleCpu);
    return 0;
}
