/*
 * Shows a running focus session as a card and turns clicks, keys and hovering into calls on a
 * shared view model. The constructor builds the fixed controls once; after that refresh() runs on
 * each change signal of the model and decides what is visible, enabled and written. The press
 * methods check for themselves that the model takes the act before they call it. While the card is
 * hidden refresh() only marks it stale, and showEvent() catches up. The error pop-up follows the
 * same path: the badge flips a flag in the model, and refresh() opens or closes the pop-up to
 * match.
 */
#include "menu/focus/FocusActionView.h"

#include "core/Analytics.h"
#include "core/Localization.h"
#include "design/buttons/IconButtonStyle.h"
#include "design/buttons/StyledButton.h"
#include "design/buttons/TertiaryButtonStyle.h"
#include "design/controls/KeyButton.h"
#include "design/drawing/DrawingBlocks.h"
#include "design/drawing/HoverShortcutTooltip.h"
#include "design/drawing/ProgressBars.h"
#include "design/tokens/NamedColor.h"
#include "design/tokens/TextStyling.h"
#include "design/tokens/Typography.h"
#include "menu/focus/FocusToolTips.h"
#include "menu/shell/ChildPopover.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace kavri {

namespace {

constexpr int panelHeight = 56;

std::shared_ptr<const ButtonStyle> iconStyle(NamedColor color, bool disabled = false) {
    return std::make_shared<IconButtonStyle>(ThemeColor(color), disabled, QMargins(), ButtonStyleFont::major,
                                             BorderType::circle, 4);
}

std::shared_ptr<const ButtonStyle> controlStyle(bool disabled) {
    return iconStyle(NamedColor::brandPrimaryPurple, disabled);
}

std::shared_ptr<const ButtonStyle> editStyle(bool disabled) {
    return iconStyle(NamedColor::strokeSecondary, disabled);
}

// A pause, resume or stop control: its image in white on a purple circle, inside the style's
// purple ring.
class ControlButton final : public StyledButton {
public:
    ControlButton(const QString& imageName, QWidget* parent)
        : StyledButton(QString(), controlStyle(false), parent)
        , imageName_(imageName) {
        setObjectName(imageName);
        setFixedSize(20, 20);
    }

    // One the session's owner would not take now is drawn as the design draws a disabled button.
    void paintLabel(QPainter& painter, const QRect&, const QColor&) const override {
        const bool enabled = isEnabled();
        // Pen, brush and render hint are put back afterwards, so the caller's painter is left as
        // it came.
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(
            namedColor(enabled ? NamedColor::brandPrimaryPurple : NamedColor::strokeSecondary, this));
        painter.drawEllipse(QRectF(rect()));
        drawMenuImage(painter, QRectF(rect()), imageName_,
                      namedColor(enabled ? NamedColor::textWhite : NamedColor::textDisabled, this));
        painter.restore();
    }

private:
    QString imageName_;
};

StyledButton* controlButton(const QString& imageName, QWidget* parent) {
    return new ControlButton(imageName, parent);
}

std::shared_ptr<const ButtonStyle> textStyle(bool disabled) {
    return std::make_shared<TertiaryButtonStyle>(ButtonStyleFont::major,
                                                 ThemeColor(NamedColor::brandPrimaryPurple), disabled, true,
                                                 QMargins(8, 4, 0, 4));
}

StyledButton* textButton(const QString& key, QWidget* parent) {
    return new StyledButton(localized(key), textStyle(false), parent);
}

// A control takes clicks exactly while it takes its act, and looks it.
void enableWhenTaken(StyledButton* button, bool taken,
                     std::shared_ptr<const ButtonStyle> (*styleOf)(bool disabled)) {
    // refresh() comes here every second of a session, so the style is replaced only when the state
    // really changes. This relies on the buttons being built enabled and with the enabled style,
    // so that state and look agree from the start.
    if (button->isEnabled() == taken)
        return;
    button->setEnabled(taken);
    button->setButtonStyle(styleOf(!taken));
}

// What the pause and stop controls take: what the session's owner takes, less the stop or pause
// already on its way, whose controls show it going as a waiting resume's do. A pause adds nothing
// to a stop on its way; a stop still joins a pause.
bool takesPause(const FocusSessionActs& acts) {
    return acts.pause && !acts.pauseOnItsWay && !acts.stopOnItsWay;
}

bool takesStop(const FocusSessionActs& acts) {
    return acts.stop && !acts.stopOnItsWay;
}

// "FOCUS time" becomes "Focus Time". Two spaces in a row give an empty word, which has no first
// letter to raise; it is passed over, and the join puts both spaces back.
QString titleCase(const QString& text) {
    QStringList words = text.toLower().split(QLatin1Char(' '));
    for (QString& word : words)
        if (!word.isEmpty())
            word[0] = word[0].toUpper();
    return words.join(QLatin1Char(' '));
}

void logAction(const char* name, const QString& userAction) {
    logAnalyticsEvent(QString::fromLatin1(name), {{QStringLiteral("userAction"), userAction}});
}

} // namespace

