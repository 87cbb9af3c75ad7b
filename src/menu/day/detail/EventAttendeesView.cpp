/*
 * Shows participants as painted rows in a list that can be cut short or opened in full. The view
 * hands the participants to the list model, the model decides how many rows exist, and the
 * delegate paints each from the model's roles. A click on the toggle flips expanded_ and runs
 * render, which passes the state to the model first and then derives the list's height and the
 * toggle's label and arrow from it.
 */
#include "menu/day/detail/EventAttendeesView.h"

#include "core/Localization.h"
#include "design/bridges/HTMLText.h"
#include "design/buttons/ButtonStyle.h"
#include "design/buttons/SecondaryButtonStyle.h"
#include "design/buttons/StyledButton.h"
#include "design/drawing/DrawingBlocks.h"

#include <QAbstractListModel>
#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace kavri {

namespace {

// Starting above Qt::UserRole keeps these roles clear of the ones Qt asks for by itself.
enum AttendeeRole { statusImageRole = Qt::UserRole + 1, organizerRole };

} // namespace

// The attendees in display order; only the first three rows while the list is cut.
class AttendeeListModel final : public QAbstractListModel {
public:
    AttendeeListModel(std::vector<Participant> participants, std::optional<QString> organizerName,
                      QObject* parent)
        : QAbstractListModel(parent)
        , participants_(std::move(participants))
        , organizerName_(std::move(organizerName)) {}

    void setExpanded(bool expanded) {
        // Changing expanded_ changes what rowCount returns, so the change sits between the reset
        // calls; otherwise the list view would go on with a stale number of rows.
        beginResetModel();
        expanded_ = expanded;
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        // The list is flat: a valid parent is a row, and rows have no children.
        if (parent.isValid())
            return 0;
        const auto all = static_cast<int>(participants_.size());
        // With five participants the cut list has 3 rows and the open one 5; with two it has 2
        // either way.
        return expanded_ ? all : qMin(all, EventAttendeesView::shownRows);
    }

    QVariant data(const QModelIndex& index, int role) const override {
        // Checked against the shown rows, not the stored participants, so rows behind the cut give
        // no data.
        if (!index.isValid() || index.row() >= rowCount())
            return {};
        const Participant& participant = participants_[static_cast<std::size_t>(index.row())];
        switch (role) {
        case Qt::DisplayRole:
            return participant.name;
        case statusImageRole:
            return EventAttendeesView::statusImageName(participant.participantStatus);
        case organizerRole:
            // The organizer is recognised by exact name, so rows that share that name all carry
            // the mark. Without an organizer name the result is false.
            return organizerName_ && *organizerName_ == participant.name;
        default:
            return {};
        }
    }

private:
    std::vector<Participant> participants_;
    std::optional<QString> organizerName_;
    bool expanded_ = false;
};

namespace {

// A row: a framed box with the status icon, the name on one line cut at its end, and the
// organizer mark right after it.
class AttendeeRowDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        // Each item is 32 + 6 = 38 high. The gap belongs to the item because paint fills only its
        // upper 32.
        return {option.rect.width(), EventAttendeesView::rowHeight + EventAttendeesView::rowSpacing};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QWidget* view = option.widget;
        const QRect row(option.rect.topLeft(), QSize(option.rect.width(), EventAttendeesView::rowHeight));
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // A pen one pixel wide is centred on its path. Moving the edges in by half a pixel keeps
        // the whole stroke inside the row and on pixel boundaries.
        const QPainterPath box = roundedRectPath(QRectF(row).adjusted(0.5, 0.5, -0.5, -0.5), 4);
        painter->fillPath(box, namedColor(NamedColor::backgroundSecondary, view));
        painter->setPen(QPen(namedColor(NamedColor::strokePrimary, view), 1));
        painter->drawPath(box);
        // For a row starting at 0 the integer centre is 15, so the icon reaches from 9.5 to 21.5.
        const QRectF icon(row.left() + 8, row.center().y() - 5.5, 12, 12);
        drawMenuImage(*painter, icon, index.data(statusImageRole).toString());

