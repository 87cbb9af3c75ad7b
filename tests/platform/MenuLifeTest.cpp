// The menu's life: the roads as (state, event) -> (state, actions), and a walk of every state the
// life can reach, in which each event that can meet the state is decided and the invariants hold
// after every step.

#include "platform/popover/MenuLife.h"
#include "support/LifeWalk.h"
#include "support/ManualClock.h"

#include <QTimeZone>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace kavri;
using namespace std::chrono_literals;

namespace {

using P = MenuPhase;
using E = MenuEventKind;
using A = MenuAction;
using O = PopoverOpening;
using Actions = std::vector<MenuAction>;

// A state some time before now: open for `shown`, kept by its grab `kept` ago, closed `closed` ago.
struct Before {
    // The rows name these fields in designated initializers, which must follow the order of
    // declaration: moving a field here breaks them.
    P phase = P::closed;
    O opening = O::byPointer;
    // Two seconds lie beyond one click's echo, so a row that says nothing about it has a menu that
    // was opened well before the event. A row with 100ms describes a closing too soon after the
    // opening to be a click's.
    std::chrono::milliseconds shown{2s};
    // Decides whose click the item reports: kept 100ms ago, the report belongs to the click the
    // grab already handled and does nothing; kept 600ms ago, it is a new click and closes the
    // menu.
    std::optional<std::chrono::milliseconds> kept = std::nullopt;
    // Works like the age above for a menu that has closed: at 100ms the item's report may still be
    // the click that closed it, at 600ms it is a new click that opens it.
    std::optional<std::chrono::milliseconds> closed = std::nullopt;
    bool hadKeyboard = false;
    bool keys = false;
    // Set when the user asked for the menu in a window of ours; it lets the menu outlast one
    // ordering of our windows.
    bool overOwnWindows = false;
    bool ordinaryWindow = false;
};

// Turns the ages into moments by counting back from now: with now at 09:00:02.000, kept 100ms ago
// becomes 09:00:01.900. An age left unset leaves its moment invalid, which is how the state says
// it did not happen. The moment of showing is set even for a closed menu.
MenuState at(const Before& before, const QDateTime& now) {
    MenuState state;
    state.phase = before.phase;
    state.opening = before.opening;
    state.shownAt = now.addMSecs(-before.shown.count());
    if (before.kept)
        state.keptAt = now.addMSecs(-before.kept->count());
    if (before.closed)
        state.closedAt = now.addMSecs(-before.closed->count());
    state.hadKeyboard = before.hadKeyboard;
    state.keysForMenu = before.keys;
    state.overOwnWindows = before.overOwnWindows;
    state.ordinaryWindow = before.ordinaryWindow;
    return state;
}

// Sends an event without the desktop's word on the kind of window, which is the third field of the
// event and matters only when the application opens the menu.
MenuStep next(const MenuState& state, E kind, const QDateTime& now) {
    return MenuLife::next(state, {kind, now});
}

// The rows fill this struct by position, so a new field belongs at the end. Phase and actions are
// compared in every row; an optional left empty means the row makes no claim about it, not that
// the value stays unchanged.
struct Row {
    const char* what;
    Before before;
    E event;
    P phase;
    Actions actions;
    std::optional<O> opening = std::nullopt;
    // Whether keys typed next are meant for the menu, and whether it had the keyboard, afterwards.
    std::optional<bool> keys = std::nullopt;
    std::optional<bool> hadKeyboard = std::nullopt;
    // Whether the ordering of our windows that follows leaves it open, afterwards.
    std::optional<bool> overOwnWindows = std::nullopt;
};

const Before closedMenu{};
// Both fields are needed: an open menu has this phase exactly when its opening is byItself, a rule
// the walk checks.
const Before selfOpened{.phase = P::openedByItself, .opening = O::byItself};
// KWin holds pop-ups above its notifications: there the menu that opened by itself is an ordinary
// window.
const Before selfOpenedOrdinary{.phase = P::openedByItself, .opening = O::byItself, .ordinaryWindow = true};
const Before users{.phase = P::users, .keys = true};
// Differs from the one above only in having had the keyboard, which is what makes a deactivation
// close the menu and not be refused.
const Before usersWithKeyboard{.phase = P::users, .hadKeyboard = true, .keys = true};
const Before changingKind{.phase = P::changingKind, .keys = true};
// Closed 100ms ago, within one click's echo, and opened by the pointer as the default says. An
// item report now would be taken for the click that closed it, while a request from elsewhere
// opens the menu.
const Before closedByItself{.phase = P::closedAtItemClick, .closed = 100ms};
// Asked for in a window of ours, whose ordering has not come yet.
const Before usersOverOwnWindows{.phase = P::users, .keys = true, .overOwnWindows = true};

const Actions nothing;

Actions only(A action) {
    return {action};
}

// Every road the menu takes, as (state, event) -> (state, what the window does). One click on the
// item reaches the menu's grab and then the item's report; the two are one click within
// MenuLife::clickEcho.
const std::vector<Row> rows = {
    // Openings.
    {"the application opens it (start, sign-in, break, wake): keys are not meant for it", closedMenu,
     E::openedByItself, P::openedByItself, only(A::show), O::byItself, false},
    {"a click on the item opens it", closedMenu, E::itemActivated, P::users, only(A::show), O::byPointer,
     true},
    {"the hot key opens it", closedMenu, E::hotKey, P::users, only(A::show), O::byKeyboard, true},
    {"Add goals opens it", closedMenu, E::askedForByUser, P::users, only(A::show), O::byPointer, true},
    {"the application opens it right after it closed by itself", closedByItself, E::openedByItself,
     P::openedByItself, only(A::show), O::byItself, false},
    {"Add goals right after a closing opens it", closedByItself, E::askedForByUser, P::users, only(A::show),
     O::byPointer, true},
    {"the application's opening of an open menu brings it forward", selfOpened, E::openedByItself,
     P::openedByItself, only(A::raise)},
    {"the application's opening of the user's menu leaves it theirs", users, E::openedByItself, P::users,
     only(A::raise)},
    {"Add goals on the user's menu brings it forward", users, E::askedForByUser, P::users, only(A::raise)},

    // The user's opening of a menu that opened by itself makes it theirs.
    {"a click on the item keeps a self-opened menu; the keys are meant for it", selfOpened, E::itemActivated,
     P::users, only(A::takeKeyboard), O::byPointer, true},
    {"the hot key keeps a self-opened menu", selfOpened, E::hotKey, P::users, only(A::takeKeyboard),
     O::byKeyboard},
    {"Add goals keeps a self-opened menu", selfOpened, E::askedForByUser, P::users, only(A::takeKeyboard),
     O::byPointer, true},
    {"KWin: a click on the item changes the kind", selfOpenedOrdinary, E::itemActivated, P::changingKind,
     only(A::changeKind)},
    {"KWin: the hot key changes the kind", selfOpenedOrdinary, E::hotKey, P::changingKind,
     only(A::changeKind)},
    {"KWin: Add goals changes the kind; what is typed next is meant for the field it opened",
     {.phase = P::openedByItself, .opening = O::byItself, .hadKeyboard = true, .ordinaryWindow = true},
     E::askedForByUser,
     P::changingKind,
     only(A::changeKind),
     O::byPointer,
     true,
     false},
    {"KWin: hidden to change its kind is no closing",
     {.phase = P::changingKind},
     E::windowClosed,
     P::changingKind,
     nothing},
    {"KWin: Qt's deactivation while it changes its kind",
     {.phase = P::changingKind},
     E::deactivated,
     P::changingKind,
     nothing},
    {"KWin: shown as the pop-up, it is the user's", changingKind, E::kindChanged, P::users, nothing,
     std::nullopt, true},
    {"KWin: the keyboard comes with the showing, before the change ends", changingKind, E::gotKeyboard,
     P::changingKind, nothing, std::nullopt, true, true},
    {"KWin: a keyboard that came before the change ended stays had, so losing it closes the menu",
     {.phase = P::changingKind, .hadKeyboard = true, .keys = true},
     E::kindChanged,
     P::users,
     nothing,
     std::nullopt,
     true,
     true},
    {"KWin: the application's opening while it changes its kind", changingKind, E::openedByItself,
     P::changingKind, nothing},
    {"KWin: Add goals while it changes its kind", changingKind, E::askedForByUser, P::changingKind, nothing},
    {"KWin: the hot key while it changes its kind", changingKind, E::hotKey, P::changingKind, nothing},
    {"KWin: the item's report of the click that began the change", changingKind, E::itemActivated,
     P::changingKind, nothing},
    {"KWin: closed while it changes its kind", changingKind, E::closeAsked, P::closed, only(A::close)},

    // A click on the item while the menu is open.
    {"the grab sees the click on the item of a self-opened menu and spends it", selfOpened,
     E::grabClickOnItem, P::users, Actions{A::takeKeyboard, A::spendPress}},
    {"KWin: the grab's click on the item of a self-opened menu changes the kind", selfOpenedOrdinary,
     E::grabClickOnItem, P::changingKind, Actions{A::changeKind, A::spendPress}},
    {"the item's report of the click the grab kept",
     {.phase = P::users, .kept = 100ms},
     E::itemActivated,
     P::users,
     nothing},
    {"a later click closes the menu the grab kept",
     {.phase = P::users, .kept = 600ms},
     E::itemActivated,
     P::closed,
     only(A::close)},
    {"a click on the item closes the user's menu", users, E::itemActivated, P::closed, only(A::close)},
    {"the grab lets a click on the item of the user's menu go on", users, E::grabClickOnItem, P::users,
     nothing},
    {"a click outside closes the user's menu", users, E::windowClosed, P::closedAtItemClick, only(A::close)},
    {"a click outside closes a self-opened menu", selfOpened, E::windowClosed, P::closedAtItemClick,
     only(A::close)},
    {"KWin: another program's X window made active (a click on it) closes a self-opened menu, as a click "
     "outside does elsewhere",
     selfOpenedOrdinary, E::windowClosed, P::closedAtItemClick, only(A::close)},

    // The item's report after the menu closed by itself.
    {"the report of the click that closed the user's menu",
     {.phase = P::closedAtItemClick, .closed = 100ms},
     E::itemActivated,
     P::closed,
     nothing},
    {"a click well after the user's menu closed opens it",
     {.phase = P::closedAtItemClick, .closed = 600ms},
     E::itemActivated,
     P::users,
     only(A::show)},
    {"a self-opened menu that closed at the click opens for it",
     {.phase = P::closedAtItemClick, .opening = O::byItself, .closed = 100ms},
     E::itemActivated,
     P::users,
     only(A::show),
     O::byPointer},
    {"closed at once after opening: no click closed it",
     {.phase = P::users, .shown = 100ms},
     E::windowClosed,
     P::closed,
     only(A::close)},
    {"the hot key right after a closing opens it",
     {.phase = P::closedAtItemClick, .closed = 100ms},
     E::hotKey,
     P::users,
     only(A::show)},

    // The hot key and the application's closing.
    {"the hot key closes the user's menu", users, E::hotKey, P::closed, only(A::close)},
    {"the application closes it", users, E::closeAsked, P::closed, only(A::close)},
    {"a closing of a closed menu does nothing", closedMenu, E::windowClosed, P::closed, nothing},
    {"a closing of a menu that closed by itself does nothing", closedByItself, E::windowClosed,
     P::closedAtItemClick, nothing},
    {"the application closes a self-opened menu", selfOpened, E::closeAsked, P::closed, only(A::close)},
    {"the application closes a closed menu", closedMenu, E::closeAsked, P::closed, nothing},
    {"the application closes a menu that closed by itself", closedByItself, E::closeAsked,
     P::closedAtItemClick, nothing},

    // Losing the keyboard.
    {"a deactivation before the menu had the keyboard is an earlier window's", users, E::deactivated,
     P::users, only(A::refuseClose)},
    {"a self-opened menu without the keyboard stays", selfOpened, E::deactivated, P::openedByItself,
     only(A::refuseClose)},
    {"KWin: the self-opened window never takes the keyboard and stays", selfOpenedOrdinary, E::deactivated,
     P::openedByItself, only(A::refuseClose)},
    {"losing the keyboard it had closes it", usersWithKeyboard, E::deactivated, P::closedAtItemClick,
     only(A::close)},
    {"the window got the keyboard", users, E::gotKeyboard, P::users, nothing, std::nullopt, true, true},
    {"a self-opened window got the keyboard (a pop-up, outside KWin)", selfOpened, E::gotKeyboard,
     P::openedByItself, nothing, std::nullopt, false, true},
    {"Qt's deactivation with the menu closed", closedMenu, E::deactivated, P::closed, nothing},
    {"Qt's deactivation after the menu closed by itself", closedByItself, E::deactivated,
     P::closedAtItemClick, nothing},

    // The pointer, and whether keys are meant for the menu.
    {"an enter that came with the map, the pointer last inside the menu's area, is no sign of the user",
     selfOpened, E::pointerEntered, P::openedByItself, nothing, std::nullopt, false},
    {"an enter on the user's menu", users, E::pointerEntered, P::users, nothing, std::nullopt, true},
    {"KWin: the showing's enter while it changes its kind", changingKind, E::pointerEntered, P::changingKind,
     nothing, std::nullopt, true},
    {"an enter on a closed menu", closedMenu, E::pointerEntered, P::closed, nothing},
    {"an enter after it closed by itself", closedByItself, E::pointerEntered, P::closedAtItemClick, nothing},
    {"the pointer moved on a self-opened menu: keys are meant for it", selfOpened, E::pointerUsed,
     P::openedByItself, nothing, std::nullopt, true},
    {"the pointer moved on the user's menu", users, E::pointerUsed, P::users, nothing, std::nullopt, true},
    {"KWin: the pointer while it changes its kind", changingKind, E::pointerUsed, P::changingKind, nothing,
     std::nullopt, true},
    {"the pointer left a self-opened menu for a native window",
     {.phase = P::openedByItself, .keys = true},
     E::pointerLeft,
     P::openedByItself,
     nothing,
     std::nullopt,
     false},
    {"the pointer left the user's menu for a native window: typing is meant for that window", users,
     E::pointerLeft, P::users, nothing, std::nullopt, false},
    {"KWin: the hiding's leave while it changes its kind is no leaving", changingKind, E::pointerLeft,
     P::changingKind, nothing, std::nullopt, true},
    {"the closing's leave", closedMenu, E::pointerLeft, P::closed, nothing, std::nullopt, false},
    {"the leave of a closing by itself", closedByItself, E::pointerLeft, P::closedAtItemClick, nothing},

    // A click or key in another application (watched for after a wake's opening).
    {"input elsewhere closes a self-opened menu", selfOpened, E::inputElsewhere, P::closed, only(A::close)},
    {"input elsewhere leaves the menu the user made theirs", users, E::inputElsewhere, P::users, nothing},
    {"KWin: input elsewhere while the user makes it theirs", changingKind, E::inputElsewhere, P::changingKind,
     nothing},
    {"input elsewhere with the menu closed", closedMenu, E::inputElsewhere, P::closed, nothing},
    {"input elsewhere after it closed by itself", closedByItself, E::inputElsewhere, P::closedAtItemClick,
     nothing},

    // Another window of ours comes forward (the gear with the settings window open behind).
    {"another window of ours comes forward: the user's menu closes first", usersWithKeyboard,
     E::otherWindowForward, P::closed, only(A::close), std::nullopt, false},
    {"another window of ours comes forward: a self-opened menu closes first", selfOpened,
     E::otherWindowForward, P::closed, only(A::close)},
    {"KWin: another window of ours comes forward while it changes its kind", changingKind,
     E::otherWindowForward, P::closed, only(A::close)},
    {"another window of ours comes forward with the menu closed", closedMenu, E::otherWindowForward,
     P::closed, nothing},
    {"another window of ours comes forward after the menu closed by itself", closedByItself,
     E::otherWindowForward, P::closedAtItemClick, nothing},

    // The user asks for it in a window of ours that the application then brings forward by itself
    // (the onboarding's "show the menu" moves the onboarding a step on).
    {"asked for in a window of ours, it opens for the ordering that follows", closedMenu,
     E::askedForInOwnWindow, P::users, only(A::show), O::byPointer, true, std::nullopt, true},
    {"asked for in a window of ours right after a closing, it opens", closedByItself, E::askedForInOwnWindow,
     P::users, only(A::show), std::nullopt, true, std::nullopt, true},
    {"asked for in a window of ours, a self-opened menu becomes the user's", selfOpened,
     E::askedForInOwnWindow, P::users, only(A::takeKeyboard), O::byPointer, true, std::nullopt, true},
    {"asked for in a window of ours, the user's menu comes forward", users, E::askedForInOwnWindow, P::users,
     only(A::raise), std::nullopt, true, std::nullopt, true},
    {"KWin: asked for in a window of ours while it changes its kind", changingKind, E::askedForInOwnWindow,
     P::changingKind, nothing, std::nullopt, true, std::nullopt, true},
    {"the ordering that follows leaves the menu asked for in that window open, once", usersOverOwnWindows,
     E::ownWindowsOrdered, P::users, only(A::keepWindowsBehind), std::nullopt, true, std::nullopt, false},
    {"KWin: the ordering that follows leaves it open while it changes its kind",
     {.phase = P::changingKind, .keys = true, .overOwnWindows = true},
     E::ownWindowsOrdered,
     P::changingKind,
     only(A::keepWindowsBehind),
     std::nullopt,
     true,
     std::nullopt,
     false},
    {"our own ordering closes the user's menu asked for elsewhere first (the demo tip's Skip)", users,
     E::ownWindowsOrdered, P::closed, only(A::close)},
    {"our own ordering closes a self-opened menu first", selfOpened, E::ownWindowsOrdered, P::closed,
     only(A::close)},
    {"KWin: our own ordering while it changes its kind", changingKind, E::ownWindowsOrdered, P::closed,
     only(A::close)},
    {"our own ordering with the menu closed", closedMenu, E::ownWindowsOrdered, P::closed, nothing},
    {"our own ordering after the menu closed by itself", closedByItself, E::ownWindowsOrdered,
     P::closedAtItemClick, nothing},
    {"another window of ours the user asked for closes even the menu asked for in a window of ours",
     usersOverOwnWindows, E::otherWindowForward, P::closed, only(A::close), std::nullopt, false, std::nullopt,
     false},
    {"a closing forgets where it was asked for", usersOverOwnWindows, E::windowClosed, P::closedAtItemClick,
     only(A::close), std::nullopt, false, std::nullopt, false},
};

TEST(MenuLife, EveryRoadOfTheMenusLife) {
    test::ManualClock clock;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row starts from a state of its own, so rows do not depend on each other or on their
        // order.
        const MenuStep step = next(at(row.before, clock.now()), row.event, clock.now());
        // Null means the life accepts the event in this state; otherwise it holds the reason why
        // the two cannot meet.
        EXPECT_EQ(step.cannotHappen, nullptr);
        EXPECT_EQ(step.state.phase, row.phase);
        // The whole list is compared, order included: the window carries out the actions one after
        // the other.
        EXPECT_EQ(step.actions, row.actions);
        // Checked only where the row gives a value.
        if (row.opening) {
            EXPECT_EQ(step.state.opening, *row.opening);
        }
        if (row.keys) {
            EXPECT_EQ(step.state.keysForMenu, *row.keys);
        }
        if (row.hadKeyboard) {
            EXPECT_EQ(step.state.hadKeyboard, *row.hadKeyboard);
        }
        if (row.overOwnWindows) {
            EXPECT_EQ(step.state.overOwnWindows, *row.overOwnWindows);
        }
        clock.advance(1s);
    }
}

