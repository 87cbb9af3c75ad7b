/*
 * Shows a hot key's current combination and captures a new one from the keyboard. startRecording
 * suspends the service's grabs and grabs the whole keyboard; key presses then pass through
 * combinationFor until one is usable, and store hands it to the service and learns whether it is
 * taken. Each way out of recording must release the keyboard and resume the grabs, which
 * endRecording does for a live recorder and the destructor for a dying one. The label, tooltip and
 * clear button are derived in refresh from the state and the service, so it has to run after each
 * state change.
 */
#include "settings/HotKeyRecorder.h"

#include "core/Localization.h"
#include "design/buttons/StyledButton.h"
#include "design/buttons/TertiaryButtonStyle.h"
#include "design/controls/FocusRing.h"
#include "design/drawing/VectorImage.h"
#include "design/tokens/NamedColor.h"
#include "design/tokens/TextStyling.h"
#include "platform/PressKeys.h"
#include "platform/hotkeys/KeyCodes.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>

namespace kavri {

namespace {

// A held modifier arrives as a key press of its own; combinationFor turns these away so that
// recording waits for the main key.
bool isModifierKey(int key) {
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
           key == Qt::Key_AltGr || key == Qt::Key_Super_L || key == Qt::Key_Super_R ||
           key == Qt::Key_Hyper_L || key == Qt::Key_Hyper_R;
}

// One recorder listens at a time: starting another ends it (focus alone does not tell, as a
// window without the desktop's focus gets no focus events).
QPointer<HotKeyRecorder>& listening() {
    // The pointer clears itself when its recorder is destroyed, so the destructor need not reset
    // it.
    static QPointer<HotKeyRecorder> recorder;
    return recorder;
}

} // namespace

// The service must not be null, as it is used without a check from the first refresh on; the
// callback may be empty.
HotKeyRecorder::HotKeyRecorder(std::shared_ptr<HotKeyServicing> hotKeys, HotKeyName name,
                               std::function<void(const std::optional<KeyCombination>&)> changed,
                               QWidget* parent)
    : QWidget(parent)
    , hotKeys_(std::move(hotKeys))
    , name_(std::move(name))
    , changed_(std::move(changed)) {
    setObjectName(name_.text);
    setFocusPolicy(Qt::StrongFocus);
    FocusRing::install();
    setCursor(Qt::PointingHandCursor);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 0, 2, 0);
    layout->setSpacing(2);
    label_ = new QLabel(this);
    // A recorded key may be "<".
    label_->setTextFormat(Qt::PlainText);
    // Clicks on the text fall through to the recorder, whose mousePressEvent starts recording.
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(label_, 1);
    clear_ =
        new StyledButton(QString(),
                         std::make_shared<TertiaryButtonStyle>(
                             ButtonStyleFont::minor, NamedColor::textSecondary, false, false, QMargins()),
                         this);
    clear_->setObjectName(QStringLiteral("clear"));
    clear_->setIcon(vectorIcon(QStringLiteral("close")));
    clear_->setIconSize(QSize(12, 12));
    clear_->setFixedSize(16, 16);
    clear_->setToolTip(localized(QStringLiteral("settings_shortcuts_clear")));
    connect(clear_, &StyledButton::clicked, this, &HotKeyRecorder::clear);
    layout->addWidget(clear_);
    // Needs both the label and the clear button, so it comes after they are built.
    refresh();
}

// Undoes only what outlives the widget: the keyboard grab and the suspended grabs. Without this
// the service's hot keys would stay suspended.
HotKeyRecorder::~HotKeyRecorder() {
    if (state_ == State::recording) {
        releaseKeyboard();
        hotKeys_->setGrabsSuspended(false);
    }
}

QString HotKeyRecorder::text() const {
    return label_->text();
}

void HotKeyRecorder::startRecording() {
    // Nothing would hold what is typed: the page says so instead.
    if (state_ == State::recording || !hotKeys_->bindsKeys())
        return;
    if (!hotKeys_->recordsCombinations()) {
        // The desktop keeps the keys: its own settings record them.
        hotKeys_->openSystemShortcutSettings();
        return;
    }
    // The other recorder has to end first: its endRecording resumes the grabs, which would undo
    // the suspension below if it ran later.
    if (listening() && listening() != this)
        listening()->cancelRecording();
    listening() = this;
    state_ = State::recording;
    hotKeys_->setGrabsSuspended(true);
    if (!hasFocus())
        setFocus(Qt::OtherFocusReason);
    // The whole keyboard, so a combination another application grabbed reaches us too.
    grabKeyboard();
    refresh();
}

// Leaves the stored combination alone. Outside recording it does nothing, so a label that says
// taken survives the loss of focus.
void HotKeyRecorder::cancelRecording() {
    if (state_ != State::recording)
        return;
    endRecording();
    state_ = State::idle;
    refresh();
}

void HotKeyRecorder::clear() {
    // The button hides: the keyboard that pressed it stays with its recorder.
    if (clear_->hasFocus())
        setFocus(Qt::OtherFocusReason);
    // Does nothing unless a recording is running; then it resumes the grabs before the stored
    // combination is removed.
    endRecording();
    store(std::nullopt);
}

