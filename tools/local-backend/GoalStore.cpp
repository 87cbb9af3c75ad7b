/*
 * Holds the goals of all days in one JSON array, in the order they were added, with a lock around
 * each public operation. A separate flag records that the goals were set, whether by seeding, by a
 * fixture, by a whole list or by a first added goal; after that, seeding does nothing. Ids for new
 * goals come from a counter that nextId advances, and it takes no lock itself, so its callers must
 * hold the mutex.
 */
#include "local-backend/GoalStore.h"

#include "local-backend/CalendarDay.h"
#include "local-backend/ReviewStore.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <algorithm>

namespace kavri::backend {

namespace {

QJsonObject goal(const QString& id, const QDate& day, const QString& text) {
    return QJsonObject{{"id", id}, {"day", dayText(day)}, {"goal", text}, {"isCompleted", false}};
}

// "today", "+1d", "-2d" against `today`; an absolute "yyyy-MM-dd" is kept.
std::optional<QString> resolveDay(const QString& text, const QDate& today) {
    if (text == QLatin1String("today"))
        return dayText(today);
    // The sign is required and is part of the captured number: "-1d" on the first of a month gives
    // the last day of the month before, while "1d" is no day at all.
    static const QRegularExpression relative(QStringLiteral("^([+-]\\d+)d$"));
    if (const auto match = relative.match(text); match.hasMatch())
        return dayText(today.addDays(match.captured(1).toInt()));
    if (QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).isValid())
        return text;
    return std::nullopt;
}

} // namespace

QString GoalStore::nextId(const QJsonArray& held) {
    // Fixtures and tests give ids of their own, "goal-1" among them: the counter goes on past
    // every id a goal holds.
    const auto taken = [&held](const QString& id) {
        return std::any_of(held.begin(), held.end(),
                           [&id](const QJsonValue& g) { return g.toObject().value("id").toString() == id; });
    };
    // The counter moves on with each try, so several calls against the same unchanged array still
    // give different ids; seeding relies on this. With the counter at 0 and "goal-1" held, the
    // result is "goal-2".
    QString id;
    do
        id = QStringLiteral("goal-%1").arg(++counter_);
    while (taken(id));
    return id;
}

void GoalStore::seedIfEmpty(const QDate& today) {
    std::lock_guard lock(mutex_);
    // Tests the flag and not the array, so a list deliberately set to empty stays empty.
    if (set_)
        return;
    set_ = true;
    // Checked this morning, or a while ago when the day is still young.
    const QDateTime morning(today, QTime(9, 12, 30, 250));
    // At 14:00 this gives 9:12:30.250, at 8:00 it gives 7:50. At 0:05 ten minutes ago would be
    // yesterday, so the start of the day is used.
    const QDateTime checkedAt =
        std::max(today.startOfDay(), std::min(morning, QDateTime::currentDateTime().addSecs(-600)));
    QJsonObject done = goal(nextId(goals_), today, QStringLiteral("Answer the hiring e-mails"));
    done.insert("isCompleted", true);
    done.insert("completedAt", isoText(checkedAt.toUTC()));
    goals_ = QJsonArray{done, goal(nextId(goals_), today, QStringLiteral("Draft the quarterly plan")),
                        goal(nextId(goals_), today, QStringLiteral("Review the onboarding flow")),
                        goal(nextId(goals_), today.addDays(-1), QStringLiteral("Prepare the board slides")),
                        goal(nextId(goals_), today.addDays(-1), QStringLiteral("Call the accountant"))};
}

void GoalStore::setGoals(const QJsonArray& goals) {
    std::lock_guard lock(mutex_);
    goals_ = goals;
    set_ = true;
}

QJsonArray GoalStore::goals() const {
    std::lock_guard lock(mutex_);
    return goals_;
}

int GoalStore::countWithText(const QString& text) const {
    std::lock_guard lock(mutex_);
    return int(std::count_if(goals_.begin(), goals_.end(), [&text](const QJsonValue& g) {
        return g.toObject().value("goal").toString() == text;
    }));
}