// The moments a step leaves behind are what the next event is matched against.
TEST(MenuLife, TheMomentsTheNextEventIsMatchedAgainst) {
    test::ManualClock clock;
    // A default state is the closed menu a process begins with.
    MenuState state = next({}, E::openedByItself, clock.now()).state;
    EXPECT_EQ(state.shownAt, clock.now());
    clock.advance(2s);
    state = next(state, E::grabClickOnItem, clock.now()).state;
    EXPECT_EQ(state.keptAt, clock.now());
    // Exactly the length of the echo, not a moment more: the limit itself still counts as the same
    // click.
    clock.advance(MenuLife::clickEcho);
    MenuStep step = next(state, E::itemActivated, clock.now());
    EXPECT_EQ(step.actions, Actions{}) << "the same click, at the edge of the echo";
    // The clock has not moved, so only the first report having used up the echo can make this one
    // a new click.
    step = next(step.state, E::itemActivated, clock.now());
    EXPECT_EQ(step.actions, Actions{A::close}) << "an echo is matched once";

    state = next({}, E::hotKey, clock.now()).state;
    state = next(state, E::gotKeyboard, clock.now()).state;
    EXPECT_TRUE(state.hadKeyboard);
    // Closes the menu, and the next line opens it again. All of it happens at one moment, as the
    // hot key is not matched against a click's echo.
    state = next(state, E::hotKey, clock.now()).state;
    state = next(state, E::hotKey, clock.now()).state;
    EXPECT_FALSE(state.hadKeyboard) << "each showing starts without the keyboard";
}

