/*
 * Runs an action for a key press by giving each button a window-wide shortcut and settling
 * conflicts itself. A shared list holds the living buttons, and a counter stamps a button whenever
 * its key or action is set. Whichever button's shortcut fires, trigger() searches that list for
 * the visible button of the same window and key with the highest stamp and runs its action, so the
 * button that got the signal need not be the one that acts.
 */
#include "design/controls/KeyButton.h"

#include "platform/popover/PopupKeyboard.h"

#include <QApplication>
#include <QPointer>
#include <QShortcut>

#include <utility>
#include <vector>

namespace kavri {

namespace {

QKeySequence sequenceFor(KeyEquivalentChar key) {
    switch (key) {
    case KeyEquivalentChar::escape:
        return QKeySequence(Qt::Key_Escape);
    // This is the main Return key; Qt reports the keypad's Enter as a different key, which doesn't
    // match.
    case KeyEquivalentChar::return_:
        return QKeySequence(Qt::Key_Return);
    case KeyEquivalentChar::e:
        return QKeySequence(Qt::Key_E);
    case KeyEquivalentChar::f:
        return QKeySequence(Qt::Key_F);
    case KeyEquivalentChar::p:
        return QKeySequence(Qt::Key_P);
    case KeyEquivalentChar::s:
        return QKeySequence(Qt::Key_S);
    case KeyEquivalentChar::h:
        return QKeySequence(Qt::Key_H);
    case KeyEquivalentChar::r:
        return QKeySequence(Qt::Key_R);
    case KeyEquivalentChar::g:
        return QKeySequence(Qt::Key_G);
    }
    return {};
}

// Decided by exclusion: a new enumerator counts as a letter, and so yields to text fields, unless
// it is named here.
bool isLetter(KeyEquivalentChar key) {
    return key != KeyEquivalentChar::escape && key != KeyEquivalentChar::return_;
}

// Every key button alive, so that one key of one window is live on one button only.
std::vector<QPointer<KeyButton>>& liveButtons() {
    static std::vector<QPointer<KeyButton>> buttons;
    return buttons;
}

quint64 nextSerial() {
    static quint64 serial = 0;
    return ++serial;
}

} // namespace

QString keyEquivalentDisplayName(KeyEquivalentChar key) {
    switch (key) {
    case KeyEquivalentChar::escape:
        return QStringLiteral("ESCAPE");
    case KeyEquivalentChar::return_:
        return QStringLiteral("RETURN");
    // The letters' raw values are printable, so upper case is enough; the raw values of Escape and
    // Return are control characters and need the names above.
    default:
        return toRaw(key).toUpper();
    }
}

KeyButton::KeyButton(std::optional<KeyEquivalentChar> key, std::function<void()> action, QWidget* parent)
    : QWidget(parent)
    , action_(std::move(action))
    , shortcut_(new QShortcut(this))
    , serial_(nextSerial()) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(0, 0);
    shortcut_->setContext(Qt::WindowShortcut);
    // Holding the key down runs the action once, not repeatedly.
    shortcut_->setAutoRepeat(false);
    // Two buttons of one window with the same key make Qt's shortcut ambiguous; either way
    // one signal arrives per key press, and the newest button answers it.
    connect(shortcut_, &QShortcut::activated, this, &KeyButton::trigger);
    connect(shortcut_, &QShortcut::activatedAmbiguously, this, &KeyButton::trigger);
    liveButtons().push_back(this);
    setKeyEquivalent(key);
}

KeyButton::~KeyButton() {
    // Drops this button's entry along with any whose button is already gone, so the list doesn't
    // grow as views are rebuilt.
    std::erase_if(liveButtons(), [this](const QPointer<KeyButton>& b) { return b.isNull() || b == this; });
}

void KeyButton::setKeyEquivalent(std::optional<KeyEquivalentChar> key) {
    key_ = key;
    // An empty sequence turns the shortcut off, so a button without a key stays silent.
    shortcut_->setKey(key ? sequenceFor(*key) : QKeySequence());
    serial_ = nextSerial();
}

void KeyButton::setAction(std::function<void()> action) {
    action_ = std::move(action);
    serial_ = nextSerial();
}

// Example: two buttons made in turn for Escape end up with serials 2 and 4, as the constructor
// stamps each twice, and the second one answers. Calling setAction() on the first gives it 5, and
// it takes over. Escape and Return skip the text test, so they also work while the user types.
void KeyButton::trigger() {
    if (!key_ || (isLetter(*key_) && PopupKeyboard::takesText(QApplication::focusWidget())))
        return;
    const QWidget* window = this->window();
    KeyButton* newest = nullptr;
    for (const auto& button : liveButtons())
        if (button && button->key_ == key_ && button->window() == window && button->isVisible() &&
            (!newest || button->serial_ > newest->serial_))
            newest = button;
    if (!newest)
        newest = this;
    // Copied: the action may rebuild the view and so destroy this button.
    if (auto action = newest->action_)
        action();
}

} // namespace kavri
