#pragma once

#include "calendar/Participant.h"

#include <QWidget>

#include <optional>
#include <vector>

class QVBoxLayout;

namespace kavri {

class StyledButton;

// The attendees of an event, one framed row each with the reply's icon, the name and the
// organizer mark; cut to three rows with a toggle from four attendees on.
class EventAttendeesView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int shownRows = 3;

    EventAttendeesView(std::vector<Participant> eventParticipants, std::optional<QString> eventOrganizerName,
                       QWidget* parent = nullptr);

    bool expanded() const { return expanded_; }
    void toggleExpanded();
    // The names of the rows that show, in order.
    QStringList shownNames() const;
    StyledButton* toggle() const { return toggle_; }

    static QString statusImageName(const std::optional<ParticipantStatus>& status);

private:
    void render();

    std::vector<Participant> participants_;
    std::optional<QString> organizerName_;
    bool expanded_ = false;
    QVBoxLayout* rows_;
    StyledButton* toggle_ = nullptr;
};

} // namespace kavri