// The counterpart of startRecording. It does not redraw, so callers follow it with refresh,
// directly or through store.
void HotKeyRecorder::endRecording() {
    if (state_ != State::recording)
        return;
    releaseKeyboard();
    hotKeys_->setGrabsSuspended(false);
    state_ = State::idle;
    if (listening() == this)
        listening() = nullptr;
}

// The status is asked only after the service has been given the combination, since it tells how
// that attempt went. The callback comes last, when state and label are already up to date, and
// also runs for a taken combination.
void HotKeyRecorder::store(const std::optional<KeyCombination>& combination) {
    hotKeys_->setShortcut(name_, combination);
    state_ = combination && hotKeys_->status(name_) == HotKeyStatus::taken ? State::taken : State::idle;
    refresh();
    if (changed_)
        changed_(combination);
}

std::optional<KeyCombination> HotKeyRecorder::combinationFor(const QKeyEvent& event) {
    const int key = event.key();
    if (key == 0 || key == Qt::Key_unknown || isModifierKey(key))
        return std::nullopt;
    // Other modifier bits, such as the one for the keypad, are dropped.
    const auto modifiers =
        event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Function keys type no text and may stand alone: F5 and Shift+F5 pass the next check, Shift+A
    // does not, Control+A does.
    const bool functionKey = key >= Qt::Key_F1 && key <= Qt::Key_F35;
    // A global hot key without Control, Alt or Super would swallow plain typing.
    if (!functionKey && !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return std::nullopt;
    auto code = KeyCodes::carbonKeyCodeFor(Qt::Key(key));
    // Shift turns some keys into other symbols ("!" for 1): the key's own symbol is the unshifted one.
    if (!code && event.nativeVirtualKey() != 0 && event.nativeVirtualKey() < 0x80)
        code = KeyCodes::carbonKeyCodeFor(Qt::Key(QChar(char(event.nativeVirtualKey())).toUpper().unicode()));
    if (!code)
        return std::nullopt;
    return KeyCombination{*code, KeyCodes::carbonModifiersFor(modifiers)};
}

void HotKeyRecorder::mousePressEvent(QMouseEvent* event) {
    QWidget::mousePressEvent(event);
    // A click during a recording changes nothing, as startRecording returns at once.
    startRecording();
}

bool HotKeyRecorder::event(QEvent* event) {
    // While recording, a combination the window would take as a shortcut is recorded instead.
    if (event->type() == QEvent::ShortcutOverride && state_ == State::recording) {
        // Accepting the override makes Qt deliver the same press as an ordinary key event, which
        // keyPressEvent then records.
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void HotKeyRecorder::keyPressEvent(QKeyEvent* event) {
    if (state_ != State::recording) {
        if (pressesControl(*event, {.withModifiers = false})) {
            // The repeats of a held key are consumed without starting a recording.
            if (!event->isAutoRepeat())
                startRecording();
            return;
        }
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    // Only a bare Escape cancels; with a modifier it goes on to combinationFor like other keys.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        cancelRecording();
        return;
    }
    const auto combination = combinationFor(*event);
    if (!combination)
        return; // keep listening: a modifier alone or a plain key
    // Must precede store, which sets the state to idle or taken: endRecording would then return
    // early and leave the keyboard grabbed.
    endRecording();
    store(combination);
}

// Focus is also lost when the window is deactivated, so the keyboard is not held while the user
// works elsewhere.
void HotKeyRecorder::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    cancelRecording();
}

void HotKeyRecorder::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), namedColor(state_ == State::recording ? NamedColor::backgroundTertiary
                                                                   : NamedColor::backgroundPrimary,
                                        this));
}

void HotKeyRecorder::refresh() {
    const QString display = hotKeys_->displayText(name_);
    QString text;
    NamedColor color = NamedColor::textPrimary;
    switch (state_) {
    case State::recording:
        text = localized(QStringLiteral("settings_shortcuts_recording"));
        color = NamedColor::textTertiary;
        break;
    case State::taken:
        text = localized(QStringLiteral("settings_shortcuts_taken"));
        color = NamedColor::accentNegative;
        break;
    case State::idle:
        text = display.isEmpty() ? localized(QStringLiteral("settings_shortcuts_record")) : display;
        color = display.isEmpty() ? NamedColor::textTertiary : NamedColor::textPrimary;
        break;
    }
    label_->setText(text);
    // When taken, the label has no room for the combination, so the tooltip names it.
    setToolTip(state_ == State::taken
                   ? localizedWithArgument(QStringLiteral("settings_shortcuts_taken_by_another_application"),
                                           display)
                   : text);
    styleText(label_, Typography::caption(), color);
    // Hidden while recording, without a stored shortcut, and where the desktop records the keys
    // itself.
    clear_->setVisible(state_ != State::recording && hotKeys_->shortcut(name_).has_value() &&
                       hotKeys_->recordsCombinations());
    // The background depends on the state too, so the widget itself is repainted.
    update();
}

} // namespace kavri
