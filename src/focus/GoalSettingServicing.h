#pragma once

#include "api/NetworkingError.h"
#include "core/StoredRecords.h"
#include "platform/Reactive.h"

#include <QJsonValue>
#include <QString>

#include <optional>
#include <vector>

namespace kavri {

// Body of a goal's creation.
struct GoalRequest {
    QString day;
    std::optional<QString> goal;
    bool operator==(const GoalRequest&) const = default;
};
QJsonValue toJson(const GoalRequest& value);
bool fromJson(const QJsonValue& json, GoalRequest& out);

// Body of a change to a goal: either a new text or a new completion, never both.
struct GoalCompletionRequest {
    QString goalId;
    std::optional<bool> isCompleted;
    std::optional<QString> goal;
    bool operator==(const GoalCompletionRequest&) const = default;
};
QJsonValue toJson(const GoalCompletionRequest& value);
bool fromJson(const QJsonValue& json, GoalCompletionRequest& out);

// The back-end's daily goals, always for today in the user's zone (read at each call); every
// answer arrives on the main thread.
class GoalSettingServicing {
public:
    virtual ~GoalSettingServicing() = default;
    virtual Publisher<GoalResponse, NetworkingError> setGoal(const QString& goal) = 0;
    virtual Publisher<std::vector<GoalResponse>, NetworkingError> fetchGoals() = 0;
    virtual Publisher<GoalResponse, NetworkingError> updateGoal(const QString& goalId,
                                                                const QString& goal) = 0;
    virtual Publisher<GoalResponse, NetworkingError> completeGoal(const QString& goalId,
                                                                  bool isCompleted) = 0;
};

} // namespace kavri
