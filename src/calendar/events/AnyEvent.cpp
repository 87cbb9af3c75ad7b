/*
 * Wraps one calendar record and answers the application's questions about it: when it runs, who
 * takes part, how it is joined and what changed since an earlier copy. Construction copies the
 * record, parses its dates and settles the organizer's reply; the meeting link is searched for on
 * first request and then kept. Time questions come in pairs, one reading the injected clock and
 * one taking an instant, so that a combined test judges all its parts at the same moment. Dates
 * may be missing, and each question has its own answer for that.
 */
#include "calendar/events/AnyEvent.h"

#include "core/HexColor.h"
#include "core/Internationalizing.h"
#include "core/Iso8601.h"
#include "core/NonFatalError.h"
#include "platform/Clock.h"

#include <QTimeZone>

#include <algorithm>
#include <cstdio>

namespace kavri {

namespace {

// The calendar provider's invitation footer starts at the first of these.
const QString footerDivider = QStringLiteral("\n") + QString(10, QChar(0x2500));
const QString invitationSeparator =
    QStringLiteral("-::~:~::~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~::~:~::-");

// Milliseconds relative to the start: 2 minutes after it and 10 minutes ahead of it.
constexpr qint64 aroundStartBeforeMs = 120 * 1000;
constexpr qint64 aroundStartAheadMs = 600 * 1000;

// An organizer who is the user but carries no reply takes the reply of the user's first
// attendee entry.
std::optional<Participant> settleOrganizer(const CalendarEvent& record) {
    const auto& organizer = record.organizer;
    // In each of these cases there is nothing to settle, and the organizer stays as received,
    // possibly absent.
    if (!organizer || !organizer->isCurrentUser || organizer->participantStatus || !record.attendees ||
        record.attendees->empty())
        return organizer;
    const auto& attendees = *record.attendees;
    const auto user = std::find_if(attendees.begin(), attendees.end(),
                                   [](const Participant& p) { return p.isCurrentUser; });
    if (user == attendees.end() || !user->participantStatus)
        return organizer;
    return Participant{true, organizer->name, user->participantStatus};
}

std::optional<QUrl> readUrl(const std::optional<QString>& text) {
    if (!text || text->isEmpty())
        return std::nullopt;
    // Strict parsing rejects malformed text instead of repairing it, so such an event simply has
    // no URL.
    QUrl url(*text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

qint64 countIf(const std::vector<Participant>& participants, ParticipantStatus status) {
    // A participant without a reply matches no status, since an empty optional differs from every
    // value.
    return std::count_if(participants.begin(), participants.end(),
                         [status](const Participant& p) { return p.participantStatus == status; });
}

} // namespace

AnyEvent::AnyEvent(const CalendarEvent& record, Collaborators collaborators)
    : identifier_(record.eventIdentifier)
    , calendarItemIdentifier_(record.calendarItemIdentifier)
    , kavriCalendarSubscriptionId_(record.calendarInformation.kavriCalendarSubscriptionId)
    , title_(record.title)
    , isAllDay_(record.isAllDay)
    , location_(record.location)
    , url_(readUrl(record.url))
    , hasNotes_(record.hasNotes)
    , organizer_(settleOrganizer(record))
    , hasAttendees_(record.hasAttendees)
    , calendarColor_(colorFromHex(record.calendarInformation.cgColor))
    , calendarAccount_(record.calendarInformation.source.providerAccountId)
    , rawNotes_(record.notes)
    , unsortedParticipants_(record.attendees.value_or(std::vector<Participant>{}))
    , remoteStartDate_(record.startDate)
    , remoteEndDate_(record.endDate)
    , collaborators_(std::move(collaborators)) {
    // Parsed in the body, when `collaborators_` is already set, because parseDate() reports
    // failures through its logger. The original texts stay in the remote fields for operator==.
    startDate_ = parseDate(remoteStartDate_, 0);
    endDate_ = parseDate(remoteEndDate_, 1);
    updates_ = constructionInsights(record);
}

AnyEventPtr AnyEvent::make(const CalendarEvent& record, const Collaborators& collaborators) {
    return std::make_shared<const AnyEvent>(record, collaborators);
}

std::optional<QDateTime> AnyEvent::parseDate(const QString& text, int which) const {
    // Text that cannot be parsed is reported and leaves the date empty; the event is still built.
    // `which` selects just the error code, 0 for the start and anything else for the end.
    auto date = iso8601::parse(text, true);
    if (!date)
        collaborators_.nonFatalErrorLogger->capture(which == 0 ? NonFatalErrorCode::startDateCanNotParse
                                                               : NonFatalErrorCode::endDateCanNotParse,
                                                    text);
    return date;
}

QDateTime AnyEvent::now() const {
    // In UTC: comparing a local time with the events' UTC dates asks the C library for the
    // zone rules on every comparison.
    return collaborators_.clock->utcNow();
}

std::optional<QString> AnyEvent::notes() const {
    const auto view = notesView();
    if (!view)
        return std::nullopt;
    // Equal sizes mean that nothing was cut, so the stored string is returned and shares its data
    // instead of being copied.
    return view->size() == rawNotes_->size() ? *rawNotes_ : view->toString();
}

// The view points into `rawNotes_` and must not outlive the event. Notes that begin with a footer
// give an empty view, which differs from having no notes.
std::optional<QStringView> AnyEvent::notesView() const {
    if (!hasNotes_ || !rawNotes_)
        return std::nullopt;
    QStringView text(*rawNotes_);
    // Both cuts together end the text at whichever marker comes first: with the divider at 40 and
    // the separator at 25, the text shrinks to 40 and then to 25.
    if (const auto at = text.indexOf(footerDivider); at >= 0)
        text.truncate(at);
    if (const auto at = text.indexOf(invitationSeparator); at >= 0)
        text.truncate(at);
    return text;
}

std::vector<Participant> AnyEvent::sortedParticipants() const {
    std::vector<Participant> sorted = unsortedParticipants_;
    // Entries carrying the organizer's name first, then by reply. Two entries that both
    // carry the name are ordered by reply too, so the test stays a consistent order.
    const auto isOrganizer = [this](const Participant& p) {
        return organizer_ && p.name == organizer_->name;
    };
    // Stability keeps entries with equal rank in the order received, for example a pending and an
    // unknown reply.
    std::stable_sort(sorted.begin(), sorted.end(), [&](const Participant& a, const Participant& b) {
        const bool aOrganizer = isOrganizer(a), bOrganizer = isOrganizer(b);
        if (aOrganizer != bOrganizer)
            return aOrganizer;
        return participationRank(a.participantStatus) < participationRank(b.participantStatus);
    });
    return sorted;
}

const std::optional<MeetingLink>& AnyEvent::meetingLink() const {
    // Two optionals are nested: the outer one is empty until the search has run, the inner one
    // when it found nothing. An event without a link is therefore searched once, too.
    if (!meetingLink_)
        meetingLink_.emplace(detectMeetingLink());
    return *meetingLink_;
}

std::optional<MeetingLink> AnyEvent::detectMeetingLink() const {
    // Takes the raw notes rather than notes(), so a link inside the cut-off footer is still
    // available to the search. The namespace is spelled out because this method hides the free
    // function of the same name.
    return kavri::detectMeetingLink(location_, url_, rawNotes_, calendarAccount_,
                                    *collaborators_.eventUtility);
}

bool AnyEvent::isOngoing() const {
    return isOngoing(now());
}

bool AnyEvent::isOngoing(const QDateTime& now) const {
    // Both ends count: an event from 10:00 to 11:00 is ongoing at exactly 11:00, the instant at
    // which hasEnded() turns true as well.
    return startDate_ && endDate_ && !(now < *startDate_) && !(*endDate_ < now);
}

bool AnyEvent::hasEnded() const {
    return hasEnded(now());
}

bool AnyEvent::hasEnded(const QDateTime& now) const {
    // Without an end date the event does not count as ended.
    return endDate_ && !(now < *endDate_);
}

bool AnyEvent::endedBeforeToday() const {
    const QDateTime now = this->now();
    // An event without a start counts as past; one with a start but no end does so 24 hours after
    // its start.
    if (!startDate_)
        return true;
    if (!endDate_)
        return *startDate_ <= now.addSecs(-86400);
    const QTimeZone zone = collaborators_.i18n->timeZone();
    // Days are compared in the user's zone. An event that ended at 09:00 is still today's at
    // 18:00, while one that ended at 23:30 yesterday is past at 00:10. A later day falls through
    // to the last test, which answers false while the end is ahead.
    if (endDate_->toTimeZone(zone).date() == now.toTimeZone(zone).date())
        return false;
    return !(now < *endDate_);
}

bool AnyEvent::isAroundStart() const {
    return isAroundStart(now());
}

bool AnyEvent::isAroundStart(const QDateTime& now) const {
    if (!startDate_)
        return false;
    // Positive before the start and negative after it. For a 10:00 start the answer is true from
    // 09:50 to 10:02, both included.
    const qint64 ahead = now.msecsTo(*startDate_);
    return ahead >= -aroundStartBeforeMs && ahead <= aroundStartAheadMs;
}

bool AnyEvent::startsWithinTenMinutes() const {
    return startsWithinTenMinutes(now());
}

bool AnyEvent::startsWithinTenMinutes(const QDateTime& now) const {
    if (!startDate_)
        return false;
    const qint64 ahead = now.msecsTo(*startDate_);
    // Unlike isAroundStart(), this turns false as soon as the start has passed.
    return ahead >= 0 && ahead <= aroundStartAheadMs;
}

float AnyEvent::elapsedFraction() const {
    const QDateTime now = this->now();
    // Also guarantees that both dates exist, which the dereferences below rely on.
    if (!isOngoing(now))
        return 0;
    // At 10:15 an event from 10:00 to 11:00 gives 900 / 3600 = 0.25.
    const auto elapsed = static_cast<float>(static_cast<double>(startDate_->msecsTo(now)) / 1000.0);
    const auto duration = static_cast<float>(static_cast<double>(startDate_->msecsTo(*endDate_)) / 1000.0);
    // A zero-length event under way has no fraction to show; avoid 0/0.
    return duration > 0 ? elapsed / duration : 0;
}

bool AnyEvent::isSoloEventNowOrSoon() const {
    return isSoloEventNowOrSoon(now());
}

bool AnyEvent::isSoloEventNowOrSoon(const QDateTime& now) const {
    // The link is tested first, so the first call may run the link search; later calls use the
    // kept result.
    return !meetingLink() && (isOngoing(now) || startsWithinTenMinutes(now)) && !hasAttendees_ && !isAllDay_;
}

UserDay userDayContaining(const QDateTime& day, const QTimeZone& zone) {
    // The user's day, also for all-day events: those are stored as whole GMT days, so the
    // user's local date is looked up in GMT rather than the GMT date of the instant.
    const QDate date = day.toTimeZone(zone).date();
    // At 23:30 GMT on the 4th, a user two hours ahead is already on the 5th: timed events get
    // local midnight of the 5th to that of the 6th, all-day events 00:00:01 to 23:59:59 GMT on the
    // 5th. Adding a calendar day rather than 24 hours keeps days with a clock change right. The
    // one-second inset keeps out a neighbouring all-day event that ends or starts at midnight GMT.
    return {date.startOfDay(zone), date.addDays(1).startOfDay(zone),
            QDateTime(date, QTime(0, 0, 1), QTimeZone::utc()),
            QDateTime(date, QTime(23, 59, 59), QTimeZone::utc())};
}

bool AnyEvent::isOnDay(const QDateTime& day) const {
    // Works out the day anew on each call; for many events, build one UserDay and use the other
    // overload.
    return isOnDay(userDayContaining(day, collaborators_.i18n->timeZone()));
}

bool AnyEvent::isOnDay(const UserDay& day) const {
    if (!startDate_ || !endDate_)
        return false;
    const QDateTime& dayStart = isAllDay_ ? day.allDayStart : day.start;
    const QDateTime& dayEnd = isAllDay_ ? day.allDayEnd : day.end;
    // An event that ends before it starts counts as the instant of its start.
    const QDateTime end = std::max(*startDate_, *endDate_);
    // An overlap test with inclusive edges: a timed event that ends exactly at the day's first
    // midnight still counts.
    return !(dayEnd < *startDate_) && !(end < dayStart);
}

qint64 AnyEvent::acceptedParticipantsCount() const {
    return countIf(unsortedParticipants_, ParticipantStatus::accepted);
}

qint64 AnyEvent::tentativeParticipantsCount() const {
    return countIf(unsortedParticipants_, ParticipantStatus::tentative);
}

std::optional<Participant> AnyEvent::currentUserParticipant() const {
    // The organizer is preferred because settleOrganizer() has already given it the user's reply
    // where one was known. Otherwise the first of the user's entries in sorted order is taken.
    if (organizer_ && organizer_->isCurrentUser)
        return organizer_;
    for (const auto& p : sortedParticipants())
        if (p.isCurrentUser)
            return p;
    return std::nullopt;
}

std::vector<Participant> AnyEvent::otherParticipants() const {
    std::vector<Participant> others;
    for (const auto& p : sortedParticipants())
        if (!p.isCurrentUser)
            others.push_back(p);
    return others;
}

std::vector<EventUpdate> AnyEvent::snapshotUpdates(const CalendarEvent& snapshot) const {
    // The older copy becomes an event as well, so both sides are sorted, counted and cut by the
    // same rules.
    const AnyEvent before(snapshot, collaborators_);
    std::vector<EventUpdate> updates;
    // Totals are compared, not names: 3 others before and 5 now report 2 added, while a smaller or
    // equal number reports nothing.
    const auto added = static_cast<qint64>(otherParticipants().size()) -
                       static_cast<qint64>(before.otherParticipants().size());
    if (added > 0)
        updates.push_back({EventChangeType::newAttendeeAdded(added)});
    const qint64 moreDeclines = countIf(unsortedParticipants_, ParticipantStatus::declined) -
                                countIf(before.unsortedParticipants_, ParticipantStatus::declined);
    if (moreDeclines >= 1)
        updates.push_back({EventChangeType::attendeeDeclined(moreDeclines)});
    // Compares the notes without their footer, so a change confined to the footer is not reported.
    if (notes() != before.notes())
        updates.push_back({EventChangeType::of(EventChangeType::Kind::notesChanged)});
    return updates;
}

std::vector<EventUpdate> AnyEvent::allUpdates(const CalendarEvent& snapshot) const {
    // Updates found at construction come first, then those from the comparison.
    std::vector<EventUpdate> all = updates_;
    const auto compared = snapshotUpdates(snapshot);
    all.insert(all.end(), compared.begin(), compared.end());
    const QByteArray line = QByteArrayLiteral("allUpdates: ") + describe(all).toUtf8() + '\n';
    std::fputs(line.constData(), stdout);
    return all;
}

bool AnyEvent::operator==(const AnyEvent& other) const {
    // Compares what came from the record, with dates as their original text, so two spellings of
    // one instant differ. The parsed dates, `updates_`, the kept link and the collaborators are
    // left out.
    return identifier_ == other.identifier_ && calendarItemIdentifier_ == other.calendarItemIdentifier_ &&
           kavriCalendarSubscriptionId_ == other.kavriCalendarSubscriptionId_ && title_ == other.title_ &&
           remoteStartDate_ == other.remoteStartDate_ && remoteEndDate_ == other.remoteEndDate_ &&
           isAllDay_ == other.isAllDay_ && location_ == other.location_ && url_ == other.url_ &&
           hasNotes_ == other.hasNotes_ && rawNotes_ == other.rawNotes_ && organizer_ == other.organizer_ &&
           hasAttendees_ == other.hasAttendees_ && unsortedParticipants_ == other.unsortedParticipants_ &&
           calendarColor_ == other.calendarColor_ && calendarAccount_ == other.calendarAccount_;
}

std::vector<AnyEventPtr> replacingEvent(const std::vector<AnyEventPtr>& events, const AnyEventPtr& event) {
    std::vector<AnyEventPtr> replaced = events;
    if (!event)
        return replaced;
    for (auto& listed : replaced)
        if (listed && listed->calendarItemIdentifier() == event->calendarItemIdentifier() &&
            listed->startDate() == event->startDate())
            listed = event;
    return replaced;
}

bool sameEvents(const std::vector<AnyEventPtr>& first, const std::vector<AnyEventPtr>& second) {
    // Order and length count. Identical pointers, including two nulls, are equal without comparing
    // fields.
    return std::equal(
        first.begin(), first.end(), second.begin(), second.end(),
        [](const AnyEventPtr& a, const AnyEventPtr& b) { return a == b || (a && b && *a == *b); });
}

} // namespace kavri
