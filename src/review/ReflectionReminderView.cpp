/*
 * Shows the end-of-day reflection toast and runs the callback that matches the user's answer. The
 * view keeps the callbacks and builds two buttons: one runs its callback directly, the other opens
 * a ReflectionLaterMenu, built on demand as the toast's child. The menu copies three callbacks and
 * pairs them by index with its text rows, whose clicks it receives as an event filter. A chosen
 * row closes the menu first and then runs its callback. ChevronButton changes only how the later
 * button measures and paints its label.
 */
#include "review/ReflectionReminderView.h"

#include "core/Analytics.h"
#include "core/Localization.h"
#include "design/buttons/PrimaryButtonStyle.h"
#include "design/buttons/SecondaryButtonStyle.h"
#include "design/buttons/StyledButton.h"
#include "design/tokens/TextStyling.h"
#include "design/tokens/Typography.h"
#include "platform/popover/PopupKeyboard.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace kavri {

ReflectionLaterMenu::ReflectionLaterMenu(const ReflectionReminderActions& actions, QWidget* parent)
    : QFrame(parent, Qt::Popup | Qt::FramelessWindowHint)
    , answers_{actions.laterIn30MinCTA, actions.laterIn1HourCTA, actions.ignoreTodayCTA} {
    setObjectName(QStringLiteral("ReflectionLaterMenu"));
    setAttribute(Qt::WA_TranslucentBackground);
    // Closing deletes the menu later, from the event loop and not inside close(), so eventFilter()
    // can still finish its work on a closed menu.
    setAttribute(Qt::WA_DeleteOnClose);
    PopupKeyboard::serve(this);
    auto* column = new QVBoxLayout(this);
    // The top 8 pixels stay free of rows, because paintEvent() draws the arrow there.
    column->setContentsMargins(0, arrowHeight, 0, 0);
    column->setSpacing(0);
    // The order must match answers_, since a row's index picks its callback: the second key goes
    // with laterIn1HourCTA.
    const QString keys[] = {QStringLiteral("notifications_later_remind_in_30_mins"),
                            QStringLiteral("notifications_later_remind_in_1_hour"),
                            QStringLiteral("notifications_later_ignore_for_today")};
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            auto* divider = new QFrame;
            divider->setFrameShape(QFrame::HLine);
            divider->setFixedHeight(1);
            column->addWidget(divider);
        }
        auto* text = new QLabel(localized(keys[i]));
        styleText(text, Typography::buttonMinor(), reminderToastForeground);
        text->setCursor(Qt::PointingHandCursor);
        text->installEventFilter(this);
        auto* padded = new QHBoxLayout;
        padded->setContentsMargins(12, 12, 12, 12);
        padded->addWidget(text);
        padded->addStretch(1);
        column->addLayout(padded);
        rows_.push_back(text);
    }
}

// A row whose callback is empty does not match: its click runs nothing and goes on to the base
// class.
bool ReflectionLaterMenu::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        for (std::size_t i = 0; i < rows_.size(); ++i)
            if (watched == rows_[i] && answers_[i]) {
                // The answer closes the toast, and this menu with it.
                auto answer = answers_[i];
                close();
                // Runs the local copy, because a callback that destroys the toast takes answers_
                // with it.
                answer();
                return true;
            }
    }
    return QFrame::eventFilter(watched, event);
}

void ReflectionLaterMenu::popUpBelow(QWidget* anchor) {
    adjustSize();
    const QPoint below = anchor->mapToGlobal(QPoint(anchor->width() / 2, anchor->height()));
    const int x = below.x() - width() / 2;
    // Turns the anchor's centre into a local coordinate for paintEvent(). A centre at 500 and a
    // width of 161 give x = 420 and arrowX_ = 80.
    arrowX_ = below.x() - x;
    move(x, below.y());
    show();
}

void ReflectionLaterMenu::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(0, arrowHeight, width(), height() - arrowHeight), 4, 4);
    QPolygonF arrow;
    arrow << QPointF(arrowX_ - arrowHeight, arrowHeight) << QPointF(arrowX_, 0)
          << QPointF(arrowX_ + arrowHeight, arrowHeight);
    path.addPolygon(arrow);
    path.setFillRule(Qt::WindingFill);
    p.fillPath(path, namedColor(NamedColor::brandTertiaryPurple, this));
}

namespace {

// The later button: its text and a downward chevron after it, both in the label's colour and
// both part of the button, so a click on either opens the later menu.
class ChevronButton final : public StyledButton {
public:
    using StyledButton::StyledButton;

    void paintLabel(QPainter& painter, const QRect& rect, const QColor& color) const override {
        const int textWidth = QFontMetrics(labelFont()).horizontalAdvance(text());
        // Text, gap and chevron are centred as one block. In a rect 80 wide with a text of 30,
        // left is (80 - 30 - 12) / 2 = 19 and the chevron spans 53 to 61, which leaves 19 on the
        // right too.
        const int left = rect.x() + (rect.width() - textWidth - chevronSpace) / 2;
        StyledButton::paintLabel(painter, QRect(left, rect.y(), textWidth, rect.height()), color);
        // QRect::center() rounds down for an even height: 20 gives 9, so the added 1 puts the
        // middle of the chevron at 10.
        const QPointF origin(left + textWidth + chevronGap, rect.center().y() - chevronSize.height() / 2 + 1);
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(color, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(QPolygonF{origin + QPointF(1, 1),
                                       origin + QPointF(chevronSize.width() / 2, chevronSize.height() - 1),
                                       origin + QPointF(chevronSize.width() - 1, 1)});
        painter.restore();
    }

protected:
    // Has to reserve the same chevronSpace that paintLabel() subtracts, or text and chevron would
    // not fit the size asked for.
    QSize labelSizeHint() const override {
        const QSize text = StyledButton::labelSizeHint();
        return {text.width() + chevronSpace, std::max(text.height(), int(chevronSize.height()))};
    }

private:
    static constexpr QSizeF chevronSize{8, 5};
    static constexpr int chevronGap = 4;
    static constexpr int chevronSpace = chevronGap + int(chevronSize.width());
};

} // namespace

ReflectionReminderView::ReflectionReminderView(ReflectionReminderActions actions, QWidget* parent)
    : ToastCard(NamedColor::brandTertiaryPurple, parent)
    , actions_(std::move(actions))
    , reflect_(new StyledButton(localized(QStringLiteral("notifications_reflect_on_your_day")),
                                std::make_shared<PrimaryButtonStyle>(ButtonStyleFont::minor)))
    , later_(new ChevronButton(
          localized(QStringLiteral("notifications_later")),
          std::make_shared<SecondaryButtonStyle>(ButtonStyleFont::minor, reminderToastForeground, false))) {
    setObjectName(QStringLiteral("ReflectionReminderView"));
    setFixedSize(size);
    layOutReminderToast(
        this,
        {{localized(QStringLiteral("notifications_done_for_the_day")), Typography::headline()},
         {localized(QStringLiteral("notifications_daily_reflection")), Typography::headline()}},
        {reflect_, later_});

    connect(reflect_, &QAbstractButton::clicked, this, [this] {
        if (actions_.reflectCTA)
            actions_.reflectCTA();
    });
    connect(later_, &QAbstractButton::clicked, this, [this] {
        logAnalyticsEvent(QStringLiteral("reflectionReminderLaterClicked"));
        // The pointer is null before the first click and again once a closed menu has been
        // deleted; a new menu is built then.
        if (!menu_)
            menu_ = new ReflectionLaterMenu(actions_, this);
        menu_->popUpBelow(later_);
    });
}

} // namespace kavri