// Where the desktop holds pop-ups above its notifications, the application's opening is an
// ordinary window until the user makes it theirs; the desktop's word is read at that opening only.
TEST(MenuLife, TheApplicationsOpeningIsAnOrdinaryWindowWhereTheDesktopSaysSo) {
    test::ManualClock clock;
    // The third value is the desktop's word: here it asks for another kind of window when the
    // application opens the menu.
    const MenuEvent kwinOpens{E::openedByItself, clock.now(), true};
    MenuStep step = MenuLife::next({}, kwinOpens);
    EXPECT_TRUE(step.state.ordinaryWindow);
    EXPECT_FALSE(MenuLife::next({}, {E::openedByItself, clock.now(), false}).state.ordinaryWindow);
    EXPECT_FALSE(MenuLife::next({}, {E::askedForByUser, clock.now(), true}).state.ordinaryWindow)
        << "the user's menu is the pop-up";

    // The desktop's word is now the opposite, yet the kind still has to change, because the state
    // remembers which window is on the screen.
    step = MenuLife::next(step.state, {E::hotKey, clock.now(), false});
    EXPECT_EQ(step.actions, Actions{A::changeKind}) << "the window it was shown as decides";
    // The mark goes as soon as the change begins, not when it ends: in changingKind the old window
    // is already hidden.
    EXPECT_FALSE(step.state.ordinaryWindow);
    step = MenuLife::next(step.state, {E::kindChanged, clock.now(), false});
    EXPECT_EQ(step.state.phase, P::users);
    // This event carries the desktop's word as well, and it must leave no trace for the opening
    // that follows.
    step = MenuLife::next(step.state, {E::closeAsked, clock.now(), true});
    step = MenuLife::next(step.state, {E::openedByItself, clock.now(), false});
    EXPECT_FALSE(step.state.ordinaryWindow) << "closed, nothing of the last showing is left";
}

