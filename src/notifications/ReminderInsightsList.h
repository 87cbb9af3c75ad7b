#pragma once

// The insight rows of a reminded event, with accept and decline on an invitation the user has
// not answered yet.

#include "calendar/events/EventUpdate.h"

#include <QWidget>

#include <functional>
#include <vector>

namespace kavri {

class StyledButton;

class ReminderInsightsList final : public QWidget {
    Q_OBJECT
public:
    ReminderInsightsList(std::function<void()> accept, std::function<void()> decline,
                         QWidget* parent = nullptr);

    void setUpdates(const std::vector<EventUpdate>& updates);
    // Present only while an unanswered invitation is listed.
    StyledButton* acceptButton() const { return accept_; }
    StyledButton* declineButton() const { return decline_; }

private:
    std::function<void()> acceptAction_;
    std::function<void()> declineAction_;
    StyledButton* accept_ = nullptr;
    StyledButton* decline_ = nullptr;
};

} // namespace kavri