// The view model must not be null: it is connected to and read before the constructor returns. A
// null focus repository is allowed for in showSeconds().
FocusActionView::FocusActionView(Dependencies dependencies, QColor calendarBlockerEventColor, QWidget* parent)
    : QWidget(parent)
    , d_(std::move(dependencies))
    , stripColor_(std::move(calendarBlockerEventColor)) {
    setObjectName(QStringLiteral("focusRunningCard"));
    setFixedHeight(panelHeight);
    setMinimumWidth(300);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    strip_ = new QWidget(this);
    strip_->setFixedWidth(4);
    // A plain child widget fills itself with its palette's window colour only when this is on;
    // without it the strip would not show.
    strip_->setAutoFillBackground(true);
    QPalette stripPalette = strip_->palette();
    stripPalette.setColor(QPalette::Window, stripColor_);
    strip_->setPalette(stripPalette);
    outer->addWidget(strip_);

    content_ = new QWidget(this);
    outer->addWidget(content_, 1);
    // This has to stay a QVBoxLayout: rebuildProgressBar() casts it back to one and appends the
    // bar below the row. The row takes all the stretch, so the bar keeps its own height.
    auto* stack = new QVBoxLayout(content_);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    stack->addLayout(row, 1);

    // Left column: caption row, then goal row.
    auto* left = new QVBoxLayout;
    left->setContentsMargins(13, 0, 0, 0);
    left->setSpacing(5);
    left->addStretch();
    auto* captionRow = new QHBoxLayout;
    captionRow->setSpacing(4);
    caption_ = new QLabel(titleCase(localized(QStringLiteral("menu_focus_view_focus_time"))), content_);
    caption_->setTextFormat(Qt::PlainText);
    styleText(caption_, Typography::caption(), NamedColor::textSecondary);
    captionRow->addWidget(caption_);
    // There are two badges for one warning. This one stands beside the caption when the session
    // has a goal; badge_ stands in the goal row when it has none. refresh() picks between them.
    captionBadge_ = new StyledButton(QStringLiteral("!"), iconStyle(NamedColor::accentWarning), content_);
    captionBadge_->setFixedSize(16, 16);
    captionRow->addWidget(captionBadge_);
    captionRow->addStretch();
    left->addLayout(captionRow);
    auto* goalRow = new QHBoxLayout;
    goalRow->setSpacing(0);
    // Title and edit button share a parent so that hovering is watched on both as one. Moving from
    // the title onto the button does not leave the group, so the button does not vanish under the
    // pointer.
    titleGroup_ = new QWidget(content_);
    auto* titleLayout = new QHBoxLayout(titleGroup_);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(4);
    title_ = new QLabel(titleGroup_);
    // The goal is the user's or the back-end's text: shown as written, never as markup.
    title_->setTextFormat(Qt::PlainText);
    styleText(title_, Typography::bodyLarge(), NamedColor::textPrimary);
    titleLayout->addWidget(title_);
    editButton_ = new StyledButton(QString(), editStyle(false), titleGroup_);
    editButton_->setObjectName(QStringLiteral("editButton"));
    editButton_->setIcon(menuIcon(QStringLiteral("editButton"), QSize(10, 10)));
    editButton_->setIconSize(QSize(10, 10));
    editButton_->setFixedSize(16, 16);
    titleLayout->addWidget(editButton_);
    titleGroup_->installEventFilter(this);
    goalRow->addWidget(titleGroup_);
    goalField_ = new QLineEdit(content_);
    goalField_->setFixedSize(201, 32);
    styleText(goalField_, Typography::bodyLarge(), NamedColor::textPrimary);
    goalField_->setTextMargins(10, 0, 10, 0);
    goalRow->addWidget(goalField_);
    badge_ = new StyledButton(QStringLiteral("!"), iconStyle(NamedColor::accentWarning), content_);
    badge_->setFixedSize(16, 16);
    goalRow->addSpacing(5);
    goalRow->addWidget(badge_);
    goalRow->addStretch();
    left->addLayout(goalRow);
    left->addStretch();
    row->addLayout(left, 1);

    // Right column: the timer and its controls.
    auto* right = new QHBoxLayout;
    right->setContentsMargins(16, 0, 16, 0);
    right->setSpacing(4);
    timer_ = new QLabel(content_);
    styleText(timer_, Typography::title(), NamedColor::textPrimary);
    right->addWidget(timer_);
    // The keys run the same methods as the buttons; only the word handed to analytics differs.
    pKey_ = new KeyButton(
        KeyEquivalentChar::p, [this] { pressPauseOrResume(QStringLiteral("keyPressed")); }, content_);
    eKey_ = new KeyButton(
        KeyEquivalentChar::e, [this] { pressStopOrEndFocus(QStringLiteral("keyPressed")); }, content_);
    right->addWidget(pKey_);
    // Pause and resume take turns in the same place: refresh() shows one of them at most.
    pauseButton_ = controlButton(QStringLiteral("pauseFocusButton"), content_);
    resumeButton_ = controlButton(QStringLiteral("startButton"), content_);
    right->addWidget(pauseButton_);
    right->addWidget(resumeButton_);
    right->addWidget(eKey_);
    stopButton_ = controlButton(QStringLiteral("stopFocusButton"), content_);
    right->addWidget(stopButton_);
    endFocusButton_ = textButton(QStringLiteral("focus_action_view_end_focus"), content_);
    skipBreakButton_ = textButton(QStringLiteral("focus_action_view_skip_focus"), content_);
    right->addWidget(endFocusButton_);
    right->addWidget(skipBreakButton_);
    row->addLayout(right);

    for (auto* hovered : {pauseButton_, resumeButton_, stopButton_})
        hovered->installEventFilter(this);
    connect(pauseButton_, &QAbstractButton::clicked, this,
            [this] { pressPauseOrResume(QStringLiteral("click")); });
    connect(resumeButton_, &QAbstractButton::clicked, this,
            [this] { pressPauseOrResume(QStringLiteral("click")); });
    connect(stopButton_, &QAbstractButton::clicked, this,
            [this] { pressStopOrEndFocus(QStringLiteral("click")); });
    connect(endFocusButton_, &QAbstractButton::clicked, this,
            [this] { pressStopOrEndFocus(QStringLiteral("click")); });
    connect(skipBreakButton_, &QAbstractButton::clicked, this, [this] { pressSkipBreak(); });
    connect(editButton_, &QAbstractButton::clicked, this, [this] { pressEdit(); });
    connect(badge_, &QAbstractButton::clicked, this, [this] { toggleBadge(); });
    connect(captionBadge_, &QAbstractButton::clicked, this, [this] { toggleBadge(); });
    connect(goalField_, &QLineEdit::returnPressed, this, [this] { commitGoal(); });
    // textEdited is sent for the user's typing only, not for setText(), so the text that refresh()
    // writes into the field is not sent back to the model.
    connect(goalField_, &QLineEdit::textEdited, this,
            [this](const QString& text) { d_.viewModel->setFocusGoalString(text); });

    const auto at = Qt::AlignBottom | Qt::AlignLeft;
    pauseTip_ = std::make_unique<HoverShortcutTooltip>(
        this, localized(QStringLiteral("focus_action_view_pause_hover_tooltip_description")),
        QStringLiteral("P"), QPointF(180, 46), at);
    resumeTip_ = std::make_unique<HoverShortcutTooltip>(
        this, localized(QStringLiteral("focus_action_view_resume_hover_tooltip_description")),
        QStringLiteral("P"), QPointF(168, 46), at);
    endTip_ = std::make_unique<HoverShortcutTooltip>(
        this, localized(QStringLiteral("focus_action_view_end_hover_tooltip_description")),
        QStringLiteral("E"), QPointF(193, 46), at);

    connect(d_.viewModel.get(), &FocusActionViewModel::changed, this, &FocusActionView::refresh);
    // If the card counts as hidden at this point, this only sets stale_, and the first showEvent()
    // fills the card in.
    refresh();
}

