#pragma once

// The daily or weekly review card that the popover lays over its content: title and close
// button, meeting and focus totals, the statistics link, today's goals and the reflection
// section. The popover builds it while ReflectionReminding::shouldShowSummary() holds.

#include "review/SummaryVariation.h"

#include <QWidget>

#include <memory>

class QLabel;
class QVBoxLayout;

namespace kavri {

class Clock;
class GoalsAggregating;
class ReflectionReminding;
class ReflectionSection;
class StyledButton;
class SummaryViewModel;

// Today's goals, open ones first, then the completed ones; at most 80 points before it scrolls.
class GoalListSummaryView final : public QWidget {
    Q_OBJECT
public:
    explicit GoalListSummaryView(std::shared_ptr<GoalsAggregating> goals, QWidget* parent = nullptr);
    QLabel* title() const { return title_; }
    QStringList goalTexts() const;

private:
    std::shared_ptr<GoalsAggregating> goals_;
    QLabel* title_;
    QLabel* count_;
    QWidget* box_;
    QVBoxLayout* rows_;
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
    };
    // Fetches today's entry when built while reflecting, as every rebuild of the card does.
    SummaryView(SummaryVariation variation, Dependencies d, QWidget* parent = nullptr);
    ~SummaryView() override;

    QLabel* title() const { return title_; }
    QLabel* meetingValue() const { return meetingValue_; }
    QLabel* focusValue() const { return focusValue_; }
    StyledButton* closeButton() const { return close_; }
    StyledButton* statsButton() const { return stats_; }
    ReflectionSection* reflectionSection() const { return section_; }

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
    StyledButton* stats_;
    ReflectionSection* section_;
    struct Subscription;
    std::unique_ptr<Subscription> subscription_;
};

} // namespace kavri
