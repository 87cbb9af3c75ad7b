/*
 * Paints one walkthrough tab by hand and reports clicks on it. State, index and title are set at
 * construction and not changed afterwards, so a new step needs new tabs. The state picks the
 * colours and decides between number and check mark, while the index gives both the number shown
 * and the value sent to the action.
 */
#include "onboarding/OnboardingFeatureStepView.h"

#include "design/tokens/NamedColor.h"
#include "design/tokens/Typography.h"

#include <QMouseEvent>
#include <QPainter>

namespace kavri {

namespace {

struct TabColors {
    NamedColor bar;
    NamedColor fill;
    NamedColor badge;
    NamedColor badgeText;
    NamedColor title;
};

TabColors colorsFor(OnboardingFeatureStepView::State state) {
    using S = OnboardingFeatureStepView::State;
    switch (state) {
    case S::inProgress:
        return {NamedColor::brandPrimaryPurple, NamedColor::backgroundTertiary,
                NamedColor::brandPrimaryPurple, NamedColor::textWhite, NamedColor::textSecondary};
    case S::done:
        return {NamedColor::brandSecondaryPurple, NamedColor::backgroundTertiary, NamedColor::brandGreen,
                NamedColor::textWhite, NamedColor::textDisabled};
    case S::defaultState:
        break;
    }
    // The default state leaves the switch and ends here, as would a value outside the enum.
    return {NamedColor::backgroundSecondary, NamedColor::backgroundSecondary, NamedColor::backgroundTertiary,
            NamedColor::textDisabled, NamedColor::textDisabled};
}

constexpr int barHeight = 2;
constexpr int badgeSize = 14;
constexpr int badgeLeading = 6;
constexpr int titleGap = 6;

} // namespace

OnboardingFeatureStepView::OnboardingFeatureStepView(std::function<void(int)> action, QString title,
                                                     State state, int index, QWidget* parent)
    : QWidget(parent)
    , action_(std::move(action))
    , title_(std::move(title))
    , state_(state)
    , index_(index) {
    setFixedHeight(height);
    // Ignored makes the layout disregard the hinted width, so tabs with equal stretch share the
    // row evenly however long their titles are.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

QString OnboardingFeatureStepView::badgeText() const {
    // The index counts from 0 and the badge from 1, so index 2 shows as 3.
    return state_ == State::done ? QStringLiteral("\u2713") : QString::number(index_ + 1);
}

void OnboardingFeatureStepView::paintEvent(QPaintEvent*) {
    const TabColors colors = colorsFor(state_);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The stroke colour goes under everything. The body leaves one column free at each side, and
    // there it stays visible as a divider below the bar.
    painter.fillRect(rect(), namedColor(NamedColor::strokeSecondary, this));
    painter.fillRect(QRect(0, 0, width(), barHeight), namedColor(colors.bar, this));
    const QRect body(1, barHeight, width() - 2, height - barHeight);
    painter.fillRect(body, namedColor(colors.fill, this));

    // The body covers rows 2 to 31. Its centre is 16.5, which QRect::center() cuts to 16; the
    // added 0.5 restores it, so the badge runs from 16 - 7 + 0.5 = 9.5 to 23.5.
    const QRectF badge(body.left() + badgeLeading, body.center().y() - badgeSize / 2.0 + 0.5, badgeSize,
                       badgeSize);
    painter.setPen(Qt::NoPen);
    painter.setBrush(namedColor(colors.badge, this));
    painter.drawEllipse(badge);
    QFont badgeFont = font();
    badgeFont.setPixelSize(9);
    badgeFont.setWeight(QFont::Normal);
    painter.setFont(badgeFont);
    painter.setPen(namedColor(colors.badgeText, this));
    painter.drawText(badge.translated(0, 1), Qt::AlignCenter, badgeText());

    painter.setFont(Typography::captionEmphasized().font());
    painter.setPen(namedColor(colors.title, this));
    // The badge ends at x = 1 + 6 + 14 = 21, so the title starts at 27. In a tab 112 wide the
    // body's right edge is 110, which leaves 83 for the title; longer text is elided. The lower
    // bound of 0 covers tabs too narrow for any title.
    const int titleLeft = qRound(badge.right()) + titleGap;
    const QRect titleRect(titleLeft, body.top(), qMax(0, body.right() - titleLeft), body.height());
    painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(title_, Qt::ElideRight, titleRect.width()));
}

void OnboardingFeatureStepView::mouseReleaseEvent(QMouseEvent* event) {
    // A release outside the tab does not count, so the user can call off a click by dragging away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && isEnabled() &&
        action_)
        action_(index_);
    // The action may have replaced the whole screen by now. This tab still exists because the step
    // container frees old content with deleteLater(); with an immediate delete this call would use
    // a destroyed object.
    QWidget::mouseReleaseEvent(event);
}

} // namespace kavri
