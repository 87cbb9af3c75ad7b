/*
 * Lets the user write a short reflection with a mood, send it, and see or reopen what was sent.
 * The view model's input state decides the layout: gestures only set that state, and its change
 * signal runs update(), which derives what is visible, the box height and the outline from it.
 * Gestures go through animated(), which leaves an animation in animation_ for the update() that
 * runs inside the call. The text editor is built late by makeTextField(), in place of a light
 * placeholder, and typed text goes from the editor to the view model and back by signal.
 */
#include "review/ReflectionSection.h"

#include "core/Analytics.h"
#include "core/Localization.h"
#include "design/buttons/StyledButton.h"
#include "design/buttons/TertiaryButtonStyle.h"
#include "design/controls/MultilineTextView.h"
#include "design/drawing/DefaultAnimation.h"
#include "design/drawing/LineLabel.h"
#include "design/tokens/TextStyling.h"
#include "design/tokens/Typography.h"
#include "review/MoodChecker.h"
#include "review/SummaryViewModel.h"

#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace kavri {

namespace {

// A rounded box filled with "backgroundPrimary" and outlined in a colour of the caller's choice.
class OutlinedBox final : public QWidget {
public:
    // Setting this does not repaint the box; whoever changes it has to call update() on the box.
    NamedColor outline = NamedColor::strokeSecondary;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(namedColor(outline, this), 1));
        p.setBrush(namedColor(NamedColor::backgroundPrimary, this));
        // The inset of half a pixel puts the 1 pixel pen on pixel centres: in a box 100 wide the
        // outline runs from 0.5 to 99.5 and fills columns 0 and 99 without blur.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    }
};

// What the input box shows until the user writes: the field's placeholder, drawn where the field
// draws it. The editor (and the text machinery behind it) is built when the user clicks or tabs
// in, or when there is text to show.
class FieldPlaceholder final : public QWidget {
public:
    FieldPlaceholder(QString text, QSize padding)
        : text_(std::move(text))
        , padding_(padding) {
        setObjectName(QStringLiteral("reflectionFieldPlaceholder"));
        // Accepts focus by click and by tab; the resulting FocusIn is what
        // ReflectionSection::eventFilter() waits for to build the editor.
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::IBeamCursor);
        setFont(Typography::body().font());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(namedColor(NamedColor::textDisabled, this));
        p.drawText(
            rect().adjusted(padding_.width(), padding_.height(), -padding_.width(), -padding_.height()),
            Qt::AlignTop | Qt::AlignLeft | Qt::TextWordWrap, text_);
    }

private:
    QString text_;
    QSize padding_;
};

// Shared by the placeholder and the editor, so the text does not jump when one replaces the other.
constexpr QSize fieldPadding(8, 13);

// The disabled flag reaches only the style. A button that must not react also needs
// setEnabled(false), as sending_ gets.
StyledButton* textButton(const char* key, bool disabled, QMargins padding) {
    return new StyledButton(localized(QString::fromLatin1(key)),
                            std::make_shared<TertiaryButtonStyle>(ButtonStyleFont::minor,
                                                                  NamedColor::brandPrimaryPurple, disabled,
                                                                  true, padding));
}

} // namespace

