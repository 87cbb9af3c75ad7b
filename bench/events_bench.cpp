// Meeting-link detection per event, and the whole road of a day's events: decode the
// response, build the events, find their links, order them.

#include "calendar/CalendarEvent.h"
#include "calendar/events/AnyEvent.h"
#include "calendar/events/EventUtility.h"
#include "core/DateConverting.h"
#include "core/Internationalizing.h"
#include "core/Iso8601.h"
#include "core/Localization.h"
#include "core/NonFatalError.h"
#include "platform/Clock.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>
#include <benchmark/benchmark.h>

using namespace kavri;

namespace {

// Times the search for a meeting link in prepared notes, and the road from a JSON response to the
// event to join. The text builders run before the timed loops, so only detection, or decoding and
// what follows it, is measured. The benchmarks share one world, built on first use, whose clock
// stands still at 11:00 UTC on 5 March 2024. The generated events start on that same date, so what
// counts as upcoming does not change with the moment of the run.
class FixedClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime(QDate(2024, 3, 5), QTime(11, 0), QTimeZone::utc()); }
    // The scheduling methods drop their callbacks and hand back an empty cancellable, so nothing
    // that is scheduled or posted through this clock runs during a measurement.
    AnyCancellable after(std::chrono::milliseconds, std::function<void()>) override { return {}; }
    AnyCancellable every(std::chrono::milliseconds, std::function<void()>) override { return {}; }
    AnyCancellable at(const QDateTime&, std::function<void()>) override { return {}; }
    void post(std::function<void()>) override {}
};

class Dates final : public DateConverting {
public:
    QString eventHour(const QDateTime& d) const override { return d.toString("HH:mm"); }
    QString hourMinute(const QDateTime& d) const override { return d.toString("HH:mm"); }
    // The two short forms are formatted but not parsed back: parsing them yields no value. ISO
    // 8601 goes both ways, through the same functions that write the generated dates.
    std::optional<QTime> parseHourMinute(const QString&) const override { return std::nullopt; }
    QString day(const QDateTime& d) const override { return d.toString("yyyy-MM-dd"); }
    std::optional<QDate> parseDay(const QString&) const override { return std::nullopt; }
    QString format(const QDateTime& d, const QString& p) const override { return d.toString(p); }
    std::optional<QDateTime> parseIso8601(const QString& t) const override { return iso8601::parse(t); }
    QString iso8601(const QDateTime& d) const override { return iso8601::format(d); }
};

class Utc final : public Internationalizing {
public:
    // A fixed locale and zone keep the figures independent of the settings of the machine that
    // runs them.
    QLocale locale() const override { return QLocale(QStringLiteral("en_GB")); }
    QTimeZone timeZone() const override { return QTimeZone::utc(); }
    Publisher<QTimeZone> timeZoneChanges() const override { return empty<QTimeZone>(false); }
    QDateTime startOfNextDay() const override { return {}; }
};

class NoReports final : public NonFatalErrorLogging {
public:
    void capture(NonFatalErrorCode, const std::optional<QString>&) override {}
};

struct World {
    std::shared_ptr<Clock> clock = std::make_shared<FixedClock>();
    std::shared_ptr<EventUtility> utility = std::make_shared<EventUtility>(clock);
    // Members are initialised in the order they are declared, so the collaborators must stay below
    // the clock and the utility. Placed above them, they would copy pointers that are not set yet.
    AnyEvent::Collaborators collaborators{std::make_shared<Dates>(), std::make_shared<NoReports>(), utility,
                                          std::make_shared<Utc>(), clock};
};

World& world() {
    // Built at the first call and kept until the process exits, so references taken from it stay
    // valid through all the benchmarks.
    static World w;
    return w;
}

// About 2 KB of invitation prose with ordinary (non-meeting) links, so that no shortcut
// applies and every pattern runs to the end of the text.
QString proseWithOrdinaryLinks() {
    const QString paragraph = QStringLiteral(
        "Agenda for the quarterly planning: review the roadmap at https://docs.example.com/roadmap/q2 and "
        "the budget sheet https://intranet.example.org/finance?sheet=42. Please read the notes beforehand, "
        "bring your questions, and update the tracker https://tracker.example.net/board/7 by Friday.\n");
    QString text;
    // Whole paragraphs are added until the length reaches 2048 characters, and the cut then makes
    // it exactly 2048. The last paragraph therefore stops in the middle of its text.
    while (text.size() < 2048)
        text += paragraph;
    return text.left(2048);
}

