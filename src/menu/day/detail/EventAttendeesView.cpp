#include "menu/day/detail/EventAttendeesView.h"

#include "core/Localization.h"
#include "design/buttons/SecondaryButtonStyle.h"
#include "design/buttons/StyledButton.h"
#include "menu/shell/MenuWidgets.h"
#include "platform/RawEnum.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kavri {

namespace {

class AttendeeRow final : public ColorBox {
public:
    AttendeeRow(const Participant& participant, bool organizer)
        : ColorBox(NamedColor::backgroundSecondary, NamedColor::strokePrimary, 4)
        , name(participant.name) {
        setFixedHeight(32);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(8, 0, 8, 0);
        row->setSpacing(3);
        row->addWidget(
            new ImageView(EventAttendeesView::statusImageName(participant.participantStatus), QSize(12, 12)));
        auto* nameLine = new TextLine(participant.name, Typography::caption(), NamedColor::textPrimary);
        nameLine->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        row->addWidget(nameLine, 1);
        if (organizer) {
            auto* mark = new TextLine(
                QStringLiteral("(%1)").arg(localized(QStringLiteral("menu_daily_view_event_organizer"))),
                Typography::caption(), NamedColor::textPrimary);
            mark->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            row->addWidget(mark);
        }
    }
    QString name;
};

} // namespace

EventAttendeesView::EventAttendeesView(std::vector<Participant> eventParticipants,
                                       std::optional<QString> eventOrganizerName, QWidget* parent)
    : QWidget(parent)
    , participants_(std::move(eventParticipants))
    , organizerName_(std::move(eventOrganizerName)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* rowsHolder = new QWidget;
    rows_ = new QVBoxLayout(rowsHolder);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(6);
    layout->addWidget(rowsHolder);
    if (participants_.size() > static_cast<std::size_t>(shownRows)) {
        toggle_ =
            new StyledButton(QString(), std::make_shared<SecondaryButtonStyle>(
                                            ButtonStyleFont::minor, NamedColor::brandPrimaryPurple, false));
        toggle_->setObjectName(QStringLiteral("attendeesToggle"));
        toggle_->setIconSize(QSize(12, 12));
        connect(toggle_, &QAbstractButton::clicked, this, &EventAttendeesView::toggleExpanded);
        layout->addWidget(toggle_);
    }
    render();
}

QString EventAttendeesView::statusImageName(const std::optional<ParticipantStatus>& status) {
    switch (status.value_or(ParticipantStatus::unknown)) {
    case ParticipantStatus::accepted:
        return QStringLiteral("participantAccepted");
    case ParticipantStatus::declined:
        return QStringLiteral("participantDeclined");
    case ParticipantStatus::tentative:
        return QStringLiteral("participantTentative");
    case ParticipantStatus::pending:
        return QStringLiteral("participantPending");
    case ParticipantStatus::unknown:
        break;
    }
    return QStringLiteral("participantUnknown");
}

void EventAttendeesView::toggleExpanded() {
    expanded_ = !expanded_;
    render();
}

QStringList EventAttendeesView::shownNames() const {
    QStringList names;
    for (int i = 0; i < rows_->count(); ++i)
        if (auto* row = dynamic_cast<AttendeeRow*>(rows_->itemAt(i)->widget()))
            names << row->name;
    return names;
}

void EventAttendeesView::render() {
    QLayoutItem* item;
    while ((item = rows_->takeAt(0)) != nullptr) {
        delete item->widget();
        delete item;
    }
    for (std::size_t i = 0; i < participants_.size(); ++i) {
        if (i >= static_cast<std::size_t>(shownRows) && !expanded_)
            break;
        const auto& participant = participants_[i];
        rows_->addWidget(new AttendeeRow(participant, organizerName_ && *organizerName_ == participant.name));
    }
    if (toggle_) {
        toggle_->setText(expanded_
                             ? localized(QStringLiteral("menu_daily_view_event_attendees_view_less"))
                             : localizedWithCount(QStringLiteral("menu_daily_view_event_attendees_view_more"),
                                                  static_cast<qint64>(participants_.size())));
        QTransform turn;
        turn.rotate(expanded_ ? -90 : 90);
        toggle_->setIcon(
            QIcon(menuIcon(QStringLiteral("arrowRight"), QSize(12, 12)).pixmap(24, 24).transformed(turn)));
    }
}

} // namespace kavri
