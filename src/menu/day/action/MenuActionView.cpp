/*
 * Lays out and paints the bar of one meeting. The buttons and the progress bar are child widgets
 * placed by layoutButtons(), while the calendar strip, the times and the title are painted
 * directly from the model's event. Redrawing has two sources: the model's refresh signal, and a
 * watch on the time text that runs only while the bar is shown. Clicks go straight to the model,
 * which does the joining and mailing.
 */
#include "menu/day/action/MenuActionView.h"

#include "core/Localization.h"
#include "design/bridges/HTMLText.h"
#include "design/buttons/SmallGrayButtonStyle.h"
#include "design/buttons/SpecialButtonStyles.h"
#include "design/buttons/StyledButton.h"
#include "design/drawing/DrawingBlocks.h"
#include "design/drawing/HoverShortcutTooltip.h"
#include "design/drawing/ProgressBars.h"
#include "design/drawing/RoundedOutline.h"

#include <QPainter>
#include <QtMath>

namespace kavri {

namespace {
// Text starts at 16 and the colour strip is 5 wide, which leaves 11 between them.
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

    joinButton_ = new StyledButton(localized(QStringLiteral("menu_join_meeting")),
                                   std::make_shared<CustomCornerButtonStyle>(false, 0), this);
    joinButton_->setObjectName(QStringLiteral("joinButton"));
    joinButton_->setIcon(menuIcon(event->meetingServiceIconName(true), QSize(12, 12)));
    joinButton_->setIconSize(QSize(12, 12));
    joinButton_->setCursor(Qt::PointingHandCursor);
    joinTooltip_ = setHoverShortcutTooltip(
        joinButton_, localized(QStringLiteral("menu_join_meeting_hover_tooltip_description")), joinShortcut,
        joinTooltipOffset(), Qt::AlignBottom | Qt::AlignRight);
    connect(joinButton_, &QAbstractButton::clicked, this, [this] { viewModel_->join(demoMeeting_); });

