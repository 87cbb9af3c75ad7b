#include "calendar/events/EventUtility.h"

#include "calendar/events/AnyEvent.h"
#include "platform/BuildConfig.h"
#include "platform/Clock.h"

#include <algorithm>

namespace kavri {

namespace {

constexpr qint64 joinWindowMs = 600 * 1000;
constexpr qint64 nextEventMarginMs = 120 * 1000;

enum class Comparison { firstBefore, secondBefore, tie };

bool isComplete(const AnyEvent& event) {
    return event.startDate() && event.endDate();
}

Comparison compareMeetingLinks(const AnyEvent& first, const AnyEvent& second) {
    const bool a = first.meetingLink().has_value(), b = second.meetingLink().has_value();
    if (a == b)
        return Comparison::tie;
    return a ? Comparison::firstBefore : Comparison::secondBefore;
}

int ownRank(const AnyEvent& event) {
    if (event.organizer() && event.organizer()->isCurrentUser)
        return 1;
    const auto self = event.currentUserParticipant();
    return participationRank(self ? self->participantStatus : std::nullopt);
}

Comparison compareOwnParticipation(const AnyEvent& first, const AnyEvent& second) {
    const int a = ownRank(first), b = ownRank(second);
    if (a == b)
        return Comparison::tie;
    return a < b ? Comparison::firstBefore : Comparison::secondBefore;
}

// Events lacking a date compare with nothing, which no sort can handle: they go last, in
// their given order, and the complete ones are sorted among themselves.
std::vector<AnyEventPtr>::iterator completeFirst(std::vector<AnyEventPtr>& events) {
    return std::stable_partition(events.begin(), events.end(),
                                 [](const AnyEventPtr& e) { return isComplete(*e); });
}

} // namespace

QString focusBlockerSignature() {
    static const QString signature = [] {
        QString site = QString::fromUtf8(build::webBaseUrl);
        while (site.endsWith(u'/'))
            site.chop(1);
        return QStringLiteral("This #focustime event is created by kavri (") + site + QStringLiteral(").");
    }();
    return signature;
}

EventUtility::EventUtility(std::shared_ptr<const Clock> clock)
    : clock_(std::move(clock)) {}

bool EventUtility::isFocusBlocker(const AnyEvent& event) {
    // Only the notes above the invitation footer count; most notes do not hold the signature at
    // all, which one search of the whole text tells.
    const auto& raw = event.rawNotes();
    if (!raw || !raw->contains(focusBlockerSignature(), Qt::CaseSensitive))
        return false;
    const auto notes = event.notesView();
    return notes && notes->contains(focusBlockerSignature(), Qt::CaseSensitive);
}

namespace {

// What the upcoming order looks at, read once per event, so that a sort compares numbers.
struct UpcomingKey {
    qint64 start = 0;
    qint64 end = 0;
    bool aroundStart = false;
    bool hasLink = false;
    int ownRank = 0;
};

UpcomingKey upcomingKey(const AnyEvent& event, const QDateTime& now) {
    UpcomingKey key{event.startDate()->toMSecsSinceEpoch(), event.endDate()->toMSecsSinceEpoch(),
                    event.isAroundStart(now)};
    // Only events under way are told apart by their link and the user's part in them.
    if (key.start < now.toMSecsSinceEpoch()) {
        key.hasLink = event.meetingLink().has_value();
        key.ownRank = ownRank(event);
    }
    return key;
}

// An event around its start comes first; of two that have started, one with a link, then one
// the user takes more part in, then the one ending first; otherwise the earlier start.
bool isUpcomingBefore(const UpcomingKey& first, const UpcomingKey& second, qint64 now) {
    if (first.aroundStart)
        return second.aroundStart ? first.start < second.start : true;
    if (second.aroundStart)
        return false;
    if (first.start < now && second.start < now) {
        if (first.hasLink != second.hasLink)
            return first.hasLink;
        if (first.ownRank != second.ownRank)
            return first.ownRank < second.ownRank;
        if (first.end != second.end)
            return first.end < second.end;
        // Of two started events ending together, the later start comes first.
        return first.start > second.start;
    }
    return first.start < second.start;
}

} // namespace

std::vector<AnyEventPtr> EventUtility::upcomingEvents(const std::vector<AnyEventPtr>& events) const {
    return upcomingEvents(events, clock_->utcNow());
}

std::vector<AnyEventPtr> EventUtility::upcomingEvents(const std::vector<AnyEventPtr>& events,
                                                      const QDateTime& now) const {
    struct Keyed {
        UpcomingKey key;
        AnyEventPtr event;
    };
    // Events lacking a date compare with nothing: they go last, in their given order.
    std::vector<Keyed> complete;
    std::vector<AnyEventPtr> incomplete;
    for (const auto& event : events) {
        if (event->isAllDay() || event->hasEnded(now) || isFocusBlocker(*event))
            continue;
        if (isComplete(*event))
            complete.push_back({upcomingKey(*event, now), event});
        else
            incomplete.push_back(event);
    }
    // One instant for the whole sort: a clock moving mid-sort would break the order.
    const qint64 nowMs = now.toMSecsSinceEpoch();
    std::stable_sort(complete.begin(), complete.end(), [nowMs](const Keyed& a, const Keyed& b) {
        return isUpcomingBefore(a.key, b.key, nowMs);
    });
    std::vector<AnyEventPtr> upcoming;
    upcoming.reserve(complete.size() + incomplete.size());
    for (auto& keyed : complete)
        upcoming.push_back(std::move(keyed.event));
    upcoming.insert(upcoming.end(), incomplete.begin(), incomplete.end());
    return upcoming;
}

AnyEventPtr EventUtility::eventToJoin(const std::vector<AnyEventPtr>& events) const {
    const QDateTime now = clock_->utcNow();
    for (const auto& event : upcomingEvents(events, now)) {
        if (!event->meetingLink() || !event->startDate() || event->isAllDay())
            continue;
        const QDateTime& start = *event->startDate();
        const bool underWay = event->endDate() && !(now < start) && !(*event->endDate() < now);
        const qint64 ahead = now.msecsTo(start);
        const bool startsSoon = ahead >= 0 && ahead <= joinWindowMs;
        if (underWay || startsSoon)
            return event;
    }
    return nullptr;
}

AnyEventPtr EventUtility::nextEvent(const std::vector<AnyEventPtr>& events) const {
    const QDateTime now = clock_->utcNow();
    for (const auto& event : upcomingEvents(events, now))
        if (!event->startDate() || now.msecsTo(*event->startDate()) > nextEventMarginMs)
            return event;
    return nullptr;
}

bool EventUtility::isListedBefore(const AnyEvent& first, const AnyEvent& second) const {
    if (!isComplete(first) || !isComplete(second))
        return false;
    const QDateTime &firstStart = *first.startDate(), &secondStart = *second.startDate();
    const QDateTime &firstEnd = *first.endDate(), &secondEnd = *second.endDate();
    if ((first.isAllDay() || second.isAllDay()) && firstEnd != secondEnd)
        return firstEnd < secondEnd;
    if (firstStart != secondStart)
        return firstStart < secondStart;
    if (firstEnd != secondEnd)
        return firstEnd < secondEnd;
    if (const auto c = compareMeetingLinks(first, second); c != Comparison::tie)
        return c == Comparison::firstBefore;
    return compareOwnParticipation(first, second) == Comparison::firstBefore;
}

std::vector<AnyEventPtr> EventUtility::inListOrder(std::vector<AnyEventPtr> events) const {
    // The pairwise test orders all-day events by end and timed events by start, and the two
    // kinds against each other by end, which can go round in a circle. Each kind alone is a
    // consistent order: sort each, then merge them with the pairwise test, so every pair that
    // meets is ordered as the test says and the result never depends on the sort's internals.
    const auto completeEnd = completeFirst(events);
    struct Indexed {
        std::size_t index;
        AnyEventPtr event;
    };
    std::vector<Indexed> allDay, timed;
    for (auto it = events.begin(); it != completeEnd; ++it)
        ((*it)->isAllDay() ? allDay : timed).push_back({static_cast<std::size_t>(it - events.begin()), *it});
    const auto before = [this](const Indexed& a, const Indexed& b) {
        return isListedBefore(*a.event, *b.event);
    };
    std::stable_sort(allDay.begin(), allDay.end(), before);
    std::stable_sort(timed.begin(), timed.end(), before);

    std::vector<AnyEventPtr> ordered;
    ordered.reserve(events.size());
    auto a = allDay.begin(), t = timed.begin();
    while (a != allDay.end() || t != timed.end()) {
        bool takeAllDay;
        if (a == allDay.end() || t == timed.end())
            takeAllDay = a != allDay.end();
        else if (before(*a, *t) != before(*t, *a))
            takeAllDay = before(*a, *t);
        else // equal for the test: keep the given order
            takeAllDay = a->index < t->index;
        ordered.push_back((takeAllDay ? a++ : t++)->event);
    }
    ordered.insert(ordered.end(), completeEnd, events.end());
    return ordered;
}

const QRegularExpression* EventUtility::regex(MeetingServices service) const {
    return links_.pattern(service);
}

} // namespace kavri
