#pragma once

// The meeting reminder's content: the icon and title, the event's insights, and the Join and
// (unless the reminder comes at the start) Auto-join buttons. It only runs the closures, and shows
// each later wording of the title it is handed.

#include "calendar/contracts/ToastDispatching.h"
#include "calendar/events/AnyEvent.h"
#include "notifications/ToastParts.h"

#include <functional>

class QLabel;

namespace kavri {

class StyledButton;

class MeetingReminderView final : public ToastCard {
    Q_OBJECT
public:
    static constexpr int toastWidth = 360;

    MeetingReminderView(const AnyEventPtr& event, const QString& title, bool scheduleOnStart,
                        const MeetingReminderActions& actions, QWidget* insights, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return title_; }
    StyledButton* joinButton() const { return join_; }
    // Null when the reminder comes at the start.
    StyledButton* autoJoinButton() const { return autoJoin_; }
    QWidget* insights() const { return insights_; }

private:
    QLabel* title_;
    StyledButton* join_;
    StyledButton* autoJoin_ = nullptr;
    QWidget* insights_;
    AnyCancellable titleUpdates_;
};

} // namespace kavri