// The repository is shared and may outlive the card, so the seconds must be switched off here if a
// hide has not done so already. The pop-up is made with the window, not with this card, so it is
// closed by hand.
FocusActionView::~FocusActionView() {
    showSeconds(false);
    if (errorPopup_)
        errorPopup_->closeQuietly();
}

FocusActionView::Controls FocusActionView::controls() const {
    const auto& vm = *d_.viewModel;
    if (!vm.currentlyInBreakSession())
        return Controls::pauseAndStop;
    // The index counts from 0, so with four time frames a break at index 3 is the last one and
    // offers to end the focus, while one at index 2 can be skipped. A break with no known index is
    // treated as one that can be skipped.
    const auto index = vm.currentTimeFrameIndex();
    if (index && vm.timeFrames().size() == std::size_t(*index) + 1)
        return Controls::endFocus;
    return Controls::skipBreak;
}

FocusActionView::Hover FocusActionView::chosenHover(bool pause, bool resume, bool end) {
    return pause ? Hover::pause : resume ? Hover::resume : end ? Hover::end : Hover::none;
}

// With a width of 300 and a progress of 0.25 the fill is 75. Fractions are cut off, and progress
// below 0 or above 1 is held to the card's edges.
int FocusActionView::breakFillWidth(int width) const {
    const auto progress = d_.viewModel->currentFrameProgress();
    if (!progress)
        return 0;
    return std::clamp(int(float(width) * progress->second), 0, width);
}

