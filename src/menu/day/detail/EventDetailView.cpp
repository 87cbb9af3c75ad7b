/*
 * Builds the card for one event from sections chosen by what the event holds, and keeps the card's
 * height in step with its content. The constructor stacks header, scrolling middle and reply row,
 * leaving out the last two when they have nothing to show. The size of the middle's content comes
 * back through storeContentSize, which caps it and lets fitHeight resize scroll area and card.
 * Joining goes to the meeting link router, while accepting and declining go to the view model.
 */
#include "menu/day/detail/EventDetailView.h"

#include "core/Analytics.h"
#include "core/Localization.h"
#include "core/PreferenceKeys.h"
#include "design/bridges/HTMLText.h"
#include "design/buttons/PrimaryButtonStyle.h"
#include "design/buttons/SecondaryButtonStyle.h"
#include "design/buttons/StyledButton.h"
#include "design/buttons/TertiaryButtonStyle.h"
#include "design/controls/ScrollBarStyle.h"
#include "design/controls/ViewExtensions.h"
#include "design/drawing/DrawingBlocks.h"
#include "menu/day/detail/EventAttendeesView.h"
#include "menu/day/detail/EventNotesLocationView.h"
#include "menu/shell/MenuServices.h"
#include "notifications/EventUpdatesView.h"
#include "platform/Preferences.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include <map>

namespace kavri {

namespace {

constexpr int headerHeight = 45;
constexpr int statusHeight = 48;
// Used for the margins around the notes and again for the width the notes are given; the two must
// agree.
constexpr int notesInset = 16;

// Delayed closes outlive the card that scheduled them (it goes with the menu).
std::map<quint64, AnyCancellable>& pendingCloses() {
    // Created at the first use and kept until the program ends, so the handles in it do not depend
    // on any card.
    static std::map<quint64, AnyCancellable> pending;
    return pending;
}

// The join button: the meeting service's coloured image as it is, then the label in the
// style's colour.
class JoinButton final : public StyledButton {
public:
    static constexpr int imageSide = 16;
    static constexpr int imageSpacing = 6;

    JoinButton(const QString& text, std::shared_ptr<const ButtonStyle> style, const QString& imageName)
        : StyledButton(text, std::move(style))
        , image_(new ImageView(imageName, QSize(imageSide, imageSide), std::nullopt, this)) {
        // The image is a child of the button, which deletes it.
        image_->setObjectName(QStringLiteral("joinImage"));
        // Keeps 16 + 6 = 22 free at the left, the space that resizeEvent places the image in.
        setContentsMargins(imageSide + imageSpacing, 0, 0, 0);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        StyledButton::resizeEvent(event);
        // Read after the base class has handled the resize, so the image follows the label's new
        // place. A label at left 30 and top 10 with height 20 puts the image at 8, 12.
        const QRect label = labelRect();
        image_->move(label.left() - imageSide - imageSpacing, label.top() + (label.height() - imageSide) / 2);
    }

private:
    ImageView* image_;
};

// The holder takes ownership of the content through its layout but has no parent yet; the caller
// must add it to a layout.
QWidget* padded(QWidget* content, int horizontal, int vertical) {
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(horizontal, vertical, horizontal, vertical);
    layout->setSpacing(4);
    layout->addWidget(content);
    return holder;
}

} // namespace

// The event must not be null, as it is read here and in the section builders without a check. The
// container is kept by reference, and makeMiddle resolves from it during construction.
EventDetailView::EventDetailView(Container& container, AnyEventPtr event, QWidget* parent)
    : ColorBox(NamedColor::backgroundSecondary, std::nullopt, 0, parent)
    , container_(container)
    , event_(std::move(event))
    , meetingLinkRouter_(container.resolve<MeetingLinkRouting>())
    , router_(container.resolve<MenuRouting>())
    , clock_(container.resolve<Clock>())
    , viewModel_(container.resolve<EventDetailViewModel>()) {
    setObjectName(QStringLiteral("eventDetail"));
    setFixedWidth(cardWidth);
    setAutoFillBackground(false);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeHeader());
    // When none of these is present scroll_ stays null and totalHeight_ stays 0, which fitHeight
    // allows for.
    if (event_->hasAttendees() || event_->location() || event_->hasNotes() || !event_->updates().empty()) {
        column->addWidget(new Divider(NamedColor::strokePrimary));
        column->addWidget(makeMiddle());
    }
    // Both the participant and the status are optional. makeStatus dereferences them unchecked, so
    // it may be called only behind this test.
    if (ownParticipant() && ownParticipant()->participantStatus) {
        column->addWidget(new Divider(NamedColor::strokePrimary));
        column->addWidget(makeStatus());
    }
    column->addStretch(1);
    // Comes last because it needs to know whether makeMiddle has created the scroll area.
    fitHeight();
}

