#include "menu/day/action/MenuActionView.h"

#include "core/Localization.h"
#include "design/buttons/PrimaryButtonStyle.h"
#include "design/buttons/SmallGrayButtonStyle.h"
#include "design/buttons/StyledButton.h"
#include "menu/shell/MenuWidgets.h"

#include <QPainter>

namespace kavri {

namespace {
constexpr int leadingPadding = 16;
constexpr int stripWidth = 5;
constexpr int progressHeight = 4;
} // namespace

MenuActionView::MenuActionView(std::shared_ptr<MenuActionViewModel> viewModel, bool demoMeeting,
                               const QString& joinShortcut, QWidget* parent)
    : QWidget(parent)
    , viewModel_(std::move(viewModel))
    , demoMeeting_(demoMeeting) {
    setFixedHeight(barHeight);
    const auto& event = viewModel_->event();

    joinButton_ = new StyledButton(
        localized(QStringLiteral("menu_join_meeting")),
        std::make_shared<PrimaryButtonStyle>(ButtonStyleFont::minor, false, QMargins()), this);
    joinButton_->setObjectName(QStringLiteral("joinButton"));
    joinButton_->setIcon(menuIcon(event->meetingServiceIconName(true), QSize(12, 12)));
    joinButton_->setIconSize(QSize(12, 12));
    joinButton_->setCursor(Qt::PointingHandCursor);
    setHoverShortcutTooltip(
        joinButton_, localized(QStringLiteral("menu_join_meeting_hover_tooltip_description")), joinShortcut);
    connect(joinButton_, &QAbstractButton::clicked, this, [this] { viewModel_->join(demoMeeting_); });

    if (viewModel_->showLateOption()) {
        lateButton_ = new StyledButton(localized(QStringLiteral("menu_late_to_meeting")),
                                       std::make_shared<SmallGrayButtonStyle>(false), this);
        lateButton_->setObjectName(QStringLiteral("lateButton"));
        lateButton_->setIcon(menuIcon(QStringLiteral("mail"), QSize(12, 12)));
        lateButton_->setIconSize(QSize(12, 12));
        lateButton_->setCursor(Qt::PointingHandCursor);
        setHoverShortcutTooltip(
            lateButton_, localized(QStringLiteral("menu_late_to_meeting_hover_tooltip_description")), {});
        connect(lateButton_, &QAbstractButton::clicked, this, [this] { viewModel_->emailLateToMeeting(); });
    }
    connect(viewModel_.get(), &MenuActionViewModel::refreshChanged, this, [this] {
        viewModel_->onRefresh();
        update();
    });
    layoutButtons();
}

bool MenuActionView::showsProgress() const {
    return viewModel_->event()->isOngoing();
}

float MenuActionView::progress() const {
    return viewModel_->event()->elapsedFraction();
}

void MenuActionView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutButtons();
}

void MenuActionView::layoutButtons() {
    const int x = width() - buttonColumnWidth;
    const int h = height();
    if (lateButton_) {
        joinButton_->setGeometry(x, 0, buttonColumnWidth, h / 2);
        lateButton_->setGeometry(x, h / 2, buttonColumnWidth, h - h / 2);
    } else {
        joinButton_->setGeometry(x, 0, buttonColumnWidth, h);
    }
}

void MenuActionView::paintEvent(QPaintEvent*) {
    const auto& event = viewModel_->event();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath shape = roundedRectPath(bounds, standardCornerRadius);
    painter.fillPath(shape, namedColor(NamedColor::backgroundSecondary, this));
    painter.save();
    painter.setClipPath(shape);
    painter.fillRect(QRect(0, 0, stripWidth, height()), event->calendarColor());

    const int infoRight = width() - buttonColumnWidth - 4;
    // First line: clock, time range, status.
    const QFont caption = Typography::caption().font();
    painter.setFont(caption);
    const QFontMetrics captionMetrics(caption);
    const QFont titleFont = Typography::bodyLarge().font();
    const QFontMetrics titleMetrics(titleFont);
    const int top = (height() - captionMetrics.height() - 2 - titleMetrics.height()) / 2;
    int x = leadingPadding;
    drawMenuImage(painter, QRectF(x, top + (captionMetrics.height() - 12) / 2.0, 12, 12),
                  QStringLiteral("clockIcon"), namedColor(NamedColor::textTertiary, this));
    x += 12 + 4;
    const QString range = event->startTimeText(true);
    painter.setPen(namedColor(NamedColor::textTertiary, this));
    painter.drawText(QRect(x, top, infoRight - x, captionMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     range);
    x += captionMetrics.horizontalAdvance(range) + 4;
    painter.setPen(namedColor(NamedColor::brandPrimaryPurple, this));
    painter.drawText(
        QRect(x, top, qMax(0, infoRight - x), captionMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
        captionMetrics.elidedText(event->statusBarTimeText(), Qt::ElideRight, qMax(0, infoRight - x)));
    // Second line: the title.
    painter.setFont(titleFont);
    painter.setPen(namedColor(NamedColor::textPrimary, this));
    const int titleTop = top + captionMetrics.height() + 2;
    painter.drawText(QRect(leadingPadding, titleTop, infoRight - leadingPadding, titleMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     titleMetrics.elidedText(event->title(), Qt::ElideRight, infoRight - leadingPadding));
    // The elapsed part of a meeting under way, taken now.
    if (showsProgress()) {
        const int barWidth = width() - buttonColumnWidth;
        const QRectF track(0, height() - progressHeight, barWidth, progressHeight);
        painter.fillRect(track, namedColor(NamedColor::strokeSecondary, this));
        painter.fillRect(
            QRectF(track.topLeft(), QSizeF(barWidth * qBound(0.0f, progress(), 1.0f), progressHeight)),
            namedColor(NamedColor::brandSecondaryPurple, this));
    }
    painter.restore();
    painter.setPen(QPen(namedColor(NamedColor::strokeSecondary, this), 1));
    painter.drawPath(shape);
}

} // namespace kavri