bool FocusActionView::showsBadge() const {
    return (d_.integrations && d_.integrations->showErrorToolTip()) || !d_.viewModel->noMeetingConflict();
}

// One method serves both directions, and the timer's state decides which. The acts are checked
// here as well as in refresh() because the P key stays set while the act is not taken. With a
// pause already on its way, for example, a second P does nothing.
void FocusActionView::pressPauseOrResume(const QString& userAction) {
    if (controls() != Controls::pauseAndStop)
        return;
    const auto& acts = d_.viewModel->acts();
    if (!(d_.viewModel->timerIsPaused() ? acts.resume : takesPause(acts)))
        return;
    if (d_.viewModel->timerIsPaused()) {
        logAction("FocusActionViewResumeClicked", userAction);
        d_.viewModel->resume();
    } else {
        logAction("FocusActionViewPauseClicked", userAction);
        // Pausing and stopping go through the same call: false here pauses, while true in
        // pressStopOrEndFocus() ends the session.
        d_.viewModel->endSession(false);
    }
}

void FocusActionView::pressStopOrEndFocus(const QString& userAction) {
    if (!takesStop(d_.viewModel->acts()))
        return;
    // The controls that are showing decide the name logged, and whether the press counts at all.
    switch (controls()) {
    case Controls::pauseAndStop:
        logAction("FocusActionViewStopClicked", userAction);
        break;
    case Controls::endFocus:
        logAction("FocusBreakTimerEndFocusClicked", userAction);
        break;
    case Controls::skipBreak:
        // In a break that can be skipped there is no stop control, so the press ends nothing and
        // logs nothing.
        return;
    }
    d_.viewModel->endSession(true);
}

void FocusActionView::pressSkipBreak() {
    if (!d_.viewModel->acts().skip || controls() != Controls::skipBreak)
        return;
    logAnalyticsEvent(QStringLiteral("FocusBreakTimerSkipClicked"));
    d_.viewModel->skipBreak();
}