QWidget* EventDetailView::makeHeader() {
    auto* header = new QWidget;
    header->setFixedHeight(headerHeight);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 5, 0);
    row->setSpacing(0);
    auto* stripe = new ColorBox(std::nullopt);
    stripe->setFixedFill(event_->calendarColor());
    stripe->setFixedWidth(5);
    row->addWidget(stripe);
    auto* title = new TextLine(displayedLine(event_->title()), Typography::body(), NamedColor::textPrimary);
    title->setObjectName(QStringLiteral("detailTitle"));
    title->setMaximumLines(2);
    // The title's own width is ignored, so a long title takes what the stripe and join button
    // leave and wraps within two lines instead of pressing on the fixed card width.
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addSpacing(11);
    row->addWidget(title, 1);
    // Without a link there is no button and joinButton_ stays null.
    if (const auto& link = event_->meetingLink()) {
        Q_UNUSED(link);
        joinButton_ = new JoinButton(
            localized(QStringLiteral("menu_join_meeting")),
            std::make_shared<TertiaryButtonStyle>(ButtonStyleFont::major, NamedColor::brandPrimaryPurple,
                                                  false, true, QMargins(10, 10, 10, 10)),
            event_->meetingServiceIconName(false));
        joinButton_->setObjectName(QStringLiteral("detailJoinButton"));
        joinButton_->setCursor(Qt::PointingHandCursor);
        connect(joinButton_, &QAbstractButton::clicked, this, &EventDetailView::join);
        row->addWidget(joinButton_);
    }
    return header;
}

QString EventDetailView::attendeesSummary() const {
    const auto sorted = event_->sortedParticipants();
    QString line =
        localized(QStringLiteral("event_detail_attendees_title")) + QStringLiteral(" %1").arg(sorted.size());
    const qint64 accepted = event_->acceptedParticipantsCount();
    const qint64 tentative = event_->tentativeParticipantsCount();
    // With nobody accepted or tentative the line ends after the total, so no empty brackets
    // appear.
    if (accepted < 1 && tentative < 1)
        return line;
    line += QStringLiteral(" (");
    if (accepted >= 1)
        line += QStringLiteral("%1 %2").arg(accepted).arg(
            localized(QStringLiteral("status_bar_submenu_status_accepted_simplified")).toUpper());
    // The comma is added only between two counts. Five participants with 2 accepted and 1
    // tentative end in "5 (2 …, 1 …)", with 2 accepted alone in "5 (2 …)"; the words are the
    // localized ones in capitals.
    if (accepted >= 1 && tentative >= 1)
        line += QStringLiteral(", ");
    if (tentative >= 1)
        line += QStringLiteral("%1 %2").arg(tentative).arg(
            localized(QStringLiteral("status_bar_submenu_status_tentative_simplified")).toUpper());
    return line + QStringLiteral(")");
}

QWidget* EventDetailView::makeMiddle() {
    scroll_ = new QScrollArea;
    scroll_->setFrameShape(QFrame::NoFrame);
    // No Tab stop of its own: the controls in it are.
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll_->setWidgetResizable(true);
    scroll_->viewport()->setAutoFillBackground(false);
    styleScrollBars(scroll_);
    auto* content = new QWidget;
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    // Ties the content's minimum and maximum size to what its layout asks for, so the size
    // reported below is that of the sections and not of the space around them.
    stack->setSizeConstraint(QLayout::SetMinAndMaxSize);
    if (event_->hasAttendees()) {
        auto* block = new QWidget;
        auto* layout = new QVBoxLayout(block);
        layout->setContentsMargins(16, 8, 16, 8);
        layout->setSpacing(4);
        auto* summary =
            new TextLine(attendeesSummary(), Typography::captionEmphasized(), NamedColor::textPrimary);
        summary->setObjectName(QStringLiteral("attendeesSummary"));
        // A wide summary line must not widen the content, since the horizontal scroll bar is off.
        summary->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        layout->addWidget(summary);
        const auto& organizer = event_->organizer();
        // The organizer is passed by name only; the list finds the matching rows by comparing
        // names.
        attendees_ = new EventAttendeesView(
            event_->sortedParticipants(), organizer ? std::optional<QString>(organizer->name) : std::nullopt);
        layout->addWidget(attendees_);
        stack->addWidget(block);
    }
    if (!event_->updates().empty()) {
        stack->addWidget(new Divider(NamedColor::strokePrimary));
        auto model = std::make_shared<EventUpdatesViewModel>(event_, container_.resolve<EventsAggregating>());
        insights_ = new EventUpdatesView(std::move(model), false);
        stack->addWidget(padded(insights_, 16, 8));
    }
    const auto notes = event_->notes();
    // Either one is enough for the block; the notes view receives both and has to cope with one
    // missing.
    if (event_->location() || notes) {
        auto* block = new ColorBox(NamedColor::backgroundSecondary);
        auto* layout = new QVBoxLayout(block);
        layout->setContentsMargins(0, 0, 0, 8);
        layout->setSpacing(8);
        layout->addWidget(new Divider(NamedColor::strokePrimary));
        // The available width is 300 - 2 * 16 = 268, matching the margins of the inset below.
        notes_ =
            new EventNotesLocationView(event_->location(), notes, resolveIfRegistered<UrlOpening>(container_),
                                       cardWidth - 2 * notesInset);
        auto* inset = new QWidget;
        auto* insetLayout = new QVBoxLayout(inset);
        insetLayout->setContentsMargins(notesInset, 0, notesInset, 0);
        insetLayout->addWidget(notes_);
        layout->addWidget(inset);
        stack->addWidget(block);
    }
    scroll_->setWidget(content);
    // setWidget turns on filling with Qt's palette, a fixed light grey: the card's own colour
    // must show through in both schemes.
    content->setAutoFillBackground(false);
    // Opening the attendee list changes the content's height, and this report is how the scroll
    // area and the card learn of it.
    view::readSize(content, [this](QSizeF size) { storeContentSize(size.toSize()); });
    return scroll_;
}

