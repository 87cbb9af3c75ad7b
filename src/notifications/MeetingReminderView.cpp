/*
 * Builds the body of a reminder toast once, in its constructor, as a column of header, optional
 * insights and buttons. Afterwards new titles arrive through the subscription to the actions'
 * title updates, and clicks run closures copied out of those same actions. The reminder's lead
 * decides the buttons: at the start Join stands alone as the primary one, earlier it is secondary
 * beside a primary Auto-join.
 */
#include "notifications/MeetingReminderView.h"

#include "core/Localization.h"
#include "design/buttons/ButtonStyleModifier.h"
#include "design/buttons/PrimaryButtonStyle.h"
#include "design/buttons/StyledButton.h"
#include "design/drawing/VectorImage.h"
#include "design/tokens/TextStyling.h"
#include "design/tokens/Typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kavri {

namespace {

constexpr int labelHeight = 17;
// The buttons start under the title: the icon's 18 points plus the header's spacing of 14.
constexpr int buttonInset = 32;

} // namespace

MeetingReminderView::MeetingReminderView(const AnyEventPtr& event, const QString& title, bool scheduleOnStart,
                                         const MeetingReminderActions& actions, QWidget* insights,
                                         QWidget* parent)
    : ToastCard(NamedColor::backgroundPopover, parent)
    , title_(new QLabel(title))
    , join_(new StyledButton(localized(QStringLiteral("notifications_event_join"))))
    , insights_(insights) {
    setObjectName(QStringLiteral("MeetingReminderView"));
    setFixedWidth(toastWidth);
    auto* column = new QVBoxLayout(this);
    // Of the 360 width, these margins leave 328; the header's right margin of 20, the icon's 18
    // and the spacing of 14 then leave the title 276.
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setSpacing(14);
    // Keeps the title clear of the close button laid over the corner.
    header->setContentsMargins(0, 0, 20, 0);
    header->addWidget(new VectorImageView(QStringLiteral("AppColorIcon"), QSize(18, 26)));
    // Event names come from calendars, so markup in a title is shown as typed rather than
    // rendered.
    title_->setTextFormat(Qt::PlainText);
    title_->setWordWrap(true);
    styleText(title_, Typography::headline(), NamedColor::textLink);
    // Caps the wrapped title at two lines: with a line spacing of 20 the label grows to 40 at
    // most.
    title_->setMaximumHeight(2 * QFontMetrics(Typography::headline().font()).lineSpacing());
    header->addWidget(title_, 1);
    column->addLayout(header);

    if (insights_)
        column->addWidget(insights_);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(buttonInset, 0, 0, 0);
    // Its own gap: a nested layout would take the column's spacing of 0.
    buttons->setSpacing(8);
    // Without an event the Join button simply has no icon.
    if (event) {
        join_->setIcon(vectorIcon(event->meetingServiceIconName(scheduleOnStart)));
        join_->setIconSize(QSize(12, 12));
    }
    using Type = ButtonStyleModifier::CustomButtonType;
    join_->setButtonStyle(
        ButtonStyleModifier{scheduleOnStart ? Type::primary : Type::secondary, ButtonStyleFont::minor}
            .makeStyle());
    join_->setMinimumHeight(labelHeight);
    // The sink writes through `this`, so the subscription is held in a member alongside the label
    // it updates.
    titleUpdates_ = actions.titleUpdates.sink([this](const QString& text) { title_->setText(text); });
    // The closure is copied into the handler because `actions` is a reference that need not
    // outlive the constructor; an empty one makes the click do nothing.
    connect(join_, &QAbstractButton::clicked, this, [joinCTA = actions.joinCTA] {
        if (joinCTA)
            joinCTA();
    });
    buttons->addWidget(join_);
    if (!scheduleOnStart) {
        autoJoin_ = new StyledButton(localized(QStringLiteral("notifications_event_auto_join")),
                                     std::make_shared<PrimaryButtonStyle>(ButtonStyleFont::minor));
        connect(autoJoin_, &QAbstractButton::clicked, this, [autoJoinCTA = actions.autoJoinCTA] {
            if (autoJoinCTA)
                autoJoinCTA();
        });
        buttons->addWidget(autoJoin_);
    }
    buttons->addStretch(1);
    column->addSpacing(12);
    // The buttons were made without a parent; adding their row to the column, which is installed
    // on this view, hands them to the view.
    column->addLayout(buttons);
}

} // namespace kavri