// The view model is kept as a raw pointer and used without a null check, so it must be there from
// the start. An empty `reflecting` is allowed and counts as not reflecting. Both layouts are built
// here, and update() shows one of them at a time.
ReflectionSection::ReflectionSection(SummaryViewModel* viewModel, std::function<bool()> reflecting,
                                     QString supportAddress, QWidget* parent)
    : QWidget(parent)
    , viewModel_(viewModel)
    , reflecting_(std::move(reflecting)) {
    setObjectName(QStringLiteral("ReflectionSection"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    // Input layout.
    inputLayout_ = new QWidget;
    auto* input = new QVBoxLayout(inputLayout_);
    input->setContentsMargins(0, 0, 0, 0);
    auto* moodRow = new QHBoxLayout;
    moodRow->setSpacing(4);
    prompt_ = new LineLabel;
    prompt_->setTextFormat(Qt::PlainText);
    styleText(prompt_, Typography::buttonMinor(), NamedColor::textPrimary);
    moodChecker_ = new MoodChecker(viewModel_);
    moodRow->addWidget(prompt_);
    moodRow->addStretch(1);
    moodRow->addWidget(moodChecker_);
    input->addLayout(moodRow);

    auto* box = new OutlinedBox;
    inputBox_ = box;
    auto* boxColumn = new QVBoxLayout(box);
    boxColumn->setContentsMargins(1, 1, 1, 1);
    boxColumn->setSpacing(0);
    placeholder_ =
        new FieldPlaceholder(localized(QStringLiteral("summary_view_reflection_placeholder")), fieldPadding);
    placeholder_->installEventFilter(this);
    boxColumn->addWidget(placeholder_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    skip_ = textButton("summary_view_reflection_skip", false, QMargins(0, 0, 4, 8));
    send_ = textButton("summary_view_reflection_send", false, QMargins(4, 0, 8, 8));
    // Has the same padding as send_, whose place it takes while a send is running.
    sending_ = textButton("summary_view_reflection_sending", true, QMargins(4, 0, 8, 8));
    sending_->setEnabled(false);
    buttons->addWidget(skip_);
    buttons->addWidget(send_);
    buttons->addWidget(sending_);
    boxColumn->addLayout(buttons);
    input->addWidget(box);

    supportAddress_ = std::move(supportAddress);
    outer->addWidget(inputLayout_);

    // Sent layout.
    sentLayout_ = new QWidget;
    auto* sent = new QVBoxLayout(sentLayout_);
    sent->setContentsMargins(0, 0, 0, 0);
    sent->setSpacing(16);
    auto* sentBox = new OutlinedBox;
    sentRow_ = sentBox;
    sentBox->setFixedHeight(57);
    sentBox->setCursor(Qt::PointingHandCursor);
    // The box is a plain widget without a click signal, so eventFilter() reads its mouse release.
    // The labels inside do not handle the mouse, and their clicks pass up to the box.
    sentBox->installEventFilter(this);
    auto* sentRow = new QHBoxLayout(sentBox);
    sentRow->setContentsMargins(12, 8, 12, 8);
    sentRow->setSpacing(12);
    sentMood_ = new QLabel;
    sentMood_->setTextFormat(Qt::PlainText);
    sentMood_->setFont(emojiFont(24));
    sentText_ = new QLabel;
    // What the user typed, never markup.
    sentText_->setTextFormat(Qt::PlainText);
    sentText_->setWordWrap(true);
    styleText(sentText_, Typography::body(), NamedColor::textPrimary);
    auto* rule = new QFrame;
    rule->setFrameShape(QFrame::VLine);
    sentRow->addWidget(sentMood_);
    sentRow->addWidget(rule);
    sentRow->addWidget(sentText_, 1);
    sent->addWidget(sentBox);
    tip_ = new QLabel;
    tip_->setTextFormat(Qt::PlainText);
    // Picked once, so the same tip stays for the lifetime of the section.
    tip_->setText(randomDailyTip());
    tip_->setWordWrap(true);
    styleText(tip_, Typography::body(), NamedColor::textPrimary);
    tip_->setContentsMargins(16, 12, 16, 12);
    sent->addWidget(tip_);
    outer->addWidget(sentLayout_);
    outer->addStretch(1);

    // The state changes first, inside the animation, so the box shrinks smoothly. Text and mood
    // are cleared after animation_ has been reset, and an update() they cause takes effect at
    // once.
    connect(skip_, &QAbstractButton::clicked, this, [this] {
        animated(animation::defaultMs, animation::defaultCurve(),
                 [this] { viewModel_->setReflectionInputState(ReflectionInputState::undetermined); });
        viewModel_->setReflectionInput(QString());
        viewModel_->setSelectedMood(std::nullopt);
        if (textField_)
            textField_->setText(QString());
        logAnalyticsEvent(QStringLiteral("reflectionSkipClicked"));
    });
    connect(send_, &QAbstractButton::clicked, this, [this] {
        animated(animation::defaultMs, animation::defaultCurve(),
                 [this] { viewModel_->setReflectionInputState(ReflectionInputState::loading); });
        // Comes after the switch to loading: an outcome reported during this call would otherwise
        // be overwritten by the loading state.
        viewModel_->reflectionSendClicked();
    });
    connect(viewModel_, &SummaryViewModel::reflectionInputStateChanged, this, &ReflectionSection::update);
    // Tries a pending openForWriting() again whenever the state moves, for example when the fetch
    // has ended. The call is queued, so it runs after update() and the rest of the state change
    // are done.
    connect(viewModel_, &SummaryViewModel::reflectionInputStateChanged, this, [this] {
        if (openForWritingWhenReady_)
            QMetaObject::invokeMethod(this, &ReflectionSection::openForWriting, Qt::QueuedConnection);
    });
    connect(viewModel_, &SummaryViewModel::selectedMoodChanged, this, &ReflectionSection::update);
    // Brings text set in the view model into the editor, building the editor if there is something
    // to show. Equal text is left alone, so typing, which reaches the view model and comes back
    // here, does not write into the editor a second time.
    connect(viewModel_, &SummaryViewModel::reflectionInputChanged, this, [this] {
        if (!textField_ && !viewModel_->reflectionInput().isEmpty())
            makeTextField();
        else if (textField_ && textField_->text() != viewModel_->reflectionInput())
            textField_->setText(viewModel_->reflectionInput());
    });
    // Nothing has been signalled yet, so the first layout is made by hand, once all the widgets
    // exist.
    update();
}

// Serves the placeholder, the editor and its viewport, the error row and the sent row. Focus and
// press events return false, because the widget still has to handle them itself, for example to
// place the caret. Releases on the two rows return true, since the click has been used up.
bool ReflectionSection::eventFilter(QObject* watched, QEvent* event) {
    // Only a click or a tab into the box is the user's; focus that comes with the window is not.
    const bool userFocus = event->type() == QEvent::FocusIn && [event] {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        return reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason ||
               reason == Qt::BacktabFocusReason;
    }();
    // Into the placeholder: the focus, with its reason, goes to the editor built in its place.
    if (watched == placeholder_ && userFocus) {
        makeTextField(static_cast<QFocusEvent*>(event)->reason());
        // The editor's own focus-in begins editing only in an active window.
        if (viewModel_->reflectionInputState() != ReflectionInputState::editing)
            beginEditing();
        return false;
    }
    // Into the field: editing begins before the first change that the field itself reports; a
    // click on the field that already has the focus (given as the menu opened) begins it too.
    const bool clicked = event->type() == QEvent::MouseButtonPress &&
                         (watched == textField_ || (textField_ && watched == textField_->viewport()));
    if ((watched == textField_ && userFocus) || clicked) {
        if (viewModel_->reflectionInputState() != ReflectionInputState::editing)
            beginEditing();
        return false;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == errorRow_) {
            viewModel_->contactTeamClicked();
            return true;
        }
        // The text is still in the view model, so reopening a sent reflection shows it in the
        // editor again.
        if (watched == sentRow_) {
            animated(animation::defaultMs, animation::defaultCurve(),
                     [this] { viewModel_->setReflectionInputState(ReflectionInputState::editing); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ReflectionSection::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The user asked to reflect ("Reflect on your day"): the box opens for writing and takes the
    // first words typed, once the menu it shows in has opened and today's entry has come.
    openForWritingWhenReady_ = reflecting_ && reflecting_();
    if (openForWritingWhenReady_)
        QMetaObject::invokeMethod(this, &ReflectionSection::openForWriting, Qt::QueuedConnection);
}

// Drops a request that was not met. An openForWriting() still waiting in the event loop then finds
// the flag false and returns.
void ReflectionSection::hideEvent(QHideEvent* event) {
    openForWritingWhenReady_ = false;
    QWidget::hideEvent(event);
}

// Runs at most once for each request, since it clears the flag when it goes ahead. If the state
// does not allow writing yet, the flag stays set and the next state change tries again, until
// hideEvent() ends it.
void ReflectionSection::openForWriting() {
    const auto state = viewModel_->reflectionInputState();
    // While today's entry is on its way, again when it has come; once sent, there is nothing to write.
    if (!openForWritingWhenReady_ || !isVisible() ||
        (state != ReflectionInputState::undetermined && state != ReflectionInputState::editing))
        return;
    openForWritingWhenReady_ = false;
    // As a click into the box does: the field, grown for writing.
    if (textField_)
        textField_->setFocus(Qt::OtherFocusReason);
    else
        makeTextField(Qt::OtherFocusReason);
    // eventFilter() does not count OtherFocusReason as the user's, so editing is begun here. If
    // the state was already editing, focus alone is enough.
    if (state == ReflectionInputState::undetermined)
        beginEditing();
}

// Relies on the change signal being delivered inside change(): update() sees animation_ only
// between these lines. A signal that arrived later would find it reset and set the height without
// animation.
void ReflectionSection::animated(int ms, const QEasingCurve& curve, const std::function<void()>& change) {
    animation_ = Animation{ms, curve};
    change();
    animation_.reset();
}

void ReflectionSection::refresh() {
    prompt_->setText(localized(reflecting_ && reflecting_()
                                   ? QStringLiteral("summary_view_mood_prompt_reflecting")
                                   : QStringLiteral("summary_view_mood_prompt")));
}

void ReflectionSection::beginEditing() {
    animated(beginEditingMs, QEasingCurve(QEasingCurve::Linear),
             [this] { viewModel_->setReflectionInputState(ReflectionInputState::editing); });
}

// Never null after construction, because makeTextField() sets textField_ before it clears
// placeholder_.
QWidget* ReflectionSection::inputField() const {
    return textField_ ? static_cast<QWidget*>(textField_) : placeholder_;
}

// Does nothing if the editor exists, and then `focus` is ignored too, which is why
// openForWriting() handles that case itself. The early return also stops recursion: focusing the
// new editor can begin editing, which runs update(), which calls this method again.
void ReflectionSection::makeTextField(std::optional<Qt::FocusReason> focus) {
    if (textField_)
        return;
    // The editor's callbacks may run after the view model is gone; the guarded pointer is null by
    // then and they do nothing.
    QPointer<SummaryViewModel> vm(viewModel_);
    textField_ = new MultilineTextView(
        localized(QStringLiteral("summary_view_reflection_placeholder")), viewModel_->reflectionInput(),
        fieldPadding,
        [this, vm] {
            if (vm)
                beginEditing();
        },
        [this, vm](const QString& text) {
            if (!vm)
                return;
            vm->setReflectionInput(text);
            if (vm->reflectionInputState() != ReflectionInputState::editing)
                animated(animation::defaultMs, animation::defaultCurve(),
                         [vm] { vm->setReflectionInputState(ReflectionInputState::editing); });
        },
        nullptr);
    // Goes in at the top with the placeholder's stretch, above the buttons.
    static_cast<QVBoxLayout*>(inputBox_->layout())->insertWidget(0, textField_, 1);
    // A child added to a parent that is already visible stays hidden until it is shown, and the
    // focus below needs it visible.
    textField_->show();
    textField_->installEventFilter(this);
    // In a scroll area mouse presses arrive at the viewport while focus arrives at the field, so
    // both are watched.
    textField_->viewport()->installEventFilter(this);
    // Focused before the placeholder goes, so the focus does not pass to a neighbour meanwhile.
    if (focus)
        textField_->setFocus(*focus);
    if (placeholder_) {
        placeholder_->removeEventFilter(this);
        placeholder_->hide();
        // Deleted later, because this can run inside the placeholder's own FocusIn, which Qt is
        // still delivering to it.
        placeholder_->deleteLater();
        placeholder_ = nullptr;
    }
}

// Built at the first error and kept; update() then only shows or hides it. The label is rich text,
// so message and address are escaped. All four values go into one arg() call, which fills them in
// a single pass, so a percent sign and digit inside a text is not taken for a placeholder.
void ReflectionSection::makeErrorRow() {
    if (errorRow_)
        return;
    errorRow_ = new QLabel(
        QStringLiteral("<span style=\"color:%1\">%2</span> <span style=\"color:%3\">%4</span>")
            .arg(namedColor(NamedColor::accentNegative, this).name(),
                 localized(QStringLiteral("summary_view_reflection_send_error_contact_team")).toHtmlEscaped(),
                 namedColor(NamedColor::textLink, this).name(), supportAddress_.toHtmlEscaped()));
    static_cast<QLabel*>(errorRow_)->setWordWrap(true);
    errorRow_->setCursor(Qt::PointingHandCursor);
    errorRow_->installEventFilter(this);
    static_cast<QVBoxLayout*>(inputLayout_->layout())->addWidget(errorRow_);
}

// Hides QWidget::update(): called on this section it redoes the layout, while inputBox_->update()
// below is the ordinary repaint. It can run at any time and repeatedly, as it takes everything
// from the view model. In the error state, for instance, the box is 104 high with a secondary
// outline, skip and send are visible, and the error row shows.
void ReflectionSection::update() {
    refresh();
    const auto state = viewModel_->reflectionInputState();
    const bool sent = state == ReflectionInputState::sent;
    inputLayout_->setVisible(!sent);
    sentLayout_->setVisible(sent);
    const bool tall = state == ReflectionInputState::editing || state == ReflectionInputState::loading ||
                      state == ReflectionInputState::error;
    // An empty, undetermined entry keeps the cheap placeholder; a saved text gets an editor even
    // in the low box.
    if (!sent && (tall || !viewModel_->reflectionInput().isEmpty()))
        makeTextField();
    if (state == ReflectionInputState::error)
        makeErrorRow();
    // A change the user's gesture made moves the box's height in that gesture's animation; one
    // the view model made (a fetch or a send ending) takes effect at once.
    const int height = tall ? 104 : 42;
    if (animation_)
        animation::animateFixedHeight(inputBox_, height, animation_->ms, animation_->curve);
    else
        animation::animateFixedHeight(inputBox_, height, 0, {});
    // The cast holds because the constructor creates inputBox_ as an OutlinedBox.
    static_cast<OutlinedBox*>(inputBox_)->outline =
        state == ReflectionInputState::editing ? NamedColor::brandPrimaryPurple : NamedColor::strokeSecondary;
    inputBox_->update();
    // While loading, both buttons give way to the disabled sending_; in the low box none of the
    // three is shown.
    const bool answers = state == ReflectionInputState::editing || state == ReflectionInputState::error;
    skip_->setVisible(answers);
    send_->setVisible(answers);
    sending_->setVisible(state == ReflectionInputState::loading);
    if (errorRow_)
        errorRow_->setVisible(state == ReflectionInputState::error);
    const auto mood = viewModel_->selectedMood();
    sentMood_->setVisible(mood.has_value());
    sentMood_->setText(mood ? moodSymbol(*mood) : QString());
    sentText_->setText(viewModel_->reflectionInput());
}

} // namespace kavri
