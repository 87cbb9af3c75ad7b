/*
 * Stands in for the goals back-end: add, update and check-off calls queue up in one list, and the
 * test settles them oldest first through a single cursor. Answering a request runs only its
 * closure; the published goals and the in-progress flag keep their values until the test sends to
 * those subjects itself.
 */
#pragma once

#include "focus/GoalsAggregating.h"

#include <QStringList>

namespace kavri::test {

// Holds every request's closures until the test answers it.
class ScriptedGoals final : public GoalsAggregating {
public:
    struct Request {
        QString kind, id, text;
        std::function<void()> success, failure;
    };
    const CurrentValueSubject<std::vector<GoalResponse>>& goalsPipeline() const override { return goals; }
    const CurrentValueSubject<bool>& requestInProgressSubject() const override { return inProgress; }
    void resetGoalsIfDayChanged() override {}
    // Runs the continuation before returning, so a caller finds today already fetched; the empty
    // handle has nothing left to cancel.
    AnyCancellable whenTodayFetched(std::function<void()> then) override {
        then();
        return {};
    }
    void addGoal(const QString& goal, std::function<void()> success, std::function<void()> failure) override {
        requests.push_back({"add", {}, goal, std::move(success), std::move(failure)});
    }
    void updateGoal(const QString& id, const QString& goal, std::function<void()> success,
                    std::function<void()> failure) override {
        requests.push_back({"update", id, goal, std::move(success), std::move(failure)});
    }
    void checkOffGoal(const QString& id, std::function<void()> success,
                      std::function<void()> failure) override {
        requests.push_back({"check", id, {}, std::move(success), std::move(failure)});
    }
    // With no request outstanding, at() throws std::out_of_range instead of answering one twice.
    void answer(bool ok) {
        auto& r = requests.at(answered++);
        ok ? r.success() : r.failure();
    }
    QStringList texts() const {
        QStringList t;
        for (const auto& r : requests)
            t << r.text;
        return t;
    }

    std::vector<Request> requests;
    // Index of the next request to answer; equal to requests.size() when none is outstanding.
    size_t answered = 0;
    CurrentValueSubject<std::vector<GoalResponse>> goals{{}};
    CurrentValueSubject<bool> inProgress{false};
};

} // namespace kavri::test
