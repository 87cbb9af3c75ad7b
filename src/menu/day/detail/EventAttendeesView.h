#pragma once

#include "calendar/Participant.h"

#include <QWidget>

#include <optional>
#include <vector>

class QListView;

namespace kavri {

class AttendeeListModel;
class StyledButton;

// The attendees of an event, one framed row each with the reply's icon, the name and the
// organizer mark; cut to three rows with a toggle from four attendees on. The rows are drawn
// from a model as they come into sight, so thousands of them open at once.
class EventAttendeesView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int shownRows = 3;
    static constexpr int rowHeight = 32;
    static constexpr int rowSpacing = 6;

    EventAttendeesView(std::vector<Participant> eventParticipants, std::optional<QString> eventOrganizerName,
                       QWidget* parent = nullptr);
    ~EventAttendeesView() override;

    bool expanded() const { return expanded_; }
    void toggleExpanded();
    // The names of the rows that show, in order.
    QStringList shownNames() const;
    StyledButton* toggle() const { return toggle_; }
    QListView* rows() const { return rows_; }

    static QString statusImageName(const std::optional<ParticipantStatus>& status);

private:
    void render();

    std::size_t participantCount_;
    bool expanded_ = false;
    AttendeeListModel* model_;
    QListView* rows_;
    StyledButton* toggle_ = nullptr;
};

} // namespace kavri