QString proseWithLinkNearEnd(const QString& link) {
    // Leaves room for the link and 20 characters more; the words around the link take 16 of them.
    // A link of 37 characters keeps 2048 - 37 - 20 = 1991 characters of prose, and the result is
    // 1991 + 7 + 37 + 9 = 2044 long. The total stays near 2 KB whatever the link, so the cases can
    // be compared.
    QString text = proseWithOrdinaryLinks().left(2048 - link.size() - 20);
    return text + QStringLiteral("\nJoin: ") + link + QStringLiteral("\nThanks!\n");
}

void detect(benchmark::State& state, const QString& notes) {
    const auto& utility = *world().utility;
    for (auto _ : state) {
        // The first two arguments are empty, which leaves the notes as the text to search.
        auto link =
            detectMeetingLink(std::nullopt, std::nullopt, notes, QStringLiteral("ada@example.com"), utility);
        // Uses the result as far as the compiler can tell; otherwise it could drop the call whose
        // time is wanted.
        benchmark::DoNotOptimize(link);
    }
}

void BM_Detect2KBNoSchemeAtAll(benchmark::State& state) {
    QString text = proseWithOrdinaryLinks();
    text.replace(QStringLiteral("://"), QStringLiteral(" "));
    detect(state, text);
}
void BM_Detect2KBNoMeetingLink(benchmark::State& state) {
    detect(state, proseWithOrdinaryLinks());
}
void BM_Detect2KBTeamsLinkNearEnd(benchmark::State& state) {
    detect(state, proseWithLinkNearEnd(QStringLiteral(
                      "https://teams.microsoft.com/l/meetup-join/19%3ameeting_ZDk2%40thread.v2/0")));
}
void BM_Detect2KBLastServiceLinkNearEnd(benchmark::State& state) {
    detect(state, proseWithLinkNearEnd(QStringLiteral("https://app.vowel.com/#/g/planning-q2")));
}
void BM_Detect2KBSafeLinkNearEnd(benchmark::State& state) {
    detect(state,
           proseWithLinkNearEnd(QStringLiteral(
               "https://eur01.safelinks.protection.outlook.com/?url=https%3A%2F%2Fzoom.us%2Fj%2F83512345678"
               "&data=05%7C01%7Cada%40example.com&reserved=0")));
}
void BM_Detect2KBGoogleRedirectNearEnd(benchmark::State& state) {
    // Here the inner address is readable, but its query is encoded and the ampersands are HTML
    // entities: pwd%3DbXlQ decodes to pwd=bXlQ, and the first "&amp;" ends the target.
    detect(state, proseWithLinkNearEnd(
                      QStringLiteral("https://www.google.com/url?q=https://us02web.zoom.us/j/83512345678?pwd%"
                                     "3DbXlQ&amp;sa=D&amp;source=calendar&amp;usg=AOvVaw1x")));
}

// A pasted mail thread of 2 MiB: its links all wrapped by Safe Links, or all one Zoom meeting
// in Zoom's scheme without a passcode, so that detection reads every one.
QString longThread(const std::function<QString(int)>& link) {
    QString text;
    // The size is tested before each line is added, so the text ends with a whole line and passes
    // 2,097,152 characters by less than one line.
    for (int i = 0; text.size() < 2 * 1024 * 1024; ++i)
        text += QStringLiteral("See ") + link(i) + QStringLiteral(" for this week's agenda.\n");
    return text;
}
void BM_Detect2MBThreadOfSafeLinks(benchmark::State& state) {
    // The number makes each link different, so none repeats an earlier one. It is joined with +
    // because arg() would take the % sequences of the address, such as %2 in %2F, for its own
    // place markers.
    detect(state, longThread([](int i) {
               return QStringLiteral("https://eur01.safelinks.protection.outlook.com/?url=https%3A%2F%2F"
                                     "example.com%2Fdoc%2F") +
                      QString::number(i) + QStringLiteral("&data=05%7C01%7Cada%40example.com&reserved=0");
           }));
}
void BM_Detect2MBThreadOfOneZoomMeeting(benchmark::State& state) {
    detect(state,
           longThread([](int) { return QStringLiteral("zoommtg://zoom.us/join?confno=83512345678"); }));
}