    // Decided once, at construction. Without the option lateButton_ stays null, and
    // layoutButtons() gives its space to the join button.
    if (viewModel_->showLateOption()) {
        lateButton_ = new StyledButton(localized(QStringLiteral("menu_late_to_meeting")),
                                       std::make_shared<SmallGrayButtonStyle>(false), this);
        lateButton_->setObjectName(QStringLiteral("lateButton"));
        lateButton_->setIcon(menuIcon(QStringLiteral("mail"), QSize(12, 12)));
        lateButton_->setIconSize(QSize(12, 12));
        lateButton_->setCursor(Qt::PointingHandCursor);
        setHoverShortcutTooltip(lateButton_,
                                localized(QStringLiteral("menu_late_to_meeting_hover_tooltip_description")),
                                {}, QPointF(20, 60), Qt::AlignBottom | Qt::AlignRight);
        connect(lateButton_, &QAbstractButton::clicked, this, [this] { viewModel_->emailLateToMeeting(); });
    }
    connect(viewModel_.get(), &MenuActionViewModel::refreshChanged, this, [this] {
        // The model acts first, so that the bar draws the state it leaves behind. This may lead
        // ActionWrapperView to replace the bar, but deletion there is deferred, so the calls below
        // still run on a live widget.
        viewModel_->onRefresh();
        renderProgress();
        update();
    });
    progressBar_ = new ProgressBar(NamedColor::brandSecondaryPurple, this);
    progressBar_->setObjectName(QStringLiteral("progressBar"));
    // Mouse events over the progress bar go to the widget beneath it.
    progressBar_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Comes after the children are created, since layoutButtons() uses the join button and the
    // progress bar without a null test.
    layoutButtons();
    renderProgress();
}

QPointF MenuActionView::joinTooltipOffset() const {
    // The vertical offset goes with the join button's height: 30 when it is 28 high above the late
    // button, 60 when it fills all 56.
    return QPointF(188, viewModel_->showLateOption() ? 30 : 60);
}

void MenuActionView::setJoinShortcut(const QString& joinShortcut) {
    // An empty text is passed as no shortcut at all, not as an empty one.
    joinTooltip_->setShortcut(joinShortcut.isEmpty() ? std::nullopt : std::optional<QString>(joinShortcut),
                              joinTooltipOffset());
}

void MenuActionView::renderProgress() {
    // The elapsed part of a meeting under way, taken when the bar renders.
    progressBar_->setVisible(showsProgress());
    // Keeps the value within the bar's range: -0.1 becomes 0 and 1.3 becomes 1.
    progressBar_->setValue(qBound(0.0f, progress(), 1.0f));
}

void MenuActionView::showEvent(QShowEvent* event) {
    // Time has passed while the bar was hidden and hideEvent() ended the watch, so the progress is
    // taken anew and the watch started again.
    renderProgress();
    followTimeText();
    QWidget::showEvent(event);
}

void MenuActionView::hideEvent(QHideEvent* event) {
    timeText_.cancel();
    QWidget::hideEvent(event);
}

void MenuActionView::followTimeText() {
    // The callback redraws and then asks again, so the watch carries on from one change to the
    // next. Each new handle replaces the last in timeText_, and cancelling that one in hideEvent()
    // stops the chain.
    timeText_ = viewModel_->whenTimeTextChanges([this] {
        update();
        followTimeText();
    });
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
    // The progress bar ends where the button column begins: at a width of 320 and a height of 56
    // it is 240 wide and starts at y = 52.
    progressBar_->setGeometry(0, h - progressHeight, x, progressHeight);
    if (lateButton_) {
        joinButton_->setGeometry(x, 0, buttonColumnWidth, h / 2);
        // Subtracting h / 2 instead of repeating it leaves no gap at an odd height: 57 splits into
        // 28 and 29.
        lateButton_->setGeometry(x, h / 2, buttonColumnWidth, h - h / 2);
    } else {
        joinButton_->setGeometry(x, 0, buttonColumnWidth, h);
    }
}

void MenuActionView::paintEvent(QPaintEvent*) {
    const auto& event = viewModel_->event();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset runs the edges through pixel centres: a 300 by 56 bar gives a 299 by 55
    // shape.
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath shape = roundedRectPath(bounds, standardCornerRadius);
    painter.fillPath(shape, namedColor(NamedColor::backgroundSecondary, this));
    painter.save();
    // The clip cuts the square colour strip to the rounded corners.
    painter.setClipPath(shape);
    painter.fillRect(QRect(0, 0, stripWidth, height()), event->calendarColor());

    const int infoRight = width() - buttonColumnWidth - 4;
    // First line: clock, time range, status.
    const QFont caption = Typography::caption().font();
    painter.setFont(caption);
    const QFontMetrics captionMetrics(caption);
    const QFont titleFont = Typography::bodyLarge().font();
    const QFontMetrics titleMetrics(titleFont);
    // Centres both lines and the gap of 2 as one block: with line heights of 14 and 18, top is (56
    // - 14 - 2 - 18) / 2 = 11 and the title starts at 27.
    const int top = (height() - captionMetrics.height() - 2 - titleMetrics.height()) / 2;
    int x = leadingPadding;
    drawMenuImage(painter, QRectF(x, top + (captionMetrics.height() - 12) / 2.0, 12, 12),
                  QStringLiteral("clockIcon"), namedColor(NamedColor::textTertiary, this));
    x += 12 + 4;
    painter.setPen(namedColor(NamedColor::textTertiary, this));
    const QStaticText& range = rangeLine_.elided(event->startTimeText(true), caption, qMax(0, infoRight - x));
    painter.drawStaticText(QPointF(x, top), range);
    // The time range takes its room first and the status gets the rest. With infoRight at 236 and
    // a range 100.4 wide from x = 32, the status starts at 32 + 101 + 4 = 137 and has 99 left. The
    // qMax calls keep a narrow bar from asking for a negative width.
    x += qCeil(range.size().width()) + 4;
    painter.setPen(namedColor(NamedColor::brandPrimaryPurple, this));
    painter.drawStaticText(QPointF(x, top),
                           statusLine_.elided(event->statusBarTimeText(), caption, qMax(0, infoRight - x)));
    // Second line: the title.
    painter.setFont(titleFont);
    painter.setPen(namedColor(NamedColor::textPrimary, this));
    const int titleTop = top + captionMetrics.height() + 2;
    painter.drawStaticText(
        QPointF(leadingPadding, titleTop),
        titleLine_.elided(displayedLine(event->title()), titleFont, infoRight - leadingPadding));
    // Lifts the clip, so the outline is drawn last and uncut over the fill and the strip.
    painter.restore();
    painter.fillPath(roundedOutline(bounds, standardCornerRadius, 1),
                     namedColor(NamedColor::strokeSecondary, this));
}

} // namespace kavri
