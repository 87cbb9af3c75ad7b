#include "platform/popover/MenuLife.h"

namespace kavri {

namespace {

using P = MenuPhase;
using A = MenuAction;

bool within(const QDateTime& moment, const QDateTime& now) {
    if (!moment.isValid())
        return false;
    const qint64 since = moment.msecsTo(now);
    return since >= 0 && since <= MenuLife::clickEcho.count();
}

MenuStep opened(PopoverOpening opening, const QDateTime& now) {
    MenuState state;
    state.phase = opening == PopoverOpening::byItself ? P::openedByItself : P::users;
    state.opening = opening;
    state.shownAt = now;
    state.keysForMenu = opening != PopoverOpening::byItself;
    return {state, A::show};
}

MenuStep closed(MenuState state, MenuAction action) {
    state.phase = P::closed;
    state.keptAt = {};
    state.hadKeyboard = false;
    state.keysForMenu = false;
    state.overOwnWindows = false;
    return {state, action};
}

// Closed by itself: by a click outside (perhaps on the item, whose report follows), a key, or the
// desktop giving the keyboard to another window. One that closes right after opening did not get
// the pointer, and no click closed it.
MenuStep closedByItself(MenuState state, const QDateTime& now) {
    const bool atOnce = within(state.shownAt, now);
    MenuStep step = closed(state, A::close);
    if (!atOnce) {
        step.state.phase = P::closedAtItemClick;
        step.state.closedAt = now;
    }
    return step;
}

// The user's opening of an open menu: a menu that opened by itself becomes theirs, as if they had
// opened it (the keys typed next are meant for it); theirs comes forward.
MenuStep madeUsers(MenuState state, PopoverOpening opening, const MenuTraits& traits) {
    if (state.phase == P::users)
        return {state, A::raise};
    state.opening = opening;
    state.keysForMenu = true;
    if (traits.selfOpenedIsAnotherKind) {
        // Shown anew as the pop-up: the keyboard it gets from here on is that showing's.
        state.phase = P::changingKind;
        state.hadKeyboard = false;
        return {state, A::changeKind};
    }
    state.phase = P::users;
    return {state, A::takeKeyboard};
}

MenuStep userOpening(const MenuState& state, PopoverOpening opening, const MenuTraits& traits,
                     const QDateTime& now) {
    if (state.isOpen())
        return madeUsers(state, opening, traits);
    if (state.phase == P::changingKind)
        return {state, A::none};
    return opened(opening, now);
}

MenuStep itemActivated(MenuState state, const MenuTraits& traits, const QDateTime& now) {
    switch (state.phase) {
    case P::closed:
        return opened(PopoverOpening::byPointer, now);
    case P::closedAtItemClick:
        // The report of the click that closed it: the user's menu stays closed; one that had
        // opened by itself closed because the desktop took its pointer or keyboard for the panel,
        // and the click meant to open it.
        if (within(state.closedAt, now) && state.opening != PopoverOpening::byItself)
            return {closed(state, A::none).state, A::none};
        return opened(PopoverOpening::byPointer, now);
    case P::openedByItself:
        return madeUsers(state, PopoverOpening::byPointer, traits);
    case P::users:
        // The menu's grab kept it for this very click a moment ago.
        if (within(state.keptAt, now)) {
            state.keptAt = {};
            return {state, A::none};
        }
        return closed(state, A::close);
    case P::changingKind:
        break;
    }
    return {state, A::none};
}

} // namespace

MenuStep MenuLife::next(const MenuState& state, MenuEvent event, const MenuTraits& traits,
                        const QDateTime& now) {
    const bool open = state.isOpen();
    switch (event) {
    case MenuEvent::openedByItself:
        if (open)
            return {state, A::raise};
        if (state.phase == P::changingKind)
            return {state, A::none};
        return opened(PopoverOpening::byItself, now);
    case MenuEvent::askedForByUser:
        return userOpening(state, PopoverOpening::byPointer, traits, now);
    case MenuEvent::askedForInOwnWindow: {
        MenuStep step = userOpening(state, PopoverOpening::byPointer, traits, now);
        step.state.overOwnWindows = true;
        return step;
    }
    case MenuEvent::hotKey:
        if (state.phase == P::users)
            return closed(state, A::close);
        return userOpening(state, PopoverOpening::byKeyboard, traits, now);
    case MenuEvent::itemActivated:
        return itemActivated(state, traits, now);
    case MenuEvent::grabClickOnItem: {
        // The panel never hears the first click on the item while a menu that opened by itself
        // holds the pointer: that click meant to open the menu.
        if (state.phase != P::openedByItself)
            return {state, A::none};
        MenuStep step = madeUsers(state, PopoverOpening::byPointer, traits);
        step.state.keptAt = now;
        return step;
    }
    case MenuEvent::deactivated:
        if (!open)
            return {state, A::none};
        // Before the menu ever had the keyboard in this showing, the deactivation was an earlier
        // window's (one that closed a moment before the menu opened).
        if (!state.hadKeyboard)
            return {state, A::refuseClose};
        return closedByItself(state, now);
    case MenuEvent::gotKeyboard: {
        if (!open && state.phase != P::changingKind)
            return {state, A::none};
        MenuState had = state;
        had.hadKeyboard = true;
        return {had, A::none};
    }
    case MenuEvent::windowClosed:
        return open ? closedByItself(state, now) : MenuStep{state, A::none};
    case MenuEvent::ownWindowsOrdered:
        // The ordering that follows the user's asking for it in that window: the user is to see
        // the menu, over the window they were in; it holds once.
        if (state.overOwnWindows && (open || state.phase == P::changingKind)) {
            MenuState kept = state;
            kept.overOwnWindows = false;
            return {kept, A::none};
        }
        [[fallthrough]];
    case MenuEvent::closeAsked:
    case MenuEvent::otherWindowForward:
        return open || state.phase == P::changingKind ? closed(state, A::close) : MenuStep{state, A::none};
    case MenuEvent::kindChanged: {
        if (state.phase != P::changingKind)
            return {state, A::none};
        // The keyboard may have come with the showing, before this: it stays had.
        MenuState changed = state;
        changed.phase = P::users;
        return {changed, A::none};
    }
    case MenuEvent::pointerEntered:
        // The pointer may not have moved since the menu mapped: no sign of the user.
        return {state, A::none};
    case MenuEvent::pointerUsed:
    case MenuEvent::pointerLeft: {
        // While it changes its kind the user has made it theirs, wherever the pointer goes.
        if (!open)
            return {state, A::none};
        MenuState pointed = state;
        pointed.keysForMenu = event == MenuEvent::pointerUsed;
        return {pointed, A::none};
    }
    case MenuEvent::inputElsewhere:
        // A menu the user made theirs since stays.
        return state.phase == P::openedByItself ? closed(state, A::close) : MenuStep{state, A::none};
    }
    return {state, A::none};
}

} // namespace kavri
