/*
 * Two cards about the daily reflection: one that invites the user to write or edit it, and one
 * that thanks them after sending. The first lays two labels over an untitled button and picks
 * their texts in refresh() from the reminder and the work day; it does not watch either, so the
 * texts hold until refresh() runs again. The second is static and paints its own background,
 * picture and border.
 */
#include "review/ReviewCards.h"

#include "calendar/contracts/ReflectionReminding.h"
#include "calendar/workday/WorkDayOperating.h"
#include "core/Localization.h"
#include "design/buttons/SpecialButtonStyles.h"
#include "design/buttons/StyledButton.h"
#include "design/drawing/DrawingBlocks.h"
#include "design/tokens/TextStyling.h"
#include "design/tokens/Typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace kavri {

// Both shared pointers may be null, and refresh() then skips the question it would have asked. An
// empty reflectCTA makes the click do nothing.
ReflectYourDayView::ReflectYourDayView(std::shared_ptr<const ReflectionReminding> reflectionReminder,
                                       std::shared_ptr<const WorkDayOperating> workDayOperator,
                                       std::function<void()> reflectCTA, QWidget* parent)
    : QWidget(parent)
    , reflectionReminder_(std::move(reflectionReminder))
    , workDayOperator_(std::move(workDayOperator))
    , button_(new StyledButton(QString(),
                               std::make_shared<ReflectButtonStyle>(NamedColor::brandPrimaryPurple, false)))
    , description_(new QLabel)
    , action_(new QLabel) {
    setObjectName(QStringLiteral("ReflectYourDayView"));
    setMaximumHeight(32);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // A button without a title has no size of its own: it takes the whole card.
    button_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    column->addWidget(button_);
    // The labels sit inside the button because the two parts have different colours. The stretches
    // at both ends keep them centred, also when only the action is visible.
    auto* label = new QHBoxLayout(button_);
    label->setSpacing(0);
    label->addStretch(1);
    label->addWidget(description_);
    label->addWidget(action_);
    label->addStretch(1);
    for (auto* text : {description_, action_}) {
        // Lets clicks on the words through to the button beneath.
        text->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Inside a button a label would draw in the button-text colour, not its own.
        text->setForegroundRole(QPalette::WindowText);
    }
    styleText(description_, Typography::buttonMinor(), NamedColor::textSecondary);
    styleText(action_, Typography::buttonMinor(), NamedColor::brandPrimaryPurple);
    connect(button_, &QAbstractButton::clicked, this, [reflectCTA] {
        if (reflectCTA)
            reflectCTA();
    });
    refresh();
}

// The order sets the priority: once the user has reflected today, the edit texts show even if the
// work day is over too.
void ReflectYourDayView::refresh() {
    if (reflectionReminder_ && reflectionReminder_->reflectedToday()) {
        description_->setText(localized(QStringLiteral("menu_daily_view_reflect_on_your_day_edit_desc")));
        action_->setText(localized(QStringLiteral("menu_daily_view_reflect_on_your_day_edit_cta")));
        description_->show();
    } else if (workDayOperator_ && workDayOperator_->isWorkDayOver()) {
        description_->setText(
            localized(QStringLiteral("menu_daily_view_reflect_on_your_day_end_of_day_desc")));
        action_->setText(localized(QStringLiteral("menu_daily_view_reflect_on_your_day_end_of_day_cta")));
        description_->show();
    } else {
        description_->clear();
        // A hidden label takes no room in the row and is left out by texts().
        description_->hide();
        action_->setText(localized(QStringLiteral("menu_daily_view_reflect_on_your_day")));
    }
}

QStringList ReflectYourDayView::texts() const {
    QStringList out;
    // isVisibleTo() asks whether the label would show if the card did, so the answer is right even
    // before the card is on screen.
    if (description_->isVisibleTo(this))
        out << description_->text();
    out << action_->text();
    return out;
}

namespace {

// Used for the picture's place and for the message's right margin, which comes to 96 + 40 = 136.
constexpr QSizeF confettiSize(96, 59);

} // namespace

ReflectionJustSentView::ReflectionJustSentView(QWidget* parent)
    : QWidget(parent)
    , message_(new QLabel(localized(QStringLiteral("reflection_just_sent_view_message")))) {
    setObjectName(QStringLiteral("ReflectionJustSentView"));
    setFixedHeight(56);
    auto* row = new QHBoxLayout(this);
    // The message keeps its 40 points free beside the picture.
    row->setContentsMargins(14, 0, static_cast<int>(confettiSize.width()) + 40, 0);
    row->setSpacing(0);
    // Drawn as written: it is no key of the string tables.
    emoji_ = new QLabel(QString::fromUtf8("\xF0\x9F\x8E\x89"));
    QFont font = emoji_->font();
    font.setPixelSize(20);
    emoji_->setFont(font);
    emoji_->setContentsMargins(0, 0, 12, 0);
    message_->setWordWrap(true);
    styleText(message_, Typography::bodyLarge(), NamedColor::textWhite);
    row->addWidget(emoji_);
    row->addWidget(message_, 1);
}

// Flush with the right edge and 3 above the top: in a card 300 wide x is 204, and the height runs
// from -3 to 56, the card's bottom edge.
QRectF ReflectionJustSentView::confettiRect() const {
    return {QPointF(width() - confettiSize.width(), -3), confettiSize};
}

void ReflectionJustSentView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    p.fillPath(card, namedColor(NamedColor::brandPrimaryPurple, this));
    // The picture is cut off by the card's corners.
    p.save();
    p.setClipPath(card);
    drawMenuImage(p, confettiRect(), QStringLiteral("confetti"));
    p.restore();
    // The border comes last, so the picture cannot cover it, and after restore(), because the clip
    // would cut off the outer half of the pen.
    p.setPen(QPen(namedColor(NamedColor::strokeSecondary, this), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(card);
}

} // namespace kavri
