/*
 * Describes the goal requests and declares the client that sends them: a Config holds the case,
 * body and goal id of one request, and the service works from an HTTP client, a date converter and
 * a clock. The service keeps no goals itself, only those shared collaborators, so the list of the
 * day is its caller's to hold.
 */
#pragma once

#include "api/ConfigRequestConvertible.h"
#include "api/HTTPServicing.h"
#include "core/DateConverting.h"
#include "focus/GoalSettingServicing.h"
#include "platform/Clock.h"

#include <memory>

namespace kavri {

class GoalSettingService final : public GoalSettingServicing {
public:
    class Config final : public ConfigRequestConvertible {
    public:
        // Three cases serve four service methods: a new text and a new completion both fit
        // GoalCompletionRequest, which carries one or the other.
        enum class Case { setGoal, fetchGoal, updateGoal };

        static Config setGoal(const GoalRequest& request);
        static Config fetchGoal(const QString& day);
        static Config updateGoal(const GoalCompletionRequest& request);

        Case kind() const { return case_; }
        std::optional<QString> path() const override;
        HTTPMethod method() const override;
        Repetition repetition() const override;
        QJsonObject parameters() const override { return parameters_; }

    private:
        // Private, so new configs are built through the three factories; one built without an id
        // has an empty goalId_.
        Config(Case c, QJsonObject parameters, QString goalId = {})
            : case_(c)
            , parameters_(std::move(parameters))
            , goalId_(std::move(goalId)) {}

        Case case_;
        QJsonObject parameters_;
        QString goalId_;
    };

    GoalSettingService(std::shared_ptr<HTTPServicing> httpService,
                       std::shared_ptr<DateConverting> dateConverter, std::shared_ptr<Clock> clock);

    Publisher<GoalResponse, NetworkingError> setGoal(const QString& goal) override;
    Publisher<std::vector<GoalResponse>, NetworkingError> fetchGoals() override;
    Publisher<GoalResponse, NetworkingError> updateGoal(const QString& goalId, const QString& goal) override;
    Publisher<GoalResponse, NetworkingError> completeGoal(const QString& goalId, bool isCompleted) override;

private:
    QString today() const;

    std::shared_ptr<HTTPServicing> httpService_;
    std::shared_ptr<DateConverting> dateConverter_;
    std::shared_ptr<Clock> clock_;
};

} // namespace kavri
