#pragma once

#include "core/Constants.h"
#include "core/DateConverting.h"
#include "core/StoredRecords.h"

#include <QDateTime>
#include <QWidget>

#include <memory>
#include <optional>

namespace kavri {

// Stand-in row of a goal completed today, until the goal panels bring theirs: the completion
// time, a check mark and the goal's text.
class CompletedGoalRow final : public QWidget {
    Q_OBJECT
public:
    CompletedGoalRow(int cellHeight, GoalResponse goal, std::optional<QDateTime> completedAt,
                     TimeFormat timeFormat, std::shared_ptr<const DateConverting> dateConverter,
                     QWidget* parent = nullptr);
    const GoalResponse& goal() const { return goal_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int cellHeight_;
    GoalResponse goal_;
    QString timeText_;
    TimeFormat timeFormat_;
};

} // namespace kavri
