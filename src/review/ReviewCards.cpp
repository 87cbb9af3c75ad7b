#include "review/ReviewCards.h"

#include "calendar/contracts/ReflectionReminding.h"
#include "calendar/workday/WorkDayOperating.h"
#include "core/Localization.h"
#include "design/buttons/SpecialButtonStyles.h"
#include "design/buttons/StyledButton.h"
#include "design/tokens/TextStyling.h"
#include "design/tokens/Typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QVBoxLayout>

namespace kavri {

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
    auto* label = new QHBoxLayout(button_);
    label->setSpacing(0);
    label->addStretch(1);
    label->addWidget(description_);
    label->addWidget(action_);
    label->addStretch(1);
    for (auto* text : {description_, action_}) {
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
        description_->hide();
        action_->setText(localized(QStringLiteral("menu_daily_view_reflect_on_your_day")));
    }
}

QStringList ReflectYourDayView::texts() const {
    QStringList out;
    if (description_->isVisibleTo(this))
        out << description_->text();
    out << action_->text();
    return out;
}

ReflectionJustSentView::ReflectionJustSentView(QWidget* parent)
    : QWidget(parent)
    , message_(new QLabel(localized(QStringLiteral("reflection_just_sent_view_message")))) {
    setObjectName(QStringLiteral("ReflectionJustSentView"));
    setFixedHeight(56);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 0, 40, 0);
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

void ReflectionJustSentView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    p.fillPath(card, namedColor(NamedColor::brandPrimaryPurple, this));
    // Confetti drawn at the leading edge, cut off by the card's corners.
    p.setClipPath(card);
    QRandomGenerator confetti(7);
    const QColor colours[] = {QColor(0xFF, 0xC8, 0x3D), QColor(0x6E, 0xE7, 0xB7), QColor(0xF4, 0x72, 0xB6),
                              QColor(0x93, 0xC5, 0xFD)};
    for (int i = 0; i < 24; ++i) {
        p.setPen(Qt::NoPen);
        p.setBrush(colours[i % 4]);
        const QPointF at(confetti.bounded(59.0), confetti.bounded(double(height())) - 3);
        p.drawRoundedRect(QRectF(at, QSizeF(3, 5)), 1, 1);
    }
    p.setClipping(false);
    p.setPen(QPen(namedColor(NamedColor::strokeSecondary, this), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(card);
}

} // namespace kavri
