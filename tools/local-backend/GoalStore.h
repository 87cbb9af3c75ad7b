#pragma once

// The user's daily goals, in memory. Every member locks: handlers on the server's threads and
// the test thread may call them at once.

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

#include <mutex>
#include <optional>
#include <string>

namespace kavri::backend {

class GoalStore {
public:
    // A few goals for `today` (one completed) and others for the day before, unless goals
    // were set or loaded before.
    void seedIfEmpty(const QDate& today);
    // Replaces every goal; objects with "id", "day", "goal" and optional "isCompleted", "completedAt".
    void setGoals(const QJsonArray& goals);
    QJsonArray goals() const;
    // How many goals of any day read `text`.
    int countWithText(const QString& text) const;
    // The goals of one day ("yyyy-MM-dd"), in the order they were created.
    QJsonArray goalsOf(const QString& day) const;
    // A new goal with a server id that no goal held has.
    QJsonObject add(const QString& day, const QString& goal);
    // Renames or (un)checks a goal; a check stamps "completedAt", an un-check clears it.
    // Nothing for an unknown id.
    std::optional<QJsonObject> update(const QString& id, const std::optional<QString>& goal,
                                      const std::optional<bool>& isCompleted, const QDateTime& now);
    // The moment a check stamps as "completedAt"; none (the default) stamps the current time.
    void setCompletionTime(std::optional<QDateTime> moment);
    QDateTime completionTime() const;
    // The fixture's optional "goals" list, with days written "today", "-1d", "+2d" (in the
    // fixture's "timeZone", else the local one) or "yyyy-MM-dd". A goal without an "id" gets one
    // no other goal has; two goals with one id are refused. No list leaves the goals alone.
    std::optional<std::string> loadFixture(const QJsonObject& fixture, const QDateTime& anchor);

private:
    // A "goal-<n>" id that no goal of `held` has.
    QString nextId(const QJsonArray& held);

    mutable std::mutex mutex_;
    QJsonArray goals_;
    bool set_ = false;
    std::optional<QDateTime> completionTime_;
    int counter_ = 0;
};

} // namespace kavri::backend