// ---- The walk -------------------------------------------------------------------------------

const char* name(P phase) {
    // The phase's number is the index, so the names must stand in the order of the enum, one for
    // each value. A phase added there without a name here would read past the end.
    static const char* names[] = {"closed", "openedByItself", "users", "changingKind", "closedAtItemClick"};
    return names[int(phase)];
}

const char* name(E kind) {
    // Indexed by the event's number as well: same order as the enum, no gaps.
    static const char* names[] = {
        "openedByItself",     "askedForByUser",   "askedForInOwnWindow", "hotKey",       "itemActivated",
        "grabClickOnItem",    "deactivated",      "gotKeyboard",         "windowClosed", "closeAsked",
        "kindChanged",        "pointerEntered",   "pointerUsed",         "pointerLeft",  "inputElsewhere",
        "otherWindowForward", "ownWindowsOrdered"};
    return names[int(kind)];
}

// The walk sends only what is listed here. The compiler does not notice a kind left out, and the
// walk would pass without having tried it.
const std::vector<E> allEvents = {
    E::openedByItself,     E::askedForByUser,   E::askedForInOwnWindow, E::hotKey,       E::itemActivated,
    E::grabClickOnItem,    E::deactivated,      E::gotKeyboard,         E::windowClosed, E::closeAsked,
    E::kindChanged,        E::pointerEntered,   E::pointerUsed,         E::pointerLeft,  E::inputElsewhere,
    E::otherWindowForward, E::ownWindowsOrdered};

