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

bool EventUtility::isOrderedBefore(const AnyEvent& first, const AnyEvent& second, const QDateTime& now) {
    if (!isComplete(first) || !isComplete(second))
        return false;
    const QDateTime& firstStart = *first.startDate();
    const QDateTime& secondStart = *second.startDate();
    const bool firstAround = first.isAroundStart(now), secondAround = second.isAroundStart(now);
    if (firstAround)
        return secondAround ? firstStart < secondStart : true;
    if (secondAround)
        return false;
    if (firstStart < now && secondStart < now) {
        if (const auto c = compareMeetingLinks(first, second); c != Comparison::tie)
            return c == Comparison::firstBefore;
        if (const auto c = compareOwnParticipation(first, second); c != Comparison::tie)
            return c == Comparison::firstBefore;
        if (*first.endDate() != *second.endDate())
            return *first.endDate() < *second.endDate();
        // Of two started events ending together, the later start comes first.
        return firstStart > secondStart;
    }
    return firstStart < secondStart;
}

std::vector<AnyEventPtr> EventUtility::upcomingEvents(const std::vector<AnyEventPtr>& events) const {
    return upcomingEvents(events, clock_->now().toUTC());
}

std::vector<AnyEventPtr> EventUtility::upcomingEvents(const std::vector<AnyEventPtr>& events,
                                                      const QDateTime& now) const {
    std::vector<AnyEventPtr> upcoming;
    for (const auto& event : events)
        if (!event->isAllDay() && !event->hasEnded(now) && !isFocusBlocker(*event))
            upcoming.push_back(event);
    // One instant for the whole sort: a clock moving mid-sort would break the order.
    std::stable_sort(
        upcoming.begin(), completeFirst(upcoming),
        [&now](const AnyEventPtr& a, const AnyEventPtr& b) { return isOrderedBefore(*a, *b, now); });
    return upcoming;
}

AnyEventPtr EventUtility::eventToJoin(const std::vector<AnyEventPtr>& events) const {
    const QDateTime now = clock_->now().toUTC();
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
    const QDateTime now = clock_->now().toUTC();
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