void FocusActionView::pressEdit() {
    if (!d_.viewModel->acts().change)
        return;
    logAnalyticsEvent(QStringLiteral("FocusActionViewEditGoalClicked"));
    // The mode comes first, so that a refresh() set off by the change can show the field before it
    // is given the focus.
    d_.viewModel->setEditMode(FocusActionViewModel::FocusGoalEditMode::editing);
    goalField_->setFocus();
}

// Return ends the edit in either case, but an unchanged goal is not sent: with "Write" stored and
// "Write" in the field the method stops after going idle. Without a session or a stored goal there
// is nothing to compare with, so the update is sent even for an empty text. While the model takes
// no change, the edit stays open.
void FocusActionView::commitGoal() {
    if (!d_.viewModel->acts().change)
        return;
    auto& vm = *d_.viewModel;
    vm.setEditMode(FocusActionViewModel::FocusGoalEditMode::idle);
    const auto& session = vm.focusSession();
    if (session && session->goal && *session->goal == vm.focusGoalString())
        return;
    vm.updateGoal();
}

void FocusActionView::toggleBadge() {
    auto& vm = *d_.viewModel;
    // Only the flag changes here; the pop-up itself is opened and closed at the end of refresh().
    vm.setErrorToolTipShown(!vm.isErrorToolTipShown());
}

// Each button has its own flag, so the result does not depend on whether the leave of one or the
// enter of the next comes first. If pause and end are both set, only the pause bubble shows.
// Callers name one of the three buttons; Hover::none would land on the end flag.
void FocusActionView::setHover(Hover which, bool inside) {
    (which == Hover::pause ? hoverPause_ : which == Hover::resume ? hoverResume_ : hoverEnd_) = inside;
    const Hover chosen = chosenHover(hoverPause_, hoverResume_, hoverEnd_);
    pauseTip_->setShow(chosen == Hover::pause);
    resumeTip_->setShow(chosen == Hover::resume);
    endTip_->setShow(chosen == Hover::end);
}

void FocusActionView::hoverTitle(bool inside) {
    auto& vm = *d_.viewModel;
    using Mode = FocusActionViewModel::FocusGoalEditMode;
    // A pointer that leaves the title must not end an edit in progress, and a paused session does
    // not offer the edit button on hover.
    if (vm.timerIsPaused() || vm.editMode() == Mode::editing)
        return;
    vm.setEditMode(inside ? Mode::hovered : Mode::idle);
}

// Events are only watched: the base class's answer is passed on, so the buttons still get their
// own enter and leave events.
bool FocusActionView::eventFilter(QObject* watched, QEvent* event) {
    const bool enter = event->type() == QEvent::Enter;
    if (enter || event->type() == QEvent::Leave) {
        if (watched == titleGroup_)
            hoverTitle(enter);
        else if (watched == pauseButton_)
            setHover(Hover::pause, enter);
        else if (watched == resumeButton_)
            setHover(Hover::resume, enter);
        else if (watched == stopButton_)
            setHover(Hover::end, enter);
    }
    return QWidget::eventFilter(watched, event);
}

void FocusActionView::rebuildProgressBar() {
    // refresh() calls this each time, but the frames seldom differ from those drawn, so the bar is
    // normally kept and only its progress moves.
    if (progressBar_ && drawnFrames_ == d_.viewModel->timeFrames())
        return;
    // Deleting the bar also takes it out of the layout and clears the QPointer. On the first call
    // the pointer is null and nothing happens.
    delete progressBar_;
    drawnFrames_ = d_.viewModel->timeFrames();
    std::vector<FocusProgressBar::Block> blocks;
    for (const auto& frame : drawnFrames_)
        blocks.push_back({frame.isBreak, int(frame.duration)});
    progressBar_ =
        new FocusProgressBar(std::move(blocks), ThemeColor(NamedColor::brandSecondaryPurple), content_);
    progressBar_->setFixedHeight(4);
    static_cast<QVBoxLayout*>(content_->layout())->addWidget(progressBar_);
}

