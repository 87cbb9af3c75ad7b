// The event detail card with hostile and oversized events, off screen, on the application's
// registrations over the local back-end: GUI-thread time from building the card to its first
// paint for 1 MB notes holding 30,000 links, a 1 MB title and 1 MB location, and the time of
// "View all" on 5,000 attendees to the painted list; resident memory around each.
//
//   detail_card_bench [--runs N [CASE]] the figures (median and maximum of N runs, default 5);
//                                     CASE "notes", "title" or "attendees" runs that one alone
//   detail_card_bench --hostile DIR   opens a card whose notes name files, a pipe and /dev/zero
//                                     in DIR, and a goal row holding the same text, prints the
//                                     resident growth and exits: run it under strace -e trace=openat

#include "calendar/fakes/EventTestKit.h"
#include "design/buttons/StyledButton.h"
#include "focus/GoalsAggregating.h"
#include "local-backend/LocalBackend.h"
#include "menu/day/detail/EventAttendeesView.h"
#include "menu/day/detail/EventDetailView.h"
#include "menu/goals/GoalView.h"
#include "menu/goals/GoalViewModel.h"
#include "platform/PreferenceStore.h"
#include "platform/Preferences.h"
#include "support/AppOnLocalBackend.h"

#include "ResidentMemory.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace kavri;
using namespace kavri::test;

namespace {

// Builds, shows and paints the card (its queued height steps included); milliseconds.
double openCard(Container& container, const AnyEventPtr& event, std::unique_ptr<EventDetailView>& card) {
    QElapsedTimer clock;
    clock.start();
    card = std::make_unique<EventDetailView>(container, event);
    card->show();
    QCoreApplication::processEvents();
    card->grab();
    QCoreApplication::processEvents();
    card->grab();
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

QString hugeNotes() {
    QString notes;
    notes.reserve(1024 * 1024 + 64);
    for (int i = 0; notes.size() < 1024 * 1024; ++i)
        notes += QStringLiteral("https://a.example/%1 ").arg(i, 6, 10, QLatin1Char('0'));
    return notes; // 30,000 links and a few more, in one paragraph
}

struct Figure {
    const char* name;
    std::vector<double> ms;
    long rssKb = 0;
};

void print(const Figure& f) {
    std::vector<double> sorted = f.ms;
    std::sort(sorted.begin(), sorted.end());
    std::printf("%-34s median %8.2f ms   max %8.2f ms   resident %+ld kB\n", f.name,
                sorted[sorted.size() / 2], sorted.back(), f.rssKb);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
    backend::LocalBackend backend;
    if (backend.start() <= 0)
        return 1;
    Container container;
    EventWorld world;
    registerAppOnLocalBackend(container, backend, world.clock, std::make_shared<MemoryKeychain>(), QString());

    std::unique_ptr<EventDetailView> card;
    const QStringList arguments = app.arguments();
    if (arguments.value(1) == QLatin1String("--hostile") && arguments.size() > 2) {
        const QString dir = arguments.value(2);
        const QString notes = QStringLiteral("<p>Agenda<img src=\"file:///etc/hostname\"></p>"
                                             "<img src=\"file:///dev/zero\"><img src=\"/dev/zero\">"
                                             "<img src=\"x.png\"><img src=\"file://%1/pipe\">"
                                             "<img src=\"%1/secret.png\">")
                                  .arg(dir);
        // A plain card first, so what the first card of a process costs is not counted.
        openCard(container, world.make(withNotes(eventRecord(), QStringLiteral("<p>Agenda</p>"))), card);
        card.reset();
        const long before = bench::residentKb();
        const double ms = openCard(container, world.make(withNotes(eventRecord(), notes)), card);
        // A goal holding the same text is drawn as the text itself.
        auto goal = std::make_shared<GoalViewModel>(
            GoalViewModel::Dependencies{container.resolve<GoalsAggregating>(), world.clock, nullptr},
            GoalResponse{"g1", "2024-03-07", notes, false, std::nullopt});
        GoalView row({goal, world.clock, nullptr}, true);
        row.show();
        QCoreApplication::processEvents();
        row.repaint();
        std::printf("hostile notes opened in %.2f ms, card and goal row resident %+ld kB\n", ms,
                    bench::residentKb() - before);
        return 0;
    }
    const int runs =
        arguments.value(1) == QLatin1String("--runs") ? std::max(1, arguments.value(2).toInt()) : 5;
    const QString only = arguments.value(3); // "notes", "title" or "attendees": that case alone

    const QString notes = hugeNotes();
    const QString megabyte(1024 * 1024, QLatin1Char('M'));
    std::vector<Participant> many;
    for (int i = 0; i < 5000; ++i)
        many.push_back(person(QStringLiteral("Attendee %1").arg(i), ParticipantStatus::accepted));
    const auto notesEvent = world.make(withNotes(eventRecord(), notes));
    CalendarEvent titled = withLocation(eventRecord(), megabyte);
    titled.title = megabyte;
    const auto titleEvent = world.make(titled);
    const auto attendeesEvent = world.make(withAttendees(eventRecord(), many, many.front()));

    Figure notesFigure{"1 MB notes, 30,000 links: open", {}};
    Figure titleFigure{"1 MB title and location: open", {}};
    Figure attendeesOpen{"5,000 attendees: open", {}};
    Figure attendeesAll{"5,000 attendees: view all", {}};
    for (int run = 0; run < runs; ++run) {
        long before = bench::residentKb();
        if (only.isEmpty() || only == QLatin1String("notes")) {
            notesFigure.ms.push_back(openCard(container, notesEvent, card));
            notesFigure.rssKb = bench::residentKb() - before;
            card.reset();
        }
        if (only.isEmpty() || only == QLatin1String("title")) {
            before = bench::residentKb();
            titleFigure.ms.push_back(openCard(container, titleEvent, card));
            titleFigure.rssKb = bench::residentKb() - before;
            card.reset();
        }
        if (!only.isEmpty() && only != QLatin1String("attendees"))
            continue;
        before = bench::residentKb();
        attendeesOpen.ms.push_back(openCard(container, attendeesEvent, card));
        QElapsedTimer clock;
        clock.start();
        card->attendees()->toggle()->click();
        QCoreApplication::processEvents();
        card->grab();
        attendeesAll.ms.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        attendeesAll.rssKb = bench::residentKb() - before;
        card.reset();
    }
    for (const Figure* f : {&notesFigure, &titleFigure, &attendeesOpen, &attendeesAll})
        if (!f->ms.empty())
            print(*f);
    return 0;
}