QWidget* EventDetailView::makeStatus() {
    // Requires that the current user is a participant with a status, as the constructor has
    // checked.
    const ParticipantStatus status = *ownParticipant()->participantStatus;
    auto* holder = new QWidget;
    holder->setFixedHeight(statusHeight);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(16, 0, 8, 0);
    row->setSpacing(0);
    auto* label =
        new TextLine(localized(QStringLiteral("menu_daily_view_event_organizer_status")) + QLatin1Char(' '),
                     Typography::caption(), NamedColor::textPrimary);
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(label);
    row->addSpacing(4);
    row->addWidget(new ImageView(EventAttendeesView::statusImageName(status), QSize(12, 12)));
    row->addSpacing(5);
    auto* statusText = new TextLine(simplifiedTitle(status), Typography::caption(), NamedColor::textPrimary);
    statusText->setObjectName(QStringLiteral("ownStatus"));
    statusText->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(statusText);
    row->addStretch(1);
    // The status text shows in either case; the buttons are added only for an invitation without
    // an answer, and their pointers stay null otherwise.
    if (awaitsReply()) {
        const QMargins padding(8, 12, 8, 12);
        acceptButton_ =
            new StyledButton(localized(QStringLiteral("event_detail_accept_event_cta")),
                             std::make_shared<PrimaryButtonStyle>(ButtonStyleFont::minor, false, padding));
        acceptButton_->setObjectName(QStringLiteral("acceptButton"));
        declineButton_ =
            new StyledButton(localized(QStringLiteral("event_detail_decline_event_cta")),
                             std::make_shared<SecondaryButtonStyle>(
                                 ButtonStyleFont::minor, NamedColor::brandPrimaryPurple, false, padding));
        declineButton_->setObjectName(QStringLiteral("declineButton"));
        // The click handlers hold their own shared references to the model and the event, so they
        // use nothing of the card itself.
        const auto model = viewModel_;
        const auto event = event_;
        connect(acceptButton_, &QAbstractButton::clicked, this, [model, event] { model->accept(event); });
        connect(declineButton_, &QAbstractButton::clicked, this, [model, event] { model->decline(event); });
        row->addWidget(acceptButton_);
        row->addSpacing(6);
        row->addWidget(declineButton_);
        row->addStretch(1);
    }
    return holder;
}

bool EventDetailView::awaitsReply() const {
    const auto& updates = event_->updates();
    // Judged by the event's list of updates, not by the participant's status; an empty list means
    // no answer is awaited.
    return std::any_of(updates.begin(), updates.end(), [](const EventUpdate& u) {
        return u.type.kind == EventChangeType::Kind::eventNotRespondedYet;
    });
}

void EventDetailView::storeContentSize(const QSize& size) {
    // Compared after capping: content growing from 730 to 800 is 500 both times and changes
    // nothing. Returning early also ends the round in which a new card height leads to another
    // report of the same size.
    const int height = qMin(size.height(), maximumMiddleHeight);
    if (height == totalHeight_)
        return;
    totalHeight_ = height;
    fitHeight();
}

void EventDetailView::fitHeight() {
    if (scroll_)
        scroll_->setFixedHeight(totalHeight_);
    const bool hasStatus = ownParticipant() && ownParticipant()->participantStatus;
    // Content of 200 makes the card 293 high with the reply row and 248 without; at the cap of 500
    // it is 593 or 548.
    setFixedHeight(qMin(maximumMiddleHeight, totalHeight_) + (hasStatus ? 93 : 48));
}

void EventDetailView::join() {
    logAnalyticsEvent(QStringLiteral("joinClickedEventDetail"));
    static quint64 nextClose = 0;
    // The counter is shared by all cards, so closes scheduled by different cards never replace
    // each other in the map.
    const quint64 id = nextClose++;
    const auto router = router_;
    const auto clock = clock_;
    // The close is scheduled even when the event has no link. Router and clock are captured by
    // value because the callback may run after this card is gone.
    pendingCloses()[id] = clock_->after(closeAfterJoinDelay, [router, clock, id] {
        router->closeMenu();
        // Erasing the entry destroys the handle of the very callback that is running, so it is
        // posted to happen after the callback has returned.
        clock->post([id] { pendingCloses().erase(id); });
    });
    Preferences::set(PreferenceKeys::focusBelatedTourUserInteracted, true);
    const auto& link = event_->meetingLink();
    if (link) {
        meetingLinkRouter_->openMeetingURL(link->service, link->url);
        meetingLinkRouter_->silenceUntilMeetingEnds(event_);
    }
}

} // namespace kavri
