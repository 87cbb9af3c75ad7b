/*
 * Draws a completed goal as one row of fixed height: done text, dot, goal text cut to fit, and a
 * divider along the bottom edge. The check box is a child widget kept at the trailing edge, and
 * pressing it sends the goal's ID to the goals repository. The row does not change its own goal
 * afterwards.
 */
#include "menu/day/list/CompletedGoalRow.h"

#include "core/Iso8601.h"
#include "core/Localization.h"
#include "design/bridges/HTMLText.h"
#include "design/buttons/StyledButton.h"
#include "design/tokens/NamedColor.h"
#include "design/tokens/Typography.h"
#include "menu/goals/GoalRowParts.h"
#include "menu/goals/GoalViewModel.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPointer>

namespace kavri {

namespace {
constexpr int leadingPadding = 8;
constexpr int dotSize = 8;
constexpr int spacing = 8;
constexpr int checkPadding = 8;
constexpr int checkSize = 16;
} // namespace

// Members are initialised in the order the class declares them, so goal_ must stay declared before
// checkBox_, which reads it. A goal without a completion flag starts unchecked.
CompletedGoalRow::CompletedGoalRow(int cellHeight, GoalResponse goal, TimeFormat timeFormat,
                                   std::shared_ptr<CompletedGoalViewModel> viewModel,
                                   std::shared_ptr<const DateConverting> dateConverter, QWidget* parent)
    : QWidget(parent)
    , cellHeight_(cellHeight)
    , goal_(std::move(goal))
    , viewModel_(std::move(viewModel))
    , dateConverter_(std::move(dateConverter))
    , timeFormat_(timeFormat)
    , checkBox_(makeGoalCheckBox(goal_.isCompleted.value_or(false), this)) {
    setObjectName(QStringLiteral("completedGoal-") + goal_.id);
    setFixedHeight(cellHeight_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The painter's opacity in paintEvent reaches only what the row draws itself. The check box
    // paints separately, so it needs an effect to fade alike; it takes ownership of that effect.
    auto* faded = new QGraphicsOpacityEffect(checkBox_);
    faded->setOpacity(opacity);
    checkBox_->setGraphicsEffect(faded);
    connect(checkBox_, &QAbstractButton::clicked, this, &CompletedGoalRow::toggleCompletion);
    placeCheckBox();
}

// Without a registered CompletedGoalViewModel the row still shows, but its check box sends
// nothing.
CompletedGoalRow::CompletedGoalRow(Container& container, int cellHeight, GoalResponse goal,
                                   TimeFormat timeFormat, QWidget* parent)
    : CompletedGoalRow(cellHeight, std::move(goal), timeFormat,
                       container.isRegistered<CompletedGoalViewModel>()
                           ? container.resolve<CompletedGoalViewModel>()
                           : nullptr,
                       container.resolve<DateConverting>(), parent) {}

// Falls back to the bare done text when the time is absent, cannot be parsed or has no converter.
// Otherwise the military format puts the time into a localized phrase, while the other format
// appends it after a space: "5:30 pm" from the converter would end the text as "5:30 PM".
QString CompletedGoalRow::doneText() const {
    const QString done = localized(QStringLiteral("completed_goal_view_done"));
    if (!goal_.completedAt || !dateConverter_)
        return done;
    const auto completedAt = iso8601::parseWithOrWithoutFraction(*goal_.completedAt);
    if (!completedAt)
        return done;
    // The converter follows the same preference; read it when drawn, once both have moved.
    const QString time = dateConverter_->eventHour(*completedAt).toUpper();
    if (timeFormat_ == TimeFormat::military)
        return localizedWithArgument(QStringLiteral("completed_goal_view_done_at"), time);
    return done + QLatin1Char(' ') + time;
}

QRect CompletedGoalRow::timeColumnRect() const {
    return {leadingPadding, 0, timeColumnWidth(timeFormat_), cellHeight_};
}

void CompletedGoalRow::toggleCompletion() {
    // The repository ignores a press while a goals request runs, so each press sends once.
    if (!viewModel_)
        return;
    // The same callback is passed twice, so both outcomes clear the request flag. It holds the
    // model weakly, because the answer may come after the model is gone.
    QPointer<CompletedGoalViewModel> weak(viewModel_.get());
    const auto clear = [weak] {
        if (weak)
            weak->clearRequestInProgress();
    };
    viewModel_->goalsRepository()->checkOffGoal(goal_.id, clear, clear);
}

void CompletedGoalRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeCheckBox();
}

void CompletedGoalRow::placeCheckBox() {
    // In a row 300 wide and 32 high, the 16-pixel box lands at x 276 and y 8, leaving 8 pixels at
    // the trailing edge.
    checkBox_->move(width() - checkPadding - checkSize, (cellHeight_ - checkSize) / 2);
}

void CompletedGoalRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity);

    const QRect time = timeColumnRect();
    painter.setFont(Typography::caption().font());
    painter.setPen(namedColor(NamedColor::textTertiary, this));
    painter.drawText(time, Qt::AlignLeft | Qt::AlignVCenter, doneText());

    // QRect::right() is one less than the true edge, hence the + 1. In military format the column
    // runs from 8 to 90, so the dot starts at 98 and the goal text at 114; otherwise they start at
    // 111 and 127.
    int x = time.right() + 1 + spacing;
    painter.setPen(Qt::NoPen);
    painter.setBrush(namedColor(NamedColor::textDisabled, this));
    painter.drawEllipse(QRectF(x, (cellHeight_ - dotSize) / 2.0, dotSize, dotSize));
    x += dotSize + spacing;

    const QFont body = Typography::body().font();
    painter.setFont(body);
    painter.setPen(namedColor(NamedColor::textPrimary, this));
    // Leaves room for the check box with padding on both its sides: at width 300 and x 114 the
    // text gets 154 and ends at 268, 8 before the box. A very narrow row gives 0, not a negative
    // width.
    const int textWidth = qMax(0, width() - 2 * checkPadding - checkSize - x);
    painter.drawText(QRect(x, 0, textWidth, cellHeight_), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(body).elidedText(displayedLine(goal_.goal), Qt::ElideRight, textWidth));
    // The divider reaches 20 further towards the leading edge than the goal cell.
    const int dividerLeft = qMax(0, x - 20);
    painter.fillRect(QRect(dividerLeft, cellHeight_ - 1, width() - dividerLeft, 1),
                     namedColor(NamedColor::strokePrimary, this));
}

} // namespace kavri
