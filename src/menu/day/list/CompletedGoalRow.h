#pragma once

#include "core/Constants.h"
#include "core/DateConverting.h"
#include "core/StoredRecords.h"
#include "platform/Container.h"

#include <QWidget>

#include <memory>
#include <optional>

namespace kavri {

class CompletedGoalViewModel;
class StyledButton;

// A goal completed today among the day's events, faded: the done text with the time of
// completion, a dot, the goal's text and a live check box that sends the goal back as open.
// The time column is drawn in the day view's time format; the day view builds its rows again
// when that changes.
class CompletedGoalRow final : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal opacity = 0.3;

    CompletedGoalRow(int cellHeight, GoalResponse goal, TimeFormat timeFormat,
                     std::shared_ptr<CompletedGoalViewModel> viewModel,
                     std::shared_ptr<const DateConverting> dateConverter, QWidget* parent = nullptr);
    // The models from the container.
    CompletedGoalRow(Container& container, int cellHeight, GoalResponse goal, TimeFormat timeFormat,
                     QWidget* parent = nullptr);

    const GoalResponse& goal() const { return goal_; }
    TimeFormat timeFormat() const { return timeFormat_; }
    // The time column: "Done" alone without a readable completion time.
    QString doneText() const;
    static int timeColumnWidth(TimeFormat format) { return format == TimeFormat::military ? 82 : 95; }
    QRect timeColumnRect() const;
    StyledButton* checkBox() const { return checkBox_; }

    void toggleCompletion();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeCheckBox();

    int cellHeight_;
    GoalResponse goal_;
    std::shared_ptr<CompletedGoalViewModel> viewModel_;
    std::shared_ptr<const DateConverting> dateConverter_;
    TimeFormat timeFormat_;
    StyledButton* checkBox_;
};

} // namespace kavri