// Days are compared as text, so a stored day must be written exactly as yyyy-MM-dd to be found. A
// day without goals gives an empty list.
QJsonArray GoalStore::goalsOf(const QString& day) const {
    std::lock_guard lock(mutex_);
    QJsonArray result;
    for (const auto& g : goals_)
        if (g.toObject().value("day").toString() == day)
            result.append(g);
    return result;
}

QJsonObject GoalStore::add(const QString& day, const QString& text) {
    std::lock_guard lock(mutex_);
    // Without this, a later seedIfEmpty would replace the added goal with the sample ones.
    set_ = true;
    QJsonObject created{{"id", nextId(goals_)}, {"day", day}, {"goal", text}, {"isCompleted", false}};
    goals_.append(created);
    return created;
}

std::optional<QJsonObject> GoalStore::update(const QString& id, const std::optional<QString>& text,
                                             const std::optional<bool>& isCompleted, const QDateTime& now) {
    std::lock_guard lock(mutex_);
    for (qsizetype i = 0; i < goals_.size(); ++i) {
        // This is a copy, so the changes reach the store only through the replace below.
        QJsonObject g = goals_.at(i).toObject();
        if (g.value("id").toString() != id)
            continue;
        if (text)
            g.insert("goal", *text);
        // A rename leaves "completedAt" alone. Checking a goal that is already checked stamps it
        // again with `now`, and unchecking removes the time, so no stale one remains.
        if (isCompleted) {
            g.insert("isCompleted", *isCompleted);
            if (*isCompleted)
                g.insert("completedAt", isoText(now));
            else
                g.remove("completedAt");
        }
        goals_.replace(i, g);
        return g;
    }
    return std::nullopt;
}

// A set moment is returned by completionTime() until it is changed; nullopt goes back to the
// current time.
void GoalStore::setCompletionTime(std::optional<QDateTime> moment) {
    std::lock_guard lock(mutex_);
    completionTime_ = std::move(moment);
}

QDateTime GoalStore::completionTime() const {
    std::lock_guard lock(mutex_);
    return completionTime_.value_or(QDateTime::currentDateTimeUtc());
}

std::optional<std::string> GoalStore::loadFixture(const QJsonObject& fixture, const QDateTime& anchor) {
    // A fixture without goals is no error and leaves the flag alone, so seeding can still follow.
    if (!fixture.contains("goals"))
        return std::nullopt;
    if (!fixture.value("goals").isArray())
        return "\"goals\" must be a list";
    QTimeZone zone = QTimeZone::systemTimeZone();
    if (fixture.contains("timeZone"))
        zone = QTimeZone(fixture.value("timeZone").toString().toUtf8());
    if (!zone.isValid())
        return "unknown timeZone";
    // The zone decides which day "today" is: an anchor at 23:30 UTC already falls on the next day
    // in a zone one hour ahead.
    const QDate today = anchor.toTimeZone(zone).date();
    QJsonArray goals;
    const QJsonArray source = fixture.value("goals").toArray();
    // Held from here to the end because nextId changes the counter. The goals are gathered in a
    // local list and assigned only after the last one passes, so an error leaves the stored goals
    // as they were.
    std::lock_guard lock(mutex_);
    for (qsizetype i = 0; i < source.size(); ++i) {
        QJsonObject g = source.at(i).toObject();
        const auto day = resolveDay(g.value("day").toString(QStringLiteral("today")), today);
        if (!day || !g.value("goal").isString())
            return "goal " + std::to_string(i) +
                   ": needs \"goal\" text and a day (\"today\", \"-1d\", yyyy-MM-dd)";
        g.insert("day", *day);
        // The new id is checked against the whole source, not just the goals read so far, so it
        // cannot take an id that a later entry brings.
        if (!g.contains("id"))
            g.insert("id", nextId(source));
        else if (std::any_of(goals.begin(), goals.end(), [&g](const QJsonValue& earlier) {
                     return earlier.toObject().value("id") == g.value("id");
                 }))
            return "goal " + std::to_string(i) + ": its id is another goal's";
        // A goal given as completed without a time gets the anchor.
        if (g.value("isCompleted").toBool() && !g.contains("completedAt"))
            g.insert("completedAt", isoText(anchor.toUTC()));
        goals.append(g);
    }
    goals_ = goals;
    set_ = true;
    return std::nullopt;
}

} // namespace kavri::backend