// The date itself has no effect. Only distances from it count, since canonical moves each state so
// that its last event falls here.
const QDateTime walkNow(QDate(2026, 12, 18), QTime(9, 0), QTimeZone::utc());
// Beyond one click's echo, where every earlier moment behaves alike.
const QDateTime longAgo = walkNow.addSecs(-3600);
// The walk's second step in time: an event comes either at the moment of the last one or this much
// after it.
constexpr auto later = 1s;
// Were the echo as long as this step, a later click would count as the same one, and the walk
// would no longer try two separate clicks.
static_assert(later > MenuLife::clickEcho);

// A state of the walk: the life's, whether the window shows, when the last event came and what the
// window was told to do at it.
struct Node {
    MenuState life;
    // Worked out from the actions alone and not copied from the life, so that comparing the two
    // can show an order that was left out or given twice.
    bool shown = false;
    QDateTime now = walkNow;
    // Kept for the checks after the step. It is not part of the state's name, so two nodes that
    // differ only here read the same.
    Actions done;
};

// While it changes its kind the window is hidden and isOpen is false, yet for the user the menu is
// still up. Rules about what a showing remembers have to cover both.
bool openOrChanging(const MenuState& s) {
    return s.isOpen() || s.phase == P::changingKind;
}

// Moments seen from the last event: at it, or long ago.
Node canonical(Node node) {
    // After an event at 09:00:01 the shift is minus one second. A showing at that event moves to
    // 09:00:00, which is now; one at 09:00:00 moves to 08:59:59, which is beyond the echo and
    // becomes long ago.
    const qint64 shift = node.now.msecsTo(walkNow);
    for (QDateTime* moment : {&node.life.shownAt, &node.life.keptAt, &node.life.closedAt}) {
        // An invalid moment means that it did not happen, which is a state of its own and must
        // stay so.
        if (!moment->isValid())
            continue;
        *moment = moment->addMSecs(shift);
        // Strictly greater, because a moment exactly one echo old still belongs to the same click.
        // Without this folding every later event would give moments not seen before, and the
        // number of states would have no bound.
        if (moment->msecsTo(walkNow) > MenuLife::clickEcho.count())
            *moment = longAgo;
    }
    node.now = walkNow;
    return node;
}

