#pragma once

#include "calendar/MeetingLinkRouting.h"
#include "design/drawing/DrawingBlocks.h"
#include "menu/day/detail/EventDetailViewModel.h"
#include "menu/shell/MenuRouting.h"
#include "platform/Clock.h"
#include "platform/Container.h"

#include <QWidget>

#include <chrono>
#include <memory>

class QScrollArea;
class QVBoxLayout;

namespace kavri {

class EventAttendeesView;
class EventNotesLocationView;
class EventUpdatesView;
class StyledButton;
class TextLine;

// One event in full beside its row: header with the calendar's colour, title and join; the
// attendees, insights, location and notes scrolling within 500; the user's reply with accept
// and decline while the invitation waits for an answer. 300 wide.
class EventDetailView final : public ColorBox {
    Q_OBJECT
public:
    static constexpr int cardWidth = 300;
    static constexpr int maximumMiddleHeight = 500;
    static constexpr std::chrono::milliseconds closeAfterJoinDelay{1000};

    EventDetailView(Container& container, AnyEventPtr event, QWidget* parent = nullptr);

    // The shown event; Qt's event handler stays reachable beside it.
    using ColorBox::event;
    const AnyEventPtr& event() const { return event_; }
    // The summary line above the attendees.
    QString attendeesSummary() const;
    // Whether the invitation still waits for the user's answer (the reply buttons show).
    bool awaitsReply() const;
    std::optional<Participant> ownParticipant() const { return event_->currentUserParticipant(); }

    StyledButton* joinButton() const { return joinButton_; }
    StyledButton* acceptButton() const { return acceptButton_; }
    StyledButton* declineButton() const { return declineButton_; }
    EventAttendeesView* attendees() const { return attendees_; }
    EventUpdatesView* insights() const { return insights_; }
    EventNotesLocationView* notes() const { return notes_; }

    void join();

private:
    QWidget* makeHeader();
    QWidget* makeMiddle();
    QWidget* makeStatus();
    void storeContentSize(const QSize& size);
    void fitHeight();

    Container& container_;
    AnyEventPtr event_;
    std::shared_ptr<MeetingLinkRouting> meetingLinkRouter_;
    std::shared_ptr<MenuRouting> router_;
    std::shared_ptr<Clock> clock_;
    std::shared_ptr<EventDetailViewModel> viewModel_;
    int totalHeight_ = 0;
    QScrollArea* scroll_ = nullptr;
    StyledButton* joinButton_ = nullptr;
    StyledButton* acceptButton_ = nullptr;
    StyledButton* declineButton_ = nullptr;
    EventAttendeesView* attendees_ = nullptr;
    EventUpdatesView* insights_ = nullptr;
    EventNotesLocationView* notes_ = nullptr;
};

} // namespace kavri