        const QFont font = Typography::caption().font();
        const QFontMetrics metrics(font);
        const QString mark =
            index.data(organizerRole).toBool()
                ? QStringLiteral(" (%1)").arg(localized(QStringLiteral("menu_daily_view_event_organizer")))
                : QString();
        const int left = static_cast<int>(icon.right()) + 3;
        const int markWidth = mark.isEmpty() ? 0 : metrics.horizontalAdvance(mark);
        // The mark's width is set aside first, so a long name is shortened and the mark stays
        // whole. In a row 268 wide from 0, right() is 267 and the text starts at 23: 267 - 8 - 23
        // leaves 236 for the name, or 176 beside a mark of 60. The clamp keeps a very narrow row
        // from giving a negative width.
        const int nameWidth = qMax(0, row.right() - 8 - left - markWidth);
        const QString name = metrics.elidedText(displayedLine(index.data(Qt::DisplayRole).toString()),
                                                Qt::ElideRight, nameWidth);
        painter->setFont(font);
        painter->setPen(namedColor(NamedColor::textPrimary, view));
        // Measured after shortening, so the mark follows the text that is really drawn and not the
        // full name.
        const int shownNameWidth = metrics.horizontalAdvance(name);
        painter->drawText(QRect(left, row.top(), shownNameWidth + 1, row.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, name);
        if (!mark.isEmpty())
            painter->drawText(QRect(left + shownNameWidth, row.top(), markWidth + 1, row.height()),
                              Qt::AlignLeft | Qt::AlignVCenter, mark);
        painter->restore();
    }
};

} // namespace

// The count is read before the vector is moved into the model. Members are initialised in the
// order of their declaration, so participantCount_ must stay declared ahead of model_.
EventAttendeesView::EventAttendeesView(std::vector<Participant> eventParticipants,
                                       std::optional<QString> eventOrganizerName, QWidget* parent)
    : QWidget(parent)
    , participantCount_(eventParticipants.size())
    , model_(new AttendeeListModel(std::move(eventParticipants), std::move(eventOrganizerName), this))
    , rows_(new QListView) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    rows_->setObjectName(QStringLiteral("attendeeRows"));
    rows_->setModel(model_);
    rows_->setItemDelegate(new AttendeeRowDelegate(rows_));
    // Lets the list view measure one row and use that size for all, which holds because sizeHint
    // does not depend on the row.
    rows_->setUniformItemSizes(true);
    rows_->setFrameShape(QFrame::NoFrame);
    rows_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // No scrolling is needed within the list: render makes it as tall as its rows.
    rows_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rows_->setSelectionMode(QAbstractItemView::NoSelection);
    rows_->setFocusPolicy(Qt::NoFocus);
    rows_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rows_->viewport()->setAutoFillBackground(false);
    rows_->setAutoFillBackground(false);
    rows_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout->addWidget(rows_);
    // With three participants or fewer nothing is cut, and toggle_ stays null.
    if (participantCount_ > static_cast<std::size_t>(shownRows)) {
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

EventAttendeesView::~EventAttendeesView() = default;

QString EventAttendeesView::statusImageName(const std::optional<ParticipantStatus>& status) {
    // A missing status is treated as unknown and gets the same image.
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
    // Goes through the model's row count, so the names follow the cut.
    for (int row = 0; row < model_->rowCount(); ++row)
        names << model_->index(row).data().toString();
    return names;
}

void EventAttendeesView::render() {
    // The model has to switch first, since the row count read next depends on it.
    model_->setExpanded(expanded_);
    const int count = model_->rowCount();
    // The gap under the last row is taken off: three rows give 3 * 38 - 6 = 108, five give 184. No
    // rows would give -6, hence the separate zero.
    rows_->setFixedHeight(count > 0 ? count * (rowHeight + rowSpacing) - rowSpacing : 0);
    rows_->setVisible(count > 0);
    if (toggle_) {
        // The label for opening the list carries the number of all participants, not of the hidden
        // ones.
        toggle_->setText(expanded_
                             ? localized(QStringLiteral("menu_daily_view_event_attendees_view_less"))
                             : localizedWithCount(QStringLiteral("menu_daily_view_event_attendees_view_more"),
                                                  static_cast<qint64>(participantCount_)));
        QTransform turn;
        // Positive angles turn clockwise on screen, so an arrow pointing right points down while
        // the list is cut and up once it is open.
        turn.rotate(expanded_ ? -90 : 90);
        toggle_->setIcon(
            QIcon(menuIcon(QStringLiteral("arrowRight"), QSize(12, 12)).pixmap(24, 24).transformed(turn)));
    }
}

} // namespace kavri