// Right only for a canonical node, whose valid moments are either now or long ago. Any other
// moment would also be called long ago.
std::string moment(const char* what, const QDateTime& at) {
    if (!at.isValid())
        return "";
    return std::string(" ") + what + (at == walkNow ? " now" : " long ago");
}

// Two nodes with the same text count as one state to a reader of the walk's faults. A field added
// to MenuState has to be added here too, or states that differ only in it look alike.
std::string key(const Node& node) {
    const MenuState& s = node.life;
    // Indexed by the number of the opening, so the order must be that of the enum.
    static const char* openings[] = {"byPointer", "byKeyboard", "byItself"};
    return std::string("{") + name(s.phase) + " " + openings[int(s.opening)] + moment("shown", s.shownAt) +
           moment("kept", s.keptAt) + moment("closed", s.closedAt) + (s.hadKeyboard ? " had keyboard" : "") +
           (s.keysForMenu ? " keys" : "") + (s.overOwnWindows ? " over own windows" : "") +
           (s.ordinaryWindow ? " ordinary window" : "") + (node.shown ? " | shown" : " | hidden") + "}";
}

// Every event the owner may send, at once and a while after the last one; the application's opening
// with either word of the desktop.
std::vector<MenuEvent> events(const Node& node) {
    std::vector<MenuEvent> sent;
    // 17 kinds at two moments make 34 events, and the application's opening with the other word of
    // the desktop adds one at each moment: 36 for every state.
    for (const E kind : allEvents)
        for (const QDateTime& at : {node.now, node.now.addMSecs(std::chrono::milliseconds(later).count())}) {
            sent.push_back({kind, at});
            if (kind == E::openedByItself)
                sent.push_back({kind, at, true});
        }
    return sent;
}

std::string eventName(const MenuEvent& event) {
    // Compared with the walk's fixed moment, which is right because events are made from a
    // canonical node, whose own time is that moment.
    return std::string(name(event.kind)) + (event.at == walkNow ? "" : " later") +
           (event.selfOpenedIsAnotherKind ? " (another kind)" : "");
}

