#pragma once

#include "notifications/EventUpdatesViewModel.h"

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QVBoxLayout;

namespace kavri {

class StyledButton;

// The insights block: a title with their number (not in the reminder), then at most three
// insights until "view more" shows all; in the reminder, the missing-reply insight carries
// accept and decline buttons.
class EventUpdatesView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int shownRows = 3;

    EventUpdatesView(std::shared_ptr<EventUpdatesViewModel> viewModel, bool isReminder,
                     std::function<void()> acceptCTA = nullptr, std::function<void()> declineCTA = nullptr,
                     QWidget* parent = nullptr);

    bool expanded() const { return expanded_; }
    void toggleExpanded();
    // The texts of the insights that show, in order.
    QStringList shownTexts() const;
    StyledButton* viewMore() const { return viewMore_; }
    QLabel* title() const { return title_; }
    // Present only while the reminder lists an unanswered invitation.
    StyledButton* acceptButton() const;
    StyledButton* declineButton() const;

Q_SIGNALS:
    // The rows were laid out again: their number, the expansion or the insights changed.
    void rendered();

private:
    void render();

    std::shared_ptr<EventUpdatesViewModel> viewModel_;
    bool isReminder_;
    std::function<void()> acceptCTA_;
    std::function<void()> declineCTA_;
    bool expanded_ = false;
    QLabel* title_ = nullptr;
    QVBoxLayout* rows_;
    StyledButton* viewMore_;
};

} // namespace kavri
