#pragma once

// The daily or weekly review card that the popover lays over its content: title and close
// button, meeting and focus totals, the statistics link, today's goals and the reflection
// section. The popover builds it while ReflectionReminding::shouldShowSummary() holds.

#include "core/StoredRecords.h"
#include "core/contracts/SummaryVariation.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace kavri {

class Clock;
class DayFetchOutcomes;
class GoalsAggregating;
class ReflectionReminding;
class ReflectionSection;
class StyledButton;
class SummaryViewModel;

// Builds the row of one goal, which checks it off and edits it as the goals panel's rows do.
using GoalRowMaking = std::function<QWidget*(const GoalResponse& goal)>;

// Today's goals, open ones first, then the completed ones; at most 80 points before it scrolls.
// Goals stored for an earlier day are dropped before it shows.
class GoalListSummaryView final : public QWidget {
    Q_OBJECT
public:
    GoalListSummaryView(std::shared_ptr<GoalsAggregating> goals, GoalRowMaking makeRow,
                        QWidget* parent = nullptr);
    QLabel* title() const { return title_; }
    // The rows in display order.
    QList<QWidget*> rows() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void render(const std::vector<GoalResponse>& goals);

    std::shared_ptr<GoalsAggregating> goals_;
    GoalRowMaking makeRow_;
    std::optional<std::vector<GoalResponse>> shown_;
    QLabel* title_;
    QLabel* count_;
    QWidget* box_;
    QVBoxLayout* rows_;
    QScrollArea* scroll_;
    struct Subscription;
    std::shared_ptr<Subscription> subscription_;
};

class SummaryView final : public QWidget {
    Q_OBJECT
public:
    struct Dependencies {
        std::shared_ptr<SummaryViewModel> viewModel;
        std::shared_ptr<ReflectionReminding> reflectionReminder;
        // Nothing leaves the goal list out.
        std::shared_ptr<GoalsAggregating> goals;
        std::shared_ptr<const Clock> clock;
        QString supportAddress;
        // The goal rows; a plain line of text per goal when none is given.
        GoalRowMaking makeGoalRow;
        // How the day's fetches end: the card lies over the day list, so it says when the day
        // beneath it (and the status item's meeting) is the one kept from before a failed fetch.
        std::shared_ptr<const DayFetchOutcomes> dayFetches = nullptr;
    };
    // Fetches today's entry when built while reflecting, as every rebuild of the card does.
    SummaryView(SummaryVariation variation, Dependencies d, QWidget* parent = nullptr);
    ~SummaryView() override;

    // A card kept for the next opening of the menu: its totals, and today's entry while
    // reflecting, asked for again as a new card would; the views stay.
    Q_INVOKABLE void renew();

    QLabel* title() const { return title_; }
    QLabel* meetingValue() const { return meetingValue_; }
    QLabel* focusValue() const { return focusValue_; }
    StyledButton* closeButton() const { return close_; }
    QWidget* refreshFailedNote() const { return refreshFailedNote_; }
    StyledButton* statsButton() const { return stats_; }
    ReflectionSection* reflectionSection() const { return section_; }
    GoalListSummaryView* goalList() const { return goalList_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    SummaryVariation variation_;
    Dependencies d_;
    QLabel* title_;
    QLabel* meetingValue_;
    QLabel* focusValue_;
    StyledButton* close_;
    QWidget* refreshFailedNote_;
    StyledButton* stats_;
    ReflectionSection* section_;
    GoalListSummaryView* goalList_;
    struct Subscription;
    std::unique_ptr<Subscription> subscription_;
};

} // namespace kavri
