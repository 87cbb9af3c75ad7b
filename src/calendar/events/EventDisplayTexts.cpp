// The texts and the image name the status item and the menu show for an event.

#include "calendar/events/AnyEvent.h"

#include "core/DateConverting.h"
#include "core/Internationalizing.h"
#include "core/Localization.h"
#include "core/NonFatalError.h"
#include "platform/Clock.h"

#include <QTextBoundaryFinder>
#include <QTimeZone>

namespace kavri {

namespace {

// Titles often hold emoji and accented letters: count and cut by user-perceived characters,
// never inside one.
qsizetype characterCount(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() >= 0)
        ++count;
    return count;
}

QString firstCharacters(const QString& text, qsizetype count) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            break;
        end = next;
    }
    return text.left(end);
}

// "2d 3h 4m": days by the user's calendar, then hours and minutes; units that are zero are
// left out, and a zero interval reads "0m". Seconds are dropped.
QString abbreviatedInterval(const QDateTime& from, const QDateTime& to, const QTimeZone& zone) {
    if (to < from)
        return QLatin1Char('-') + abbreviatedInterval(to, from, zone);
    const QDateTime start = from.toTimeZone(zone);
    qint64 days = start.date().daysTo(to.toTimeZone(zone).date());
    while (days > 0 && start.addDays(days) > to)
        --days;
    const qint64 rest = start.addDays(days).secsTo(to);
    const qint64 hours = rest / 3600, minutes = (rest % 3600) / 60;
    QStringList parts;
    if (days > 0)
        parts << QStringLiteral("%1d").arg(days);
    if (hours > 0)
        parts << QStringLiteral("%1h").arg(hours);
    if (minutes > 0 || parts.isEmpty())
        parts << QStringLiteral("%1m").arg(minutes);
    return parts.join(QLatin1Char(' '));
}

QString describeDate(const std::optional<QDateTime>& date) {
    return date ? date->toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss +0000")) : QStringLiteral("nil");
}

} // namespace

QString AnyEvent::startTimeText(bool keepStartSuffix) const {
    if (isAllDay_)
        return localized(QStringLiteral("status_bar_event_start_time_all_day")).toUpper();
    if (!startDate_ || !endDate_)
        return {};
    if (startDate_->secsTo(*endDate_) >= 24 * 3600)
        return localized(QStringLiteral("status_bar_event_start_time_multi_day")).toUpper();
    const DateConverting& converter = *collaborators_.dateConverter;
    QString start = converter.eventHour(*startDate_);
    // Without the suffix the start loses its last three characters: " PM" in the 12-hour form.
    if (start.size() >= 4 && !keepStartSuffix)
        start.chop(3);
    return (start + (keepStartSuffix ? QStringLiteral(" - ") : QStringLiteral("-")) +
            converter.eventHour(*endDate_))
        .toUpper();
}

QString AnyEvent::statusBarTimeText() const {
    const auto reportEmpty = [this] {
        collaborators_.nonFatalErrorLogger->capture(NonFatalErrorCode::eventTimeInfoIsEmpty,
                                                    QStringLiteral("startDate: ") + describeDate(startDate_) +
                                                        QStringLiteral(" - endDate: ") +
                                                        describeDate(endDate_));
    };
    if (!startDate_ || !endDate_) {
        reportEmpty();
        return {};
    }
    const QDateTime now = this->now();
    // An event that ended is neither running nor coming: it never reads "in -…" (as after a
    // sleep, before the item and the card have moved on).
    if (hasEnded(now))
        return {};
    const QDateTime from = now.addSecs(-60);
    const QTimeZone zone = collaborators_.i18n->timeZone();
    const bool running = now >= *startDate_;
    const QString interval = abbreviatedInterval(from, running ? *endDate_ : *startDate_, zone);
    if (interval.isEmpty()) {
        reportEmpty();
        return {};
    }
    return localizedWithArgument(running ? QStringLiteral("status_bar_event_status_now")
                                         : QStringLiteral("status_bar_event_status_in_parentheses"),
                                 interval);
}

std::optional<QDateTime> AnyEvent::statusBarTimeTextChangesAt() const {
    if (!startDate_ || !endDate_)
        return std::nullopt;
    const QDateTime now = this->now();
    if (hasEnded(now))
        return std::nullopt;
    const bool running = now >= *startDate_;
    const QDateTime& counted = running ? *endDate_ : *startDate_;
    // The text counts whole minutes between `counted` and a minute ago.
    constexpr qint64 minuteMs = 60 * 1000;
    const qint64 ahead = now.msecsTo(counted);
    // `counted` lies ahead: the text reads a minute less just after each whole minute before it.
    QDateTime next = counted.addMSecs(-(ahead / minuteMs) * minuteMs + 1);
    // The start and the end switch it at their very moment.
    for (const QDateTime& edge : {*startDate_, *endDate_})
        if (edge > now && edge < next)
            next = edge;
    return next;
}

QString AnyEvent::statusBarTitle(qint64 length, bool showTitle) const {
    const QString time = statusBarTimeText();
    const qint64 room = length - characterCount(time);
    QString title = title_;
    if (characterCount(title) >= room)
        title = firstCharacters(title, std::max<qint64>(room - 4, 1)) + QStringLiteral("...");
    return showTitle ? title + QLatin1Char(' ') + time : time;
}

QString AnyEvent::meetingServiceIconName(bool wsVariant) const {
    const auto& link = meetingLink();
    const QString base = link && link->service ? meetingServiceIconBaseName(*link->service) : QString();
    if (base.isEmpty())
        return QStringLiteral("no_online_session");
    return base + (wsVariant ? QStringLiteral("_ws") : QStringLiteral("_color"));
}

} // namespace kavri
