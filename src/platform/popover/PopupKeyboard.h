#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QKeyEvent;
class QWidget;
class QWindow;

namespace kavri {

// What a pop-up tells the keyboard of itself when it asks to be served; any part may be left out.
struct PopupKeyRules {
    // Whether keys typed now are meant for the pop-up (the user opened it, or pointed at it since).
    std::function<bool()> keysMeantForIt;
    // Closes the pop-up for a key that was not meant for it.
    std::function<void()> close;
    // A click landed in the pop-up.
    std::function<void()> pointedAt;
    // Whether the desktop gives what is typed to another program's window now.
    std::function<bool()> keysGoElsewhere;
    // The served window the pop-up is part of now (a tip about the menu), if any.
    std::function<QWidget*()> partOf = {};
};

// Where the keys typed in the application's pop-ups go: the menu and the cards and pop-ups beside
// it, each of which asks for this with serve(). Other windows, Qt's own menus included, keep Qt's
// rules. A pop-up takes the keyboard with a grab whatever window the desktop shows as focused, so
// a key reaches it whether or not the user meant it for it. In a served pop-up, in this order:
//  0. A pop-up that is part of another (PopupKeyRules::partOf) shares that one's keyboard: Escape
//     closes the part; every other key goes on to the other pop-up while a control there holds
//     the focus, and Tab and Shift+Tab always do, where the Tab order takes in the part's
//     controls (partsOf). So Tab goes round both, and the other's rules below apply to its keys.
//  1. A key not meant for the pop-up closes it and reaches nothing; so does a key still on its way
//     when it closed.
//  2. Escape closes a window of ours kept above the pop-ups (a toast, see ClicksAbovePopups) that
//     lies over the pop-up, one at a time, before it closes the pop-up: a toast would otherwise
//     hide the pop-up's controls from the keyboard until the pointer closed it.
//  3. Return, Enter, Space and Select press a control only while the user can see it holds the
//     keyboard (showsKeyboardFocus); otherwise they do nothing.
//  4. A field that holds the focus takes what is typed, unless it is plainly out of sight (hidden,
//     or another part of the pop-up lies over it): then it lets go, and the key goes to the pop-up,
//     where its letter keys answer. When in doubt the field keeps the key.
// And around the keys:
//  - each opening starts with no control holding the keyboard and no ring shown; an opening that
//    wants a field to take the first keys focuses it once shown;
//  - a control takes the focus from a click or the Tab key; when Qt passes the focus on to the next
//    control (the one holding it hid), that control lets it go again once it heard of it;
//  - a control the keyboard moved the focus to is scrolled into view in every scroll area that
//    holds it (Qt does so only when the focus moved within the area);
//  - a field clicked, or focused by the user's opening, while the desktop gives what is typed to
//    another window is named in fieldGetsNoKeys, before anything is typed.
// The ring: a control shows one while it holds the focus and the focus came from the keyboard (the
// Tab key, for which Qt marks its window with Qt::WA_KeyboardFocusChange); a click in the window,
// or the pop-up's opening, ends that. This and the scrolling into view hold in every window of the
// application.
class PopupKeyboard final : public QObject {
    Q_OBJECT
public:
    // The application's one, made at the first call.
    static PopupKeyboard* instance();
    // `window` follows the rules above from now on, for as long as it lives.
    static void serve(QWidget* window, PopupKeyRules rules = {});

    // A control that takes typed text.
    static bool takesText(const QWidget* widget);
    // On screen, and no other part of its window lies over its middle. A part that is inside it,
    // or that holds it (the widget itself lets clicks through), does not count.
    static bool inSight(const QWidget* widget);
    // Whether a focus ring shows around `widget`: it holds the focus, which came from the keyboard.
    static bool showsRing(const QWidget* widget);
    // Whether the user can see that `widget` holds the keyboard: a field's text cursor or a
    // control's ring, with nothing laid over it.
    static bool showsKeyboardFocus(const QWidget* widget);
    // A key other than Tab moved the focus about `window` (an arrow in a list, a window's page
    // keys): its focus widget shows the ring from now on, as after Tab.
    static void keyboardMoved(QWidget* window);
    // Whether the user works `window` with the keys: a key pressed there is on its way (its
    // release not yet come), or the focus came there from the keyboard since the last click.
    static bool keyboardInUse(const QWidget* window);
    // The keys became meant for `window` (the user made it theirs): a field that holds its focus
    // is named in fieldGetsNoKeys as at the user's own opening.
    static void keysNowMeantFor(QWidget* window);
    // The served pop-ups shown that are part of `window` now (see PopupKeyRules::partOf).
    static QList<const QWidget*> partsOf(const QWidget* window);

Q_SIGNALS:
    // A field of a served pop-up took the focus from a click, or from an opening the keys were
    // meant for, while the desktop gives what is typed to another program's window: nothing typed
    // reaches it.
    void fieldGetsNoKeys(QWidget* field);
    // The control that shows a ring may have changed (see showsRing()).
    void ringMayHaveMoved();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit PopupKeyboard(QObject* parent);
    const PopupKeyRules* rulesOf(const QWidget* window) const;
    void opened(QWidget* window);
    void pressed(QWidget* widget);
    void focusCame(QWidget* widget, Qt::FocusReason reason);
    bool keyArrived(QWidget* widget, QKeyEvent* key);
    bool passedOn(QWidget* whole, QKeyEvent* key);
    void tellIfNoKeys(QWidget* field);

    QHash<const QWidget*, PopupKeyRules> served_;
    // A Tab key is on its way: the focus it moves is the user's.
    bool tabbing_ = false;
    // The window a pressed key is on its way to, until its release or a click.
    QPointer<QWidget> keyDownIn_;
    // Since the last click in a served pop-up: a field taking the focus soon after took it from
    // that click (a control that opens a field).
    QElapsedTimer sinceClick_;
    // The field last named in fieldGetsNoKeys, once for each click or opening.
    QPointer<QWidget> toldField_;
};

} // namespace kavri
