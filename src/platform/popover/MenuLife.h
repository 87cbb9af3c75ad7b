#pragma once

#include <QDateTime>

#include <chrono>
#include <vector>

namespace kavri {

// Who opened the menu: the user with a click or a hot key, or the application by itself (at
// start, after signing in, at a break or a wake).
enum class PopoverOpening { byPointer, byKeyboard, byItself };

// Where the menu is in its life.
enum class MenuPhase {
    closed,
    // The application opened it; nobody has asked for it yet.
    openedByItself,
    // The user opened it, or made the one that opened by itself theirs.
    users,
    // Hidden only to be shown again as the user's kind of window (KWin): no closing.
    changingKind,
    // Closed by itself a moment ago (a click outside, Escape, another window took the keyboard):
    // that may have been a click on the item, which the item reports next.
    closedAtItemClick,
};

// What happens to the menu, from the user, the desktop or the application.
enum class MenuEventKind {
    // The application opens it (at start, after signing in, at a break, at a wake).
    openedByItself,
    // The user asked for it elsewhere ("Add goals", a toast's button, a second start).
    askedForByUser,
    // The user asked for it in a window of ours that the application brings forward by itself
    // right after (the onboarding's "show the menu", which moves the onboarding a step on).
    askedForInOwnWindow,
    hotKey,
    // The item reports a click (the tray's Activate).
    itemActivated,
    // The menu's own grab saw a press on the item, before the panel could; an action other than
    // none spends the press on keeping the menu.
    grabClickOnItem,
    // Qt declares the application inactive and closes its pop-ups.
    deactivated,
    // The menu's window got the keyboard.
    gotKeyboard,
    // The window closed by itself: a click outside, Escape, another window became the active one.
    windowClosed,
    // The application closes it (a control of the menu, the user's second opening).
    closeAsked,
    // Shown again as the other kind of window.
    kindChanged,
    // X says the pointer is over the menu: it came there, or the menu mapped where X last saw it
    // (under XWayland, where the pointer last was on an X window, whatever lies there now).
    pointerEntered,
    // The pointer moved on the menu or clicked in it.
    pointerUsed,
    // The pointer left for a window X does not see (a native one under XWayland).
    pointerLeft,
    // The user clicked or typed in another application (watched for after a wake's opening).
    inputElsewhere,
    // Another window of ours opens or comes forward (the gear's settings window): the menu's grab
    // would keep the keyboard from it.
    otherWindowForward,
    // The application brings its other windows forward by itself (a step of the onboarding once
    // shown): as otherWindowForward, unless the menu was asked for in the window ordered now.
    ownWindowsOrdered,
};

struct MenuEvent {
    MenuEventKind kind;
    // When it happened: one click on the item can reach the menu twice, within MenuLife::clickEcho.
    QDateTime at;
    // The desktop holds pop-ups above its notifications (KWin): a menu that opens by itself there is
    // an ordinary window that takes no keyboard. Only the application's opening reads it.
    bool selfOpenedIsAnotherKind = false;
};

// What the menu's window is to do.
enum class MenuAction {
    // Shown, the user's or its own as the state says.
    show,
    // Comes forward and takes the keyboard.
    takeKeyboard,
    // Hidden and shown again as the user's kind of window, where it was.
    changeKind,
    raise,
    close,
    // Qt's closing is refused: the menu stays.
    refuseClose,
    // The press the grab saw on the item goes no further: it made the menu the user's.
    spendPress,
    // The application's ordering of its windows leaves them behind the menu asked for in one of them.
    keepWindowsBehind,
};

// Everything that decides what the next event does to the menu.
struct MenuState {
    MenuPhase phase = MenuPhase::closed;
    // How the open menu opened; for a closed one, how the last one had.
    PopoverOpening opening = PopoverOpening::byPointer;
    QDateTime shownAt;
    // When the grab kept it for a click on the item: the item's report of that click may follow.
    QDateTime keptAt;
    QDateTime closedAt;
    // The window had the keyboard in this showing.
    bool hadKeyboard = false;
    // Keys typed now are meant for the menu: the user opened it or made it theirs, or the pointer
    // has been on it since. A key that is not closes it.
    bool keysForMenu = false;
    // The user asked for it in a window of ours: the ordering of our windows that follows leaves
    // it open, and they stay behind it.
    bool overOwnWindows = false;
    // Opened by itself where that is another kind of window (KWin): an ordinary window, below the
    // desktop's notifications, that takes no keyboard until the user makes the menu theirs.
    bool ordinaryWindow = false;

    bool isOpen() const { return phase == MenuPhase::openedByItself || phase == MenuPhase::users; }
    bool operator==(const MenuState&) const = default;
};

struct MenuStep {
    MenuState state;
    std::vector<MenuAction> actions;
    // Why the event cannot meet the state it met; null for every pair that can.
    const char* cannotHappen = nullptr;
};

// The menu's life in one place: whether it is open and whose it is, and what each event does to
// it. One click on the item can reach the menu twice (its grab, then the item's report): the two
// are the same click within clickEcho of each other. PopoverWindow carries the actions out.
class MenuLife final {
public:
    static constexpr std::chrono::milliseconds clickEcho{500};

    static MenuStep next(const MenuState& state, const MenuEvent& event);
};

} // namespace kavri
