/*
 * Builds the focus panel once, in the constructor, and from then on keeps it in step with the
 * shared view model. Clicks and typing are passed to the model; its changed signal runs refresh,
 * which copies the model's state into the widgets and ends in syncPopovers, where the two pop-ups
 * are opened or closed to match the model's flags. Starting a session hands startFocus a callback
 * that may run after the panel is gone, so it holds what it needs weakly. Showing the panel may
 * move the keyboard focus to the start button, and hiding it closes the pop-ups and clears their
 * flags.
 */
#include "menu/focus/MenuFocusView.h"

#include "core/Analytics.h"
#include "core/Localization.h"
#include "design/buttons/IconButtonStyle.h"
#include "design/buttons/SpecialButtonStyles.h"
#include "design/buttons/StyledButton.h"
#include "design/buttons/TertiaryButtonStyle.h"
#include "design/controls/KeyButton.h"
#include "design/controls/NumericTextField.h"
#include "design/drawing/DrawingBlocks.h"
#include "design/drawing/EmojiScrollView.h"
#include "design/drawing/RoundedCornersShape.h"
#include "design/drawing/Shadow.h"
#include "design/tokens/NamedColor.h"
#include "design/tokens/PlaceholderColor.h"
#include "design/tokens/TextStyling.h"
#include "design/tokens/Typography.h"
#include "menu/focus/FocusToolTips.h"
#include "menu/shell/ChildPopover.h"
#include "platform/popover/PopupKeyboard.h"
#include <QAbstractScrollArea> // the emoji view keeps a pointer to one

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kavri {

namespace {

// In minutes, as the length field passes its number to setFocusDurationInMin: 240 is four hours.
constexpr qint64 maxFocusDuration = 240;
// Shared by paintEvent and updateShadow, so that the shadow keeps the outline of the panel.
constexpr qreal panelCornerRadius = 16;

// The pending state is fixed when the style is made, so refresh gives the button a new style each
// time that state flips.
std::shared_ptr<const ButtonStyle> startButtonStyle(bool pending) {
    return std::make_shared<CustomCornerButtonStyle>(pending, 16);
}

// A quick choice: its text on brand purple when chosen, else on nothing.
class CycleChip final : public QAbstractButton {
public:
    explicit CycleChip(QWidget* parent)
        : QAbstractButton(parent) {
        setCursor(Qt::PointingHandCursor);
        // Kept as a dynamic property and not as a member, so that code holding the chip as a plain
        // QAbstractButton, which is how chips() hands it out, can still read it.
        setProperty("selected", false);
    }
    // refresh calls this for each chip on every change of the model, so an unchanged chip returns
    // early and is not repainted. A real change also asks for a new layout, because refresh gives
    // the chosen chip another font and the size hint is measured with that font.
    void setSelected(bool selected) {
        if (property("selected").toBool() == selected)
            return;
        setProperty("selected", selected);
        updateGeometry();
        update();
    }
    // Ten pixels are added to the text in each direction, five on each side as the text is drawn
    // centred: a text of 60 by 18 asks for 70 by 28.
    QSize sizeHint() const override {
        const QSize text = QFontMetrics(font()).size(Qt::TextSingleLine, this->text());
        return text + QSize(10, 10);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const bool selected = property("selected").toBool();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (selected) {
            QPainterPath path;
            path.addRoundedRect(QRectF(rect()), 4, 4);
            painter.fillPath(path, namedColor(NamedColor::brandPrimaryPurple, this));
        }
        painter.setFont(font());
        painter.setPen(namedColor(selected ? NamedColor::textWhite : NamedColor::textTertiary, this));
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

std::shared_ptr<const ButtonStyle> iconStyle(NamedColor color, BorderType border) {
    return std::make_shared<IconButtonStyle>(ThemeColor(color), false, QMargins(), ButtonStyleFont::major,
                                             border, 4);
}

std::shared_ptr<const ButtonStyle> breakButtonStyle(NamedColor color, bool hoverInvert) {
    return std::make_shared<TertiaryButtonStyle>(ButtonStyleFont::minor, ThemeColor(color), false,
                                                 hoverInvert, QMargins(24, 12, 24, 12));
}

QLabel* label(const QString& text, const TextStyle& style, NamedColor color, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    // Without this QLabel guesses the format, and a text that looks like markup would be rendered
    // instead of shown as written.
    l->setTextFormat(Qt::PlainText);
    styleText(l, style, color);
    return l;
}

QLabel* emoji(const QString& text, QWidget* parent) {
    auto* l = new QLabel(withoutVariationSelectors(text), parent);
    l->setTextFormat(Qt::PlainText);
    // The colour emoji font, as the reels use it, at the size of the break row.
    QFont font = EmojiScrollView::emojiFont();
    font.setPixelSize(20);
    l->setFont(font);
    return l;
}

// The rounded box behind the break rows.
QWidget* breakBox(QWidget* parent) {
    auto* box = new ColorBox(NamedColor::backgroundTertiary, NamedColor::strokeSecondary, 4, parent);
    box->setFixedHeight(40);
    // makeBreakRows casts the layout of this box back to QHBoxLayout without a check, so the type
    // here and the casts there must change together.
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(10, 0, 0, 0);
    row->setSpacing(6);
    return box;
}

} // namespace

MenuFocusView::MenuFocusView(Dependencies dependencies, QWidget* parent)
    : QWidget(parent)
    , d_(std::move(dependencies)) {
    setObjectName(QStringLiteral("MenuFocusView"));
    setFixedHeight(panelHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // All rows sit in this inner widget, so refresh can disable the whole panel with one call
    // while a request runs.
    content_ = new QWidget(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(content_);
    auto* column = new QVBoxLayout(content_);
    // The rows have to fit the fixed height. From 200, the margins take 28 and the three gaps 30,
    // which leaves 142. The length field, break box and goal frame are fixed at 33, 40 and 44,
    // together 117, so 25 remain for the header, whose 20-pixel buttons and 4-pixel bottom margin
    // need 24.
    column->setContentsMargins(24, 12, 24, 16);
    column->setSpacing(10);
    column->addWidget(makeHeader());
    column->addWidget(makeLengthRow());
    column->addWidget(makeBreakRows());
    column->addWidget(makeGoalRow());
    shadow_ = new ShadowUnderlay(this);
    connect(d_.viewModel.get(), &MenuFocusViewModel::changed, this, &MenuFocusView::refresh);
    // The first fill. It must come after the four rows are made, because refresh uses their
    // widgets without testing for null.
    refresh();
}

// The pop-ups are created with window() and not with this panel, so the panel closes them itself.
// The QPointers are null for a pop-up that was never opened or has already been deleted.
MenuFocusView::~MenuFocusView() {
    for (ChildPopover* popover : {warningPopover_.data(), breakPopover_.data()})
        if (popover)
            popover->closeQuietly();
}

QWidget* MenuFocusView::makeHeader() {
    header_ = new QWidget(content_);
    header_->setObjectName(QStringLiteral("focusPanelHeader"));
    auto* row = new QHBoxLayout(header_);
    row->setContentsMargins(0, 0, 0, 4);
    row->setSpacing(3);
    title_ = label(localized(QStringLiteral("menu_focus_view_focus_time")), Typography::captionEmphasized(),
                   NamedColor::textPrimary, header_);
    row->addWidget(title_);
    // A failed start is told in the title's place: beside the title the line would be cut, and
    // the panel has no height to spare for a second line.
    error_ = new TextLine(QString(), Typography::caption(), NamedColor::accentNegative, header_);
    // Ignoring the width hint keeps a long error from widening the panel; the line takes whatever
    // room the row has left.
    error_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    error_->hide();
    row->addWidget(error_, 1);
    // Keeps the buttons at the right edge while the error is hidden. Once the error shows, its
    // stretch of 1 wins over the 0 here and it gets the free width.
    row->addStretch(0);
    settings_ =
        new StyledButton(QString(), iconStyle(NamedColor::strokeSecondary, BorderType::none), header_);
    settings_->setIcon(menuIcon(QStringLiteral("settingsIcon"), QSize(16, 16)));
    settings_->setIconSize(QSize(16, 16));
    settings_->setFixedSize(20, 20);
    row->addWidget(settings_);
    row->addSpacing(5);
    auto* divider = new ColorBox(NamedColor::strokeTertiary, std::nullopt, 0, header_);
    divider->setFixedSize(1, 16);
    row->addWidget(divider);
    // This key and the close button below both end in closeClicked; the word they pass tells the
    // analytics event which of the two was used.
    escapeKey_ = new KeyButton(
        KeyEquivalentChar::escape, [this] { closeClicked(QStringLiteral("keyPressed")); }, header_);
    row->addWidget(escapeKey_);
    close_ = new StyledButton(QString(), iconStyle(NamedColor::textTertiary, BorderType::none), header_);
    close_->setIcon(menuIcon(QStringLiteral("close"), QSize(16, 16)));
    close_->setIconSize(QSize(16, 16));
    close_->setFixedSize(20, 20);
    row->addWidget(close_);
    connect(settings_, &QAbstractButton::clicked, this, &MenuFocusView::settingsClicked);
    connect(close_, &QAbstractButton::clicked, this, [this] { closeClicked(QStringLiteral("click")); });
    return header_;
}

QWidget* MenuFocusView::makeLengthRow() {
    auto* rowWidget = new QWidget(content_);
    auto* row = new QHBoxLayout(rowWidget);
    row->setContentsMargins(0, 0, 0, 0);

    auto* field = new ColorBox(std::nullopt, NamedColor::strokePrimary, 4, rowWidget);
    field->setFixedHeight(33);
    auto* fieldRow = new QHBoxLayout(field);
    fieldRow->setContentsMargins(1, 0, 4, 0);
    fieldRow->setSpacing(0);
    length_ = new NumericTextField(QString(), d_.viewModel->focusDurationInMin(), false, 0, maxFocusDuration,
                                   field);
    length_->setFrame(false);
    length_->setAlignment(Qt::AlignCenter);
    length_->setFixedSize(44, 31);
    styleText(length_, Typography::title(), NamedColor::textLink);
    // A copy of the current palette with only Base changed: the field stops painting its own
    // background and its other colours stay as they are.
    QPalette clear = length_->palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    length_->setPalette(clear);
    fieldRow->addWidget(length_);
    auto* rule = new ColorBox(NamedColor::strokePrimary, std::nullopt, 0, field);
    rule->setFixedSize(1, 25);
    fieldRow->addWidget(rule);
    fieldRow->addSpacing(4);
    fieldRow->addWidget(label(localized(QStringLiteral("menu_focus_view_minute_abbreviation")),
                              Typography::body(), NamedColor::textTertiary, field));
    row->addWidget(field);

    row->addSpacing(5);
    warning_ = new StyledButton(QStringLiteral("!"), iconStyle(NamedColor::accentWarning, BorderType::circle),
                                rowWidget);
    warning_->setFont(Typography::caption().font());
    warning_->setFixedSize(16, 16);
    // The warning comes and goes with the meeting conflict. Keeping its 16 pixels while it is
    // hidden stops the row from shifting.
    QSizePolicy keepPlace = warning_->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    warning_->setSizePolicy(keepPlace);
    row->addWidget(warning_);
    row->addStretch(1);

    // The index of a chip carries its meaning: the click handlers below and the cycles array in
    // refresh both count on the order single, double, until the next event.
    for (auto& chip : chips_) {
        chip = new CycleChip(rowWidget);
        row->addWidget(chip);
    }
    // Only this text is fixed. The labels of the other two come from the model and are filled in
    // by refresh.
    chips_[2]->setText(localized(QStringLiteral("menu_focus_view_until_next_event")));

    // A number the model already has is not written back, so refresh putting the model's value in
    // the field cannot set off another write.
    connect(length_, &NumericTextField::numberChanged, this, [this](qint64 minutes) {
        if (minutes != d_.viewModel->focusDurationInMin())
            d_.viewModel->setFocusDurationInMin(minutes);
    });
    // Return in this field does not start a session, unlike Return in the goal field; it only has
    // the model work out the selected cycle again.
    connect(length_, &QLineEdit::returnPressed, this, [this] { d_.viewModel->updateSelectedCycle(); });
    connect(warning_, &QAbstractButton::clicked, this, [this] { d_.viewModel->toggleFocusWarning(); });
    connect(chips_[0], &QAbstractButton::clicked, this, [this] { d_.viewModel->singleCycleSelected(true); });
    connect(chips_[1], &QAbstractButton::clicked, this, [this] { d_.viewModel->doubleCycleSelected(true); });
    connect(chips_[2], &QAbstractButton::clicked, this, [this] { d_.viewModel->untilNextMeetingSelected(); });
    return rowWidget;
}

QWidget* MenuFocusView::makeBreakRows() {
    breakRows_ = new QStackedWidget(content_);
    // The same height as the boxes from breakBox, so swapping the two pages never moves the goal
    // row.
    breakRows_->setFixedHeight(40);

    withBreaks_ = breakBox(breakRows_);
    auto* with = static_cast<QHBoxLayout*>(withBreaks_->layout());
    with->addWidget(emoji(QStringLiteral("☕️"), withBreaks_));
    breakText_ = label(QString(), Typography::captionEmphasized(), NamedColor::textSecondary, withBreaks_);
    with->addWidget(breakText_);
    // The faint circle frames the glyph; the glyph itself takes a text colour so that it reads.
    auto helpStyle = std::make_shared<IconButtonStyle>(NamedColor::strokeSecondary, false, QMargins(),
                                                       ButtonStyleFont::major, BorderType::circle, 4);
    helpStyle->setLabelColor(NamedColor::textSecondary);
    help_ = new StyledButton(QStringLiteral("?"), std::move(helpStyle), withBreaks_);
    help_->setFont(Typography::buttonMinor().font());
    help_->setFixedSize(16, 16);
    with->addWidget(help_);
    with->addStretch(1);
    removeBreaks_ = new StyledButton(localized(QStringLiteral("menu_focus_view_remove_breaks")),
                                     breakButtonStyle(NamedColor::textTertiary, false), withBreaks_);
    // Two pixels less than the box, which leaves its one-pixel edge free above and below the
    // button.
    removeBreaks_->setMaximumHeight(38);
    with->addWidget(removeBreaks_);

    withoutBreaks_ = breakBox(breakRows_);
    auto* without = static_cast<QHBoxLayout*>(withoutBreaks_->layout());
    without->addWidget(emoji(QStringLiteral("🌝️"), withoutBreaks_));
    without->addWidget(label(localized(QStringLiteral("menu_focus_view_no_breaks")),
                             Typography::captionEmphasized(), NamedColor::textSecondary, withoutBreaks_));
    without->addStretch(1);
    addBreaks_ = new StyledButton(localized(QStringLiteral("menu_focus_view_add_breaks")),
                                  breakButtonStyle(NamedColor::brandPrimaryPurple, true), withoutBreaks_);
    addBreaks_->setMaximumHeight(38);
    without->addWidget(addBreaks_);

    // The stack shows one page at a time. While the page without breaks is up, help_ is not
    // visible, and syncPopovers relies on that to keep its pop-up from opening.
    breakRows_->addWidget(withBreaks_);
    breakRows_->addWidget(withoutBreaks_);
    connect(help_, &QAbstractButton::clicked, this, [this] { d_.viewModel->toggleBreakToolTip(); });
    connect(removeBreaks_, &QAbstractButton::clicked, this,
            [this] { d_.viewModel->setFocusWithBreaks(false); });
    connect(addBreaks_, &QAbstractButton::clicked, this, [this] { d_.viewModel->setFocusWithBreaks(true); });
    return breakRows_;
}

QWidget* MenuFocusView::makeGoalRow() {
    auto* rowWidget = new QWidget(content_);
    auto* row = new QHBoxLayout(rowWidget);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    auto* frame = new ColorBox(std::nullopt, NamedColor::strokeSecondary, 4, rowWidget);
    frame->setFixedHeight(44);
    auto* frameRow = new QHBoxLayout(frame);
    frameRow->setContentsMargins(10, 1, 10, 1);
    goal_ = new QLineEdit(frame);
    goal_->setFrame(false);
    goal_->setPlaceholderText(localized(QStringLiteral("menu_focus_view_set_a_goal")));
    styleText(goal_, Typography::bodyLarge(), NamedColor::textSecondary);
    keepPlaceholderColor(goal_);
    QPalette clear = goal_->palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    goal_->setPalette(clear);
    frameRow->addWidget(goal_);
    row->addWidget(frame, 1);

    // The key and the start button share startFocusClicked, so both also run startedFromButton.
    pKey_ = new KeyButton(
        KeyEquivalentChar::p, [this] { startFocusClicked(); }, rowWidget);
    row->addWidget(pKey_);
    start_ = new StyledButton(QStringLiteral("▶"), startButtonStyle(false), rowWidget);
    start_->setFont(TextStyle{10, FontWeight::regular}.font());
    start_->setFixedSize(48, 32);
    row->addWidget(start_);
    setHoverShortcutTooltip(start_, localized(QStringLiteral("menu_focus_view_hover_tooltip_description")),
                            keyEquivalentDisplayName(KeyEquivalentChar::p), QPointF(-165, 0), Qt::AlignLeft);

    // The goal lives in the model as typed; the model is not told of it otherwise.
    connect(goal_, &QLineEdit::textEdited, this,
            [this](const QString& text) { d_.viewModel->currentGoal = text; });
    // Return takes the other path: goalSubmitted starts the session in the same way but leaves
    // startedFromButton alone.
    connect(goal_, &QLineEdit::returnPressed, this, &MenuFocusView::goalSubmitted);
    connect(start_, &QAbstractButton::clicked, this, &MenuFocusView::startFocusClicked);
    return rowWidget;
}

void MenuFocusView::refresh() {
    const auto& m = *d_.viewModel;
    // Qt disables the children along with their parent but remembers those disabled on their own,
    // so the setEnabled calls further down still hold when the content is enabled again.
    content_->setEnabled(!m.doingAPICall());
    // Written only when it differs, so a refresh set off by typing leaves the field as the user
    // has it.
    if (length_->number() != m.focusDurationInMin())
        length_->setNumber(m.focusDurationInMin());
    warning_->setVisible(!m.noMeetingConflict());
    chips_[0]->setText(m.singleCycleLabel());
    chips_[1]->setText(m.doubleCycleLabel());
    // Must stay in the order of chips_, because the loop pairs the two by index.
    const std::array<SelectedCycle, 3> cycles{SelectedCycle::singleCycle, SelectedCycle::doubleCycle,
                                              SelectedCycle::untilNextMeeting};
    for (std::size_t i = 0; i < chips_.size(); ++i) {
        const bool selected = m.selectedCycle() == cycles[i];
        auto* chip = static_cast<CycleChip*>(chips_[i]);
        // Set before setSelected, whose request for a new layout then measures the text in the new
        // font.
        chip->setFont(selected ? Typography::subtitle().font() : Typography::bodyLarge().font());
        chip->setSelected(selected);
    }
    const FocusCycle plan = m.plannedCycle();
    // The page follows the plan and not the user's wish. With breaks wanted but a length too short
    // to hold one, the plan has none: the page without breaks shows, and its add button is
    // disabled below.
    breakRows_->setCurrentWidget(plan.withBreaks ? withBreaks_ : withoutBreaks_);
    breakText_->setText(
        localizedWithCount(QStringLiteral("menu_focus_view_x_min_breaks"), plan.breakMinutes));
    // Breaks cannot be changed during a request, nor while the session runs until the next
    // meeting.
    const bool breaksLocked = m.doingAPICall() || m.selectedCycle() == SelectedCycle::untilNextMeeting;
    removeBreaks_->setEnabled(!breaksLocked);
    // Breaks wanted, but the length holds none: adding them changes nothing.
    addBreaks_->setEnabled(!breaksLocked && !m.focusWithBreaks());
    // A pending start, whoever asked for it, takes no other: the button looks as it works.
    if (startShownPending_ != m.startPending()) {
        // Remembers the look last given to the button, so a new style is made only when the
        // pending state flips. It starts as false, in line with the style set in makeGoalRow.
        startShownPending_ = m.startPending();
        start_->setButtonStyle(startButtonStyle(startShownPending_));
    }
    start_->setEnabled(!m.startPending());
    if (goal_->text() != m.currentGoal)
        goal_->setText(m.currentGoal);
    // The error and the title are never shown together: an empty error text hides the line and
    // brings the title back.
    error_->setText(m.startError());
    error_->setVisible(!m.startError().isEmpty());
    title_->setVisible(m.startError().isEmpty());
    // The tip exists only while its pop-up does. One that is open follows the selected cycle from
    // here.
    if (breakToolTip_)
        breakToolTip_->setSelectedCycle(m.selectedCycle());
    // Comes last because it asks whether warning_ and help_ are visible, which the lines above
    // have just settled.
    syncPopovers();
}

// Brings each pop-up in line with its flag in the model. A set flag opens one only if none is open
// and both the panel and the button it belongs to are visible; a cleared flag closes one that is
// open. In the remaining cases nothing happens, so this can run on every refresh.
void MenuFocusView::syncPopovers() {
    const auto& m = *d_.viewModel;
    const bool canShow = isVisible();
    if (m.isFocusWarningShown() && canShow && warning_->isVisible() && !warningPopover_) {
        auto* card = new ColorBox(NamedColor::backgroundSecondary);
        auto* layout = new QVBoxLayout(card);
        layout->setContentsMargins(8, 8, 8, 8);
        // The conflict is read once, when the card is built; refresh does not touch a card that is
        // already open.
        layout->addWidget(new FocusWarning(m.meetingConflict().first, m.meetingConflict().second, card));
        warningPopover_ = new ChildPopover(card, Qt::RightEdge, NamedColor::backgroundSecondary, window());
        // A click on the warning button closes the pop-up and must not open it again.
        warningPopover_->setAttribute(Qt::WA_NoMouseReplay);
        // Carries the dismissal back to the model. If the flag stayed set, the next refresh after
        // the pop-up is gone would open it again.
        connect(warningPopover_, &ChildPopover::dismissed, this,
                [this] { d_.viewModel->setFocusWarningShown(false); });
        // The button's rectangle in screen coordinates: a 16 by 16 button whose corner lies at
        // 300, 500 on the screen gives 300, 500, 16, 16.
        warningPopover_->showBeside(QRect(warning_->mapToGlobal(QPoint(0, 0)), warning_->size()));
    } else if (!m.isFocusWarningShown() && warningPopover_) {
        warningPopover_->closeQuietly();
    }
    if (m.isBreakToolTipShown() && canShow && help_->isVisible() && !breakPopover_) {
        auto* card = new ColorBox(NamedColor::brandPrimaryPurple);
        auto* layout = new QVBoxLayout(card);
        layout->setContentsMargins(8, 8, 8, 8);
        breakToolTip_ = new FocusBreakToolTip(d_.openSettings, card);
        // refresh passes the cycle on before it calls this method, when this tip did not exist
        // yet, so a new tip has to be given it here.
        breakToolTip_->setSelectedCycle(m.selectedCycle());
        layout->addWidget(breakToolTip_);
        breakPopover_ = new ChildPopover(card, Qt::RightEdge, NamedColor::brandPrimaryPurple, window());
        breakPopover_->setAttribute(Qt::WA_NoMouseReplay);
        connect(breakPopover_, &ChildPopover::dismissed, this,
                [this] { d_.viewModel->setBreakToolTipShown(false); });
        breakPopover_->showBeside(QRect(help_->mapToGlobal(QPoint(0, 0)), help_->size()));
    } else if (!m.isBreakToolTipShown() && breakPopover_) {
        breakPopover_->closeQuietly();
    }
}

void MenuFocusView::settingsClicked() {
    // The opener may be empty; the click is logged either way.
    if (d_.openSettings)
        d_.openSettings(SettingsElement::focus);
    logAnalyticsEvent(QStringLiteral("FocusMenuSettingsClicked"));
}

// Does not hide the panel itself. It sets closeScreen on the model and resets the set-up; showing
// and hiding are left to the menu.
void MenuFocusView::closeClicked(const QString& userAction) {
    d_.viewModel->closeScreen = true;
    d_.viewModel->resetPanel();
    logAnalyticsEvent(QStringLiteral("FocusMenuCloseClicked"), {{QStringLiteral("userAction"), userAction}});
}

void MenuFocusView::startFocusClicked() {
    QPointer<MenuFocusView> self(this);
    // Held weakly: the session owner keeps the callback until its request ends.
    std::weak_ptr<MenuFocusViewModel> weakModel = d_.viewModel;
    // The model is reset even if the panel has been destroyed in the meantime, as long as someone
    // still owns the model. The panel is tested only after the reset, so one that went away during
    // it is not touched, and startedFromButton then does not run.
    d_.viewModel->startFocus([self, weakModel] {
        if (const auto model = weakModel.lock())
            model->resetPanel();
        if (self && self->d_.startedFromButton)
            self->d_.startedFromButton();
    });
}

// Needs no pointer to the panel, since its callback only resets the model.
void MenuFocusView::goalSubmitted() {
    std::weak_ptr<MenuFocusViewModel> weakModel = d_.viewModel;
    d_.viewModel->startFocus([weakModel] {
        if (const auto model = weakModel.lock())
            model->resetPanel();
    });
}

// Leaving the step does nothing; a session that was started by reaching it is not stopped here.
void MenuFocusView::tourThirdStepShown(bool shown) {
    if (shown)
        goalSubmitted();
}

void MenuFocusView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the one-pixel outline on whole pixels at the left, top and right.
    // A panel of 400 by 200 is outlined from 0.5 to 399.5 across and from 0.5 to 200 down; the
    // bottom is not inset, so half of that line falls outside the widget.
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, 0);
    const QPainterPath shape =
        RoundedCornersShape{panelCornerRadius, RectCorner(RectCornerBit::topLeft) | RectCornerBit::topRight}
            .path(bounds);
    // Filled first, so that the outline is drawn over the edge of the fill.
    painter.fillPath(shape, namedColor(NamedColor::backgroundSecondary, this));
    painter.setPen(QPen(namedColor(NamedColor::strokeSecondary, this), 1));
    painter.drawPath(shape);
}

void MenuFocusView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The shadow's path is built from rect(), so it has to be made again for each new size.
    updateShadow();
}

void MenuFocusView::updateShadow() {
    // The pointer is empty before the constructor has made the underlay and after the underlay has
    // been deleted.
    if (!shadow_)
        return;
    QColor color = namedColor(NamedColor::strokeTertiary, this);
    color.setAlphaF(0.08);
    // The shadow is offset four pixels upwards, towards the menu content above the panel, in a
    // colour of 8 percent opacity. Its path uses the full rectangle, without the inset paintEvent
    // needs for its pen.
    shadow_->setLayers(
        {{RoundedCornersShape{panelCornerRadius, RectCorner(RectCornerBit::topLeft) | RectCornerBit::topRight}
              .path(QRectF(rect())),
          Shadow{color, 12, QPointF(0, -4)}}});
}

// The panel lies over the control that opened it ("Start focus", a goal's focus button). Opened by
// keys, the keyboard goes on to its start button, ringed, so that Return starts the session; where
// the busy panel takes no focus, the control beneath lets go, and its ring goes with it.
void MenuFocusView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    QWidget* menu = window();
    // Opened with the mouse, the panel leaves the keyboard focus where it was.
    if (!PopupKeyboard::keyboardInUse(menu))
        return;
    start_->setFocus(Qt::ShortcutFocusReason);
    // A disabled widget does not accept focus, and the start button is disabled during a pending
    // start or a request, so the outcome has to be checked and not assumed.
    if (start_->hasFocus()) {
        PopupKeyboard::keyboardMoved(menu);
        return;
    }
    // focusWidget names the window's focus child even while the window is inactive, when hasFocus
    // is false. The ancestor test keeps the panel from clearing focus that its own start button
    // has just received.
    if (QWidget* beneath = menu->focusWidget(); beneath && !isAncestorOf(beneath))
        beneath->clearFocus();
}

void MenuFocusView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // The pop-ups belong to the panel: they go with it (and with the menu).
    if (warningPopover_)
        warningPopover_->closeQuietly();
    if (breakPopover_)
        breakPopover_->closeQuietly();
    // Cleared as well as closed: with a flag still set, the first refresh after the panel is shown
    // again would open that pop-up unasked.
    d_.viewModel->setFocusWarningShown(false);
    d_.viewModel->setBreakToolTipShown(false);
}

} // namespace kavri