// What the window hears only while it shows; the rest may come whatever the menu's state.
bool canHappen(const Node& node, const MenuEvent& event) {
    // Every kind is listed and there is no default, so a compiler that checks switches over enums
    // can point at a kind added later. The return after the switch serves only values outside the
    // enum.
    switch (event.kind) {
    case E::grabClickOnItem:
        // The pop-up's grab: an ordinary window has none.
        return node.shown && !node.life.ordinaryWindow;
    // Using the pointer needs a window under it. Entering and leaving stand in the group below,
    // because they can arrive when the menu has already closed.
    case E::pointerUsed:
        return node.shown;
    case E::gotKeyboard:
        // While it changes its kind, the showing as the pop-up may bring it before the change ends.
        return node.shown || node.life.phase == P::changingKind;
    // Ends a change that the life itself ordered, so it has no meaning in another phase.
    case E::kindChanged:
        return node.life.phase == P::changingKind;
    // From here on the state does not matter: the life must have an answer even for a deactivation
    // or a closing that reaches a closed menu, and that answer is to do nothing.
    case E::openedByItself:
    case E::askedForByUser:
    case E::askedForInOwnWindow:
    case E::hotKey:
    case E::itemActivated:
    case E::deactivated:
    case E::windowClosed:
    case E::closeAsked:
    case E::pointerEntered:
    case E::pointerLeft:
    case E::inputElsewhere:
    case E::otherWindowForward:
    case E::ownWindowsOrdered:
        return true;
    }
    return true;
}

// The events that may show a closed menu. The hot key and the item are among them although they
// close the user's open menu, so a caller cannot conclude from this that the menu is open
// afterwards.
bool isOpening(E kind) {
    return kind == E::openedByItself || kind == E::askedForByUser || kind == E::askedForInOwnWindow ||
           kind == E::hotKey || kind == E::itemActivated;
}

// Whatever opens the menu at the user's wish; after such an event it must no longer count as
// opened by itself.
bool isUsersOpening(E kind) {
    return isOpening(kind) && kind != E::openedByItself;
}

// The window does what it is told, in order; each order must make sense for the window as it is.
bool carryOut(const Node& before, const MenuEvent& event, const Actions& actions, const MenuState& after,
              std::vector<std::string>* broken) {
    // The owner shows the window as the pop-up before it says the change of kind is over.
    bool shown = before.shown || event.kind == E::kindChanged;
    // With no list given, the orders are carried out but not judged. walkStep uses it that way to
    // learn whether the window shows, and broken runs the same orders again with a list to collect
    // what was wrong.
    auto require = [&](bool holds, const char* what) {
        if (!holds && broken)
            broken->emplace_back(what);
    };
    for (const A action : actions) {
        switch (action) {
        case A::show:
            // Judged against the window as the earlier actions of the same step left it, not as it
            // was before the event.
            require(!shown, "an open menu comes forward, it is not shown again");
            require(isOpening(event.kind), "only an opening shows the menu");
            shown = true;
            break;
        case A::takeKeyboard:
        case A::raise:
            require(shown, "only a shown window comes forward");
            break;
        case A::changeKind:
            require(shown && before.life.ordinaryWindow, "only the ordinary window changes its kind");
            // The ordinary window is hidden and comes back as the pop-up, which the owner reports
            // with kindChanged; that is why such an event starts with the window shown.
            shown = false;
            break;
        case A::close:
            // A menu that is changing its kind has no window on the screen, yet a close still has
            // to end the change.
            require(shown || before.life.phase == P::changingKind, "only a shown or changing window closes");
            shown = false;
            break;
        case A::refuseClose:
            // Compares the whole state, so a refusal may not alter a moment or a mark on the side
            // either.
            require(shown && after == before.life, "a refused closing leaves the shown menu as it was");
            break;
        // Does nothing to the window. When the press has to be spent is checked in broken.
        case A::spendPress:
            break;
        case A::keepWindowsBehind:
            // The one event that may give this order; the menu has to be open, or changing its
            // kind, once the step is done.
            require(event.kind == E::ownWindowsOrdered && openOrChanging(after),
                    "our windows stay behind only a menu that stays open");
            break;
        }
    }
    return shown;
}

test::WalkStep<Node> walkStep(const Node& node, const MenuEvent& event) {
    const MenuStep step = MenuLife::next(node.life, event);
    // The time of the event becomes the node's time, which canonical then moves back to the fixed
    // moment. The actions are kept so that broken can run them again.
    Node after{step.state, carryOut(node, event, step.actions, step.state, nullptr), event.at, step.actions};
    // The last value says whether the event had any effect: a changed state or at least one order
    // to the window.
    return {after, step.cannotHappen, step.state != node.life || !step.actions.empty()};
}