void FocusActionView::showEvent(QShowEvent* event) {
    showSeconds(true);
    // Only a refresh that was passed over while the card was hidden has to be made up for.
    if (stale_)
        refresh();
    QWidget::showEvent(event);
}

void FocusActionView::hideEvent(QHideEvent* event) {
    showSeconds(false);
    QWidget::hideEvent(event);
}

void FocusActionView::showSeconds(bool shown) {
    // The countdown wakes every second only while a card shows its seconds.
    if (shown == showsSeconds_ || !d_.focusRepository)
        return;
    showsSeconds_ = shown;
    d_.focusRepository->setSecondsShown(shown);
}

void FocusActionView::refresh() {
    // The model changes every second of a session: while the menu is closed nothing is drawn,
    // so the card catches up when it shows again.
    stale_ = hiddenFromUser(this) && !errorPopup_;
    // An open pop-up keeps the refresh going even on a hidden card, since the end of this method
    // is what closes it.
    if (stale_)
        return;
    const auto& vm = *d_.viewModel;
    using Mode = FocusActionViewModel::FocusGoalEditMode;
    const bool inBreak = vm.currentlyInBreakSession();
    const bool editing = vm.editMode() == Mode::editing;
    const auto& session = vm.focusSession();
    // An empty goal counts as none. This decides both the caption and which of the two badges is
    // used.
    const bool hasGoal = session && session->goal && !session->goal->isEmpty();

    strip_->setVisible(!inBreak);
    // This has to come before the next two lines: the bar does not exist until the first call has
    // built it.
    rebuildProgressBar();
    progressBar_->setTimePassed(vm.progressValue());
    progressBar_->setVisible(session && !inBreak);

    // A write that failed or got no answer is told in the caption's place, on a second line where
    // the timer leaves it too little room for one.
    const QString error = vm.actionError();
    // Text, wrapping and colour are touched only when the message changes, not at every tick. Both
    // start out as "no error", matching the caption the constructor made.
    if (error != shownError_) {
        shownError_ = error;
        caption_->setWordWrap(!error.isEmpty());
        caption_->setText(error.isEmpty() ? titleCase(localized(QStringLiteral("menu_focus_view_focus_time")))
                                          : error);
        styleText(caption_, Typography::caption(),
                  error.isEmpty() ? NamedColor::textSecondary : NamedColor::accentNegative);
    }
    // A failure is shown even for a session without a goal, but an edit in progress hides the
    // caption either way.
    caption_->setVisible(!editing && (hasGoal || !error.isEmpty()));
    const bool badge = showsBadge();
    const bool negative = d_.integrations && d_.integrations->showErrorToolTip();
    // The flag starts false, which matches the warning style both badges are built with, so the
    // styles are replaced only on a real change.
    if (negative != negativeBadge_) {
        negativeBadge_ = negative;
        const auto badgeStyle = iconStyle(negative ? NamedColor::accentNegative : NamedColor::accentWarning);
        captionBadge_->setButtonStyle(badgeStyle);
        badge_->setButtonStyle(badgeStyle);
    }
    // The two conditions exclude each other. During an edit a session with a goal shows neither
    // badge, while one without a goal keeps the badge beside the field.
    captionBadge_->setVisible(badge && !editing && hasGoal);
    badge_->setVisible(badge && !hasGoal);

    titleGroup_->setVisible(!editing);
    goalField_->setVisible(editing);
    // Setting the text moves the cursor to the end, so it is done only when the model holds
    // something else. After ordinary typing the two already agree, and the cursor stays where the
    // user put it.
    if (editing && goalField_->text() != vm.focusGoalString())
        goalField_->setText(vm.focusGoalString());
    title_->setText(inBreak ? localized(QStringLiteral("focus_action_view_break_title"))
                            : withoutVariationSelectors(vm.focusGoal()));
    editButton_->setVisible(vm.editMode() == Mode::hovered);
    timer_->setText(FocusActionViewModel::timerText(double(vm.currentTimeRemaining())));

    const Controls shown = controls();
    const bool group = shown == Controls::pauseAndStop;
    pauseButton_->setVisible(group && !vm.timerIsPaused());
    resumeButton_->setVisible(group && vm.timerIsPaused());
    stopButton_->setVisible(group);
    endFocusButton_->setVisible(shown == Controls::endFocus);
    skipBreakButton_->setVisible(shown == Controls::skipBreak);
    const auto& acts = vm.acts();
    // Whether a button shows and whether it is enabled are settled separately: a pause on its way
    // leaves the pause button in place but greyed. Stop and end focus follow the same rule because
    // both end the session through one method.
    enableWhenTaken(pauseButton_, takesPause(acts), controlStyle);
    enableWhenTaken(resumeButton_, acts.resume, controlStyle);
    enableWhenTaken(stopButton_, takesStop(acts), controlStyle);
    enableWhenTaken(endFocusButton_, takesStop(acts), textStyle);
    enableWhenTaken(skipBreakButton_, acts.skip, textStyle);
    enableWhenTaken(editButton_, acts.change, editStyle);
    goalField_->setEnabled(acts.change);
    // P works where pause or resume is showing, E also in the last break. The keys are not
    // switched off while an act is not taken, so the press methods must check that themselves.
    pKey_->setKeyEquivalent(group ? std::optional(KeyEquivalentChar::p) : std::nullopt);
    eKey_->setKeyEquivalent(shown != Controls::skipBreak ? std::optional(KeyEquivalentChar::e)
                                                         : std::nullopt);

    if (vm.isErrorToolTipShown() && !errorPopup_) {
        // Stands in when there are no integrations, reporting no status and no error, so the
        // pop-up can still tell of a meeting conflict. It is static so that a reference to it
        // stays good however long the pop-up lives.
        static const struct NoIntegrations final : IntegrationStatusReading {
            std::optional<FocusIntegrationToolStatus> slackIntegrationToolStatus() const override {
                return {};
            }
            std::optional<FocusIntegrationToolStatus> googleIntegrationToolStatus() const override {
                return {};
            }
            bool showErrorToolTip() const override { return false; }
            bool shouldSubscribeAgain() const override { return false; }
        } none;
        auto* tip = new FocusErrorToolTip(
            d_.integrations ? *d_.integrations : static_cast<const IntegrationStatusReading&>(none),
            vm.meetingConflict(), vm.noMeetingConflict(), d_.openSettings);
        errorPopup_ = new ChildPopover(tip, Qt::RightEdge, NamedColor::backgroundSecondary, window());
        // A click on the badge closes the pop-up and must not open it again.
        errorPopup_->setAttribute(Qt::WA_NoMouseReplay);
        // The handler does not keep the model alive, and it clears the flag only if it is still
        // set, so a dismissal after the model has cleared it changes nothing.
        QPointer<FocusActionViewModel> model(d_.viewModel.get());
        connect(errorPopup_, &ChildPopover::dismissed, this, [model] {
            if (model && model->isErrorToolTipShown())
                model->setErrorToolTipShown(false);
        });
        // The badges were given their visibility earlier in this same call, so the pop-up is
        // placed beside the one now showing.
        QWidget* anchor = badge_->isVisible() ? badge_ : captionBadge_;
        errorPopup_->showBeside(QRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size()));
    } else if (!vm.isErrorToolTipShown() && errorPopup_) {
        errorPopup_->closeQuietly();
    }
    // The break's fill is painted, not a widget, so it advances only if the card is drawn again.
    update();
}

void FocusActionView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half pixel inset puts the middle of the one pixel border at 0.5, so the line covers
    // exactly the outermost pixel row instead of straddling the edge.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    painter.fillPath(shape, namedColor(NamedColor::backgroundSecondary, this));
    if (d_.viewModel->currentlyInBreakSession()) {
        painter.save();
        // The clip keeps the fill inside the rounded corners. It is taken off again before the
        // border is drawn, or the outer half of the line would be cut away.
        painter.setClipPath(shape);
        painter.fillRect(QRect(0, 0, breakFillWidth(width()), height()),
                         namedColor(NamedColor::backgroundGreen, this));
        painter.restore();
    }
    painter.setPen(QPen(namedColor(NamedColor::strokeSecondary, this), 1));
    painter.drawPath(shape);
}

} // namespace kavri
