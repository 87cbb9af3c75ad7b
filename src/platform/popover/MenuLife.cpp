#include "platform/popover/MenuLife.h"

namespace kavri {

namespace {

using A = MenuAction;
using E = MenuEventKind;
using P = MenuPhase;
using Actions = std::vector<MenuAction>;

MenuStep step(const MenuState& state, Actions actions = {}) {
    return {state, std::move(actions)};
}

// The event cannot meet this state: nothing changes.
MenuStep cannotHappen(const MenuState& state, const char* why) {
    return {state, {}, why};
}

bool within(const QDateTime& moment, const QDateTime& now) {
    if (!moment.isValid())
        return false;
    const qint64 since = moment.msecsTo(now);
    return since >= 0 && since <= MenuLife::clickEcho.count();
}

MenuStep opened(PopoverOpening opening, const MenuEvent& event) {
    MenuState state;
    const bool byItself = opening == PopoverOpening::byItself;
    state.phase = byItself ? P::openedByItself : P::users;
    state.opening = opening;
    state.shownAt = event.at;
    state.keysForMenu = !byItself;
    state.ordinaryWindow = byItself && event.selfOpenedIsAnotherKind;
    return step(state, {A::show});
}

MenuStep closed(MenuState state, Actions actions) {
    state.phase = P::closed;
    state.keptAt = {};
    state.hadKeyboard = false;
    state.keysForMenu = false;
    state.overOwnWindows = false;
    state.ordinaryWindow = false;
    return step(state, std::move(actions));
}

// Closed by itself: by a click outside (perhaps on the item, whose report follows), a key, or the
// desktop giving the keyboard to another window. One that closes right after opening did not get
// the pointer, and no click closed it.
MenuStep closedByItself(const MenuState& state, const QDateTime& at) {
    MenuStep closing = closed(state, {A::close});
    if (!within(state.shownAt, at)) {
        closing.state.phase = P::closedAtItemClick;
        closing.state.closedAt = at;
    }
    return closing;
}

// The user's opening of a menu that opened by itself makes it theirs, as if they had opened it:
// the keys typed next are meant for it.
MenuStep madeUsers(MenuState state, PopoverOpening opening) {
    state.opening = opening;
    state.keysForMenu = true;
    if (state.ordinaryWindow) {
        // Shown anew as the pop-up: the keyboard it gets from here on is that showing's.
        state.phase = P::changingKind;
        state.ordinaryWindow = false;
        state.hadKeyboard = false;
        return step(state, {A::changeKind});
    }
    state.phase = P::users;
    return step(state, {A::takeKeyboard});
}

MenuStep applicationOpening(const MenuState& state, const MenuEvent& event) {
    switch (state.phase) {
    case P::closed:
    case P::closedAtItemClick:
        return opened(PopoverOpening::byItself, event);
    case P::openedByItself:
    case P::users:
        return step(state, {A::raise});
    case P::changingKind:
        // The user has made it theirs already.
        return step(state);
    }
    return cannotHappen(state, "every phase is listed");
}

// An opening the user asked for: theirs comes forward.
MenuStep userOpening(const MenuState& state, PopoverOpening opening, const MenuEvent& event) {
    switch (state.phase) {
    case P::closed:
    case P::closedAtItemClick:
        return opened(opening, event);
    case P::openedByItself:
        return madeUsers(state, opening);
    case P::users:
        return step(state, {A::raise});
    case P::changingKind:
        return step(state);
    }
    return cannotHappen(state, "every phase is listed");
}

// The ordering of our windows that follows is to leave the menu open, over the window the user
// asked for it in.
MenuStep askedForInOwnWindow(const MenuState& state, const MenuEvent& event) {
    MenuStep asked = userOpening(state, PopoverOpening::byPointer, event);
    if (!asked.cannotHappen)
        asked.state.overOwnWindows = true;
    return asked;
}

MenuStep hotKey(const MenuState& state, const MenuEvent& event) {
    if (state.phase == P::users)
        return closed(state, {A::close});
    return userOpening(state, PopoverOpening::byKeyboard, event);
}

MenuStep itemActivated(MenuState state, const MenuEvent& event) {
    switch (state.phase) {
    case P::closed:
        return opened(PopoverOpening::byPointer, event);
    case P::closedAtItemClick:
        // The report of the click that closed it: the user's menu stays closed; one that had
        // opened by itself closed because the desktop took its pointer or keyboard for the panel,
        // and the click meant to open it.
        if (within(state.closedAt, event.at) && state.opening != PopoverOpening::byItself)
            return closed(state, {});
        return opened(PopoverOpening::byPointer, event);
    case P::openedByItself:
        return madeUsers(state, PopoverOpening::byPointer);
    case P::users:
        // The menu's grab kept it for this very click a moment ago.
        if (within(state.keptAt, event.at)) {
            state.keptAt = {};
            return step(state);
        }
        return closed(state, {A::close});
    case P::changingKind:
        // The report of the click that began the change.
        return step(state);
    }
    return cannotHappen(state, "every phase is listed");
}

MenuStep grabClickOnItem(const MenuState& state, const MenuEvent& event) {
    switch (state.phase) {
    case P::openedByItself: {
        // The panel never hears the first click on the item while a menu that opened by itself
        // holds the pointer: that click meant to open the menu.
        MenuStep made = madeUsers(state, PopoverOpening::byPointer);
        made.state.keptAt = event.at;
        made.actions.push_back(A::spendPress);
        return made;
    }
    case P::users:
        // The press goes on to the item, whose report closes the menu.
        return step(state);
    case P::closed:
    case P::closedAtItemClick:
        return cannotHappen(state, "the grab is the shown menu's");
    case P::changingKind:
        return cannotHappen(state, "the grab is the shown menu's; it is hidden while it changes its kind");
    }
    return cannotHappen(state, "every phase is listed");
}

MenuStep deactivated(const MenuState& state, const MenuEvent& event) {
    switch (state.phase) {
    case P::openedByItself:
    case P::users:
        // Before the menu ever had the keyboard in this showing, the deactivation was an earlier
        // window's (one that closed a moment before the menu opened).
        if (!state.hadKeyboard)
            return step(state, {A::refuseClose});
        return closedByItself(state, event.at);
    case P::changingKind:
        // The change of kind hid the window, and with it the keyboard.
    case P::closed:
    case P::closedAtItemClick:
        return step(state);
    }
    return cannotHappen(state, "every phase is listed");
}

MenuStep gotKeyboard(MenuState state) {
    switch (state.phase) {
    case P::openedByItself:
    case P::users:
    case P::changingKind:
        // While it changes its kind the keyboard may come with the showing, before the change ends.
        state.hadKeyboard = true;
        return step(state);
    case P::closed:
    case P::closedAtItemClick:
        return cannotHappen(state, "heard only for the shown window");
    }
    return cannotHappen(state, "every phase is listed");
}

MenuStep windowClosed(const MenuState& state, const MenuEvent& event) {
    switch (state.phase) {
    case P::openedByItself:
    case P::users:
        return closedByItself(state, event.at);
    case P::changingKind:
        // Hidden to change its kind: no closing.
    case P::closed:
    case P::closedAtItemClick:
        return step(state);
    }
    return cannotHappen(state, "every phase is listed");
}

// The application closes it, or another window of ours needs the keyboard its grab would keep.
MenuStep closedByApplication(const MenuState& state) {
    switch (state.phase) {
    case P::openedByItself:
    case P::users:
    case P::changingKind:
        return closed(state, {A::close});
    case P::closed:
    case P::closedAtItemClick:
        return step(state);
    }
    return cannotHappen(state, "every phase is listed");
}

MenuStep ownWindowsOrdered(MenuState state) {
    switch (state.phase) {
    case P::openedByItself:
    case P::users:
    case P::changingKind:
        // The ordering that follows the user's asking for it in that window: the user is to see
        // the menu, over the window they were in; it holds once.
        if (state.overOwnWindows) {
            state.overOwnWindows = false;
            return step(state, {A::keepWindowsBehind});
        }
        return closed(state, {A::close});
    case P::closed:
    case P::closedAtItemClick:
        return step(state);
    }
    return cannotHappen(state, "every phase is listed");
}

MenuStep kindChanged(MenuState state) {
    switch (state.phase) {
    case P::changingKind:
        // The keyboard may have come with the showing, before this: it stays had.
        state.phase = P::users;
        return step(state);
    case P::closed:
    case P::openedByItself:
    case P::users:
    case P::closedAtItemClick:
        return cannotHappen(state, "heard only at the end of a change of kind");
    }
    return cannotHappen(state, "every phase is listed");
}

// The pointer moved or clicked on the menu (used), or left it for a native window.
MenuStep pointer(MenuState state, bool used) {
    switch (state.phase) {
    case P::openedByItself:
    case P::users:
        state.keysForMenu = used;
        return step(state);
    case P::changingKind:
        // The user has made it theirs, wherever the pointer goes.
        return step(state);
    case P::closed:
    case P::closedAtItemClick:
        if (used)
            return cannotHappen(state, "motion and clicks are heard only while it is shown");
        // The closing's leave.
        return step(state);
    }
    return cannotHappen(state, "every phase is listed");
}

MenuStep inputElsewhere(const MenuState& state) {
    switch (state.phase) {
    case P::openedByItself:
        return closed(state, {A::close});
    case P::users:
    case P::changingKind:
        // A menu the user made theirs since stays.
    case P::closed:
    case P::closedAtItemClick:
        return step(state);
    }
    return cannotHappen(state, "every phase is listed");
}

} // namespace

MenuStep MenuLife::next(const MenuState& state, const MenuEvent& event) {
    switch (event.kind) {
    case E::openedByItself:
        return applicationOpening(state, event);
    case E::askedForByUser:
        return userOpening(state, PopoverOpening::byPointer, event);
    case E::askedForInOwnWindow:
        return askedForInOwnWindow(state, event);
    case E::hotKey:
        return hotKey(state, event);
    case E::itemActivated:
        return itemActivated(state, event);
    case E::grabClickOnItem:
        return grabClickOnItem(state, event);
    case E::deactivated:
        return deactivated(state, event);
    case E::gotKeyboard:
        return gotKeyboard(state);
    case E::windowClosed:
        return windowClosed(state, event);
    case E::closeAsked:
    case E::otherWindowForward:
        return closedByApplication(state);
    case E::ownWindowsOrdered:
        return ownWindowsOrdered(state);
    case E::kindChanged:
        return kindChanged(state);
    case E::pointerEntered:
        // The pointer may not have moved since the menu mapped: no sign of the user.
        return step(state);
    case E::pointerUsed:
        return pointer(state, true);
    case E::pointerLeft:
        return pointer(state, false);
    case E::inputElsewhere:
        return inputElsewhere(state);
    }
    return cannotHappen(state, "every event is listed");
}

} // namespace kavri