// 500 events of one day: a third with a meeting link in the notes, a third with ordinary
// links only, a third without notes; some all-day.
QByteArray dayOf500Events() {
    const QString links[] = {
        QStringLiteral("https://meet.google.com/abc-defg-hij"),
        QStringLiteral("https://us06web.zoom.us/j/83512345678"),
        QStringLiteral("https://teams.microsoft.com/l/meetup-join/19%3ameeting_ZDk2%40thread.v2/0")};
    QJsonArray items;
    const QDateTime dayStart(QDate(2024, 3, 5), QTime(0, 0), QTimeZone::utc());
    for (int i = 0; i < 500; ++i) {
        // Starts climb by 173 seconds and wrap at 23 hours (82,800 s). Event 478 starts at 82,694
        // s, or 22:58:14, while event 479 comes to 82,867 and wraps to 67 s after midnight. The
        // last 21 events thus fall among the first ones, and the input is not already sorted by
        // start.
        const QDateTime start = dayStart.addSecs((i * 173) % (23 * 3600));
        QJsonObject e{
            {"calendarInformation",
             QJsonObject{{"source", QJsonObject{{"provider", "GOOGLE"},
                                                {"providerAccountId", "ada@example.com"},
                                                {"kavriCalendarAccountId", "acc-1"}}},
                         {"providerCalendarId", "primary"},
                         {"kavriCalendarSubscriptionId", "sub-1"},
                         {"cgColor", "#4285F4"}}},
            {"calendarItemExternalIdentifier", QString("ext-%1").arg(i)},
            {"calendarItemIdentifier", QString("item-%1").arg(i)},
            {"eventStatus", "confirmed"},
            {"title", QString("Meeting %1").arg(i)},
            {"hasNotes", i % 3 != 2},
            {"hasAttendees", true},
            {"attendees",
             QJsonArray{
                 QJsonObject{{"isCurrentUser", true}, {"name", "Ada"}, {"participantStatus", "accepted"}},
                 QJsonObject{{"isCurrentUser", false}, {"name", "Bo"}, {"participantStatus", "pending"}}}},
            {"eventIdentifier", QString("e%1").arg(i)},
            {"isAllDay", i % 50 == 0},
            {"startDate", iso8601::format(start)},
            {"endDate", iso8601::format(start.addSecs(1800 + (i % 4) * 900))},
        };
        // Events 0, 3, 6 and 9 take links 0, 1, 2 and 0 again, so the three services take turns.
        // An event whose number leaves remainder 2 gets no notes key, in keeping with its hasNotes
        // of false.
        if (i % 3 == 0)
            e["notes"] = proseWithLinkNearEnd(links[i % 3 == 0 ? (i / 3) % 3 : 0]);
        else if (i % 3 == 1)
            e["notes"] = proseWithOrdinaryLinks();
        items.append(e);
    }
    return QJsonDocument(QJsonObject{{"calendarItems", items}}).toJson(QJsonDocument::Compact);
}

void BM_DayOf500EventsDecodeBuildDetectOrder(benchmark::State& state) {
    const QByteArray body = dayOf500Events();
    const auto& w = world();
    for (auto _ : state) {
        // The response and the events are made anew in each pass, so nothing an event may keep is
        // carried into the next one.
        EventsResponse response;
        if (!fromJson(QJsonDocument::fromJson(body).object(), response))
            state.SkipWithError("response does not decode");
        std::vector<AnyEventPtr> events;
        events.reserve(response.calendarItems.size());
        for (const auto& record : response.calendarItems)
            events.push_back(AnyEvent::make(record, w.collaborators));
        // Asks each event for its link, so that detection is part of the figure even if building
        // an event does not look for it.
        for (const auto& e : events)
            benchmark::DoNotOptimize(e->meetingLink());
        // Each step feeds the next: the ordered list is narrowed to the upcoming events, and the
        // event to join is picked from those.
        auto listed = w.utility->inListOrder(events);
        auto upcoming = w.utility->upcomingEvents(listed);
        benchmark::DoNotOptimize(w.utility->eventToJoin(upcoming));
    }
    // Must change together with the loop bound in the function that builds the day.
    state.counters["events"] = 500;
}

} // namespace

// These lines only register the functions, before main starts; they run when main asks for it. The
// 2 KB cases report microseconds, the larger inputs milliseconds.
BENCHMARK(BM_Detect2KBNoSchemeAtAll)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Detect2KBNoMeetingLink)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Detect2KBTeamsLinkNearEnd)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Detect2KBLastServiceLinkNearEnd)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Detect2KBSafeLinkNearEnd)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Detect2KBGoogleRedirectNearEnd)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Detect2MBThreadOfSafeLinks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Detect2MBThreadOfOneZoomMeeting)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DayOf500EventsDecodeBuildDetectOrder)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Takes the library's own options out of the arguments, such as --benchmark_filter to run a
    // single case.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