// What must hold after every step that can happen.
std::vector<std::string> broken(const Node& before, const MenuEvent& event,
                                const test::WalkStep<Node>& step) {
    std::vector<std::string> broken;
    auto require = [&](bool holds, const char* what) {
        if (!holds)
            broken.emplace_back(what);
    };
    const MenuState& s = step.next.life;
    // Run only for the faults it adds to the list. What it returns is already in the step, worked
    // out from the same orders.
    carryOut(before, event, step.next.done, s, &broken);
    // Ties the two records together: the window as the actions left it, and the life's own word.
    // It fails, for instance, when the life closes the menu without ordering a close.
    require(step.next.shown == s.isOpen(), "the window shows exactly while the menu is open");
    // Each way out of openedByItself has to clear this mark, or a later showing would be taken for
    // the ordinary window.
    require(!s.ordinaryWindow || s.phase == P::openedByItself,
            "an ordinary window is a menu opened by itself");
    // The opening and the moments of showing and closing are left out on purpose: after a closing
    // at a click they decide whether the item's next report is that same click. For a user's menu
    // closed 100ms ago it is; a self-opened one opens for it.
    require(openOrChanging(s) ||
                (!s.keysForMenu && !s.hadKeyboard && !s.overOwnWindows && !s.keptAt.isValid()),
            "a closed menu keeps nothing of its showing");
    // Holds in both directions, but only while the menu is up: a closed menu may still carry the
    // opening of its last showing.
    require(!openOrChanging(s) || (s.phase == P::openedByItself) == (s.opening == O::byItself),
            "an open menu is its own exactly while nobody asked for it");
    // Only the user's request starts a change of kind, so what is typed meanwhile is already meant
    // for the menu.
    require(s.phase != P::changingKind || s.keysForMenu,
            "a menu changing its kind is the user's, and the keys too");
    // The moment serves to recognise the item's report of a click that the grab has handled, and
    // that click made the menu the user's.
    require(!s.keptAt.isValid() || s.phase == P::users || s.phase == P::changingKind,
            "only the user's menu is kept for a click on the item");
    require(!s.overOwnWindows || s.phase == P::users || s.phase == P::changingKind,
            "only the user asks for the menu in a window of ours");
    // A closing is measured against this moment: one that comes 100ms after the showing is not put
    // down to a click, while after two seconds it is.
    require(!s.isOpen() || s.shownAt.isValid(), "an open menu knows when it was shown");
    // Without the moment, the item's next report could not be told from a new click.
    require(s.phase != P::closedAtItemClick || s.closedAt.isValid(), "a menu closed at a click knows when");
    // Whether the step gave this order, at whatever place in the list.
    const auto did = [&](A action) {
        return std::find(step.next.done.begin(), step.next.done.end(), action) != step.next.done.end();
    };
    // Both begin a new showing, and a keyboard left over from the last one would let an earlier
    // window's deactivation close the menu at once.
    if (did(A::show) || did(A::changeKind))
        require(!s.hadKeyboard, "each showing starts without the keyboard");
    // The panel never hears that press: it would reach nothing else.
    require(did(A::spendPress) ==
                (event.kind == E::grabClickOnItem && before.life.phase == P::openedByItself),
            "the grab spends exactly the press that makes a self-opened menu the user's");
    // Says only what the menu may not be afterwards, since the outcomes differ: the user's opening
    // makes it theirs or closes it, and input elsewhere closes it.
    if (isUsersOpening(event.kind) || event.kind == E::grabClickOnItem || event.kind == E::inputElsewhere)
        require(s.phase != P::openedByItself,
                "the user's opening or input elsewhere ends a self-opened menu");
    // The hot key and a click on the item are missing here because they also close a menu that is
    // open.
    if (event.kind == E::openedByItself || event.kind == E::askedForByUser ||
        event.kind == E::askedForInOwnWindow)
        require(openOrChanging(s), "an opening leaves the menu open");
    // The ordering of our own windows is not included, as the menu may stay open through it once.
    if (event.kind == E::closeAsked || event.kind == E::otherWindowForward)
        require(!openOrChanging(s), "the application's closing and another window of ours close the menu");
    // Holds whether the menu stayed or closed. With the mark gone, a second ordering closes the
    // menu.
    if (event.kind == E::ownWindowsOrdered)
        require(!s.overOwnWindows, "the ordering of our windows leaves the menu open once");
    return broken;
}

// From the closed menu a process begins with, every event that can happen is decided in every state
// it reaches, and the invariants hold after each step.
TEST(MenuLife, EveryReachableStateDecidesEveryEventThatCanMeetIt) {
    // Filled while the states are being named, as the walk asks for each name through the function
    // below.
    std::set<P> phases;
    const test::LifeWalk<Node, MenuEvent> walk{
        .name =
            [&](const Node& node) {
                phases.insert(node.life.phase);
                return key(node);
            },
        .canonical = canonical,
        .events = events,
        .canHappen = canHappen,
        .step = walkStep,
        .nameEvent = eventName,
        .broken = broken,
    };
    // One starting state: closed, hidden and without any moment set.
    const test::WalkReport report = walk.walk({Node{}});
    // Each fault is a failure that does not end the test, so one run lists them all.
    for (const std::string& fault : report.faults)
        ADD_FAILURE() << fault;
    // Five is the number of all phases. This guards against a walk that reports no faults only
    // because part of the life was not reached.
    EXPECT_EQ(phases.size(), 5u) << "the walk reaches every phase";
    // The counts go into the test's report and are not checked, so a change to the life may alter
    // them freely.
    RecordProperty("states", int(report.states));
    RecordProperty("rows", int(report.rows));
}

} // namespace
