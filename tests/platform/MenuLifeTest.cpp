#include "platform/popover/MenuLife.h"
#include "support/ManualClock.h"

#include <optional>
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

using namespace kavri;
using namespace std::chrono_literals;

namespace {

using P = MenuPhase;
using E = MenuEvent;
using A = MenuAction;
using O = PopoverOpening;

const MenuTraits anyDesktop{};
const MenuTraits kwin{.selfOpenedIsAnotherKind = true};

// A state some time before now: open for `shown`, kept by its grab `kept` ago, closed `closed` ago.
struct Before {
    P phase = P::closed;
    O opening = O::byPointer;
    std::chrono::milliseconds shown{2s};
    std::optional<std::chrono::milliseconds> kept = std::nullopt;
    std::optional<std::chrono::milliseconds> closed = std::nullopt;
    bool hadKeyboard = false;
    bool keys = false;
    bool overOwnWindows = false;
};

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
    return state;
}

struct Row {
    const char* what;
    Before before;
    E event;
    MenuTraits traits;
    P phase;
    A action;
    std::optional<O> opening = std::nullopt;
    // Whether keys typed next are meant for the menu, and whether it had the keyboard, afterwards.
    std::optional<bool> keys = std::nullopt;
    std::optional<bool> hadKeyboard = std::nullopt;
    // Whether the ordering of our windows that follows leaves it open, afterwards.
    std::optional<bool> overOwnWindows = std::nullopt;
};

const Before closedMenu{};
const Before selfOpened{.phase = P::openedByItself, .opening = O::byItself};
const Before users{.phase = P::users, .keys = true};
const Before usersWithKeyboard{.phase = P::users, .hadKeyboard = true, .keys = true};
const Before changingKind{.phase = P::changingKind, .keys = true};
const Before closedByItself{.phase = P::closedAtItemClick, .closed = 100ms};
// Asked for in a window of ours, whose ordering has not come yet.
const Before usersOverOwnWindows{.phase = P::users, .keys = true, .overOwnWindows = true};

// Every road the menu takes, as (state, event, desktop) -> (state, what the window does). One click
// on the item reaches the menu's grab and then the item's report; the two are one click within
// MenuLife::clickEcho.
const std::vector<Row> rows = {
    // Openings.
    {"the application opens it (start, sign-in, break, wake): keys are not meant for it", closedMenu,
     E::openedByItself, anyDesktop, P::openedByItself, A::show, O::byItself, false},
    {"a click on the item opens it", closedMenu, E::itemActivated, anyDesktop, P::users, A::show,
     O::byPointer, true},
    {"the hot key opens it", closedMenu, E::hotKey, anyDesktop, P::users, A::show, O::byKeyboard, true},
    {"Add goals opens it", closedMenu, E::askedForByUser, anyDesktop, P::users, A::show, O::byPointer, true},
    {"the application opens it right after it closed by itself", closedByItself, E::openedByItself,
     anyDesktop, P::openedByItself, A::show, O::byItself, false},
    {"Add goals right after a closing opens it", closedByItself, E::askedForByUser, anyDesktop, P::users,
     A::show, O::byPointer, true},
    {"the application's opening of an open menu brings it forward", selfOpened, E::openedByItself, anyDesktop,
     P::openedByItself, A::raise},
    {"the application's opening of the user's menu leaves it theirs", users, E::openedByItself, anyDesktop,
     P::users, A::raise},
    {"Add goals on the user's menu brings it forward", users, E::askedForByUser, anyDesktop, P::users,
     A::raise},

    // The user's opening of a menu that opened by itself makes it theirs.
    {"a click on the item keeps a self-opened menu; the keys are meant for it", selfOpened, E::itemActivated,
     anyDesktop, P::users, A::takeKeyboard, O::byPointer, true},
    {"the hot key keeps a self-opened menu", selfOpened, E::hotKey, anyDesktop, P::users, A::takeKeyboard,
     O::byKeyboard},
    {"Add goals keeps a self-opened menu", selfOpened, E::askedForByUser, anyDesktop, P::users,
     A::takeKeyboard, O::byPointer, true},
    {"KWin: a click on the item changes the kind", selfOpened, E::itemActivated, kwin, P::changingKind,
     A::changeKind},
    {"KWin: the hot key changes the kind", selfOpened, E::hotKey, kwin, P::changingKind, A::changeKind},
    {"KWin: Add goals changes the kind; what is typed next is meant for the field it opened",
     {.phase = P::openedByItself, .opening = O::byItself, .hadKeyboard = true},
     E::askedForByUser,
     kwin,
     P::changingKind,
     A::changeKind,
     O::byPointer,
     true,
     false},
    {"KWin: hidden to change its kind is no closing",
     {.phase = P::changingKind},
     E::windowClosed,
     kwin,
     P::changingKind,
     A::none},
    {"KWin: Qt's deactivation while it changes its kind",
     {.phase = P::changingKind},
     E::deactivated,
     kwin,
     P::changingKind,
     A::none},
    {"KWin: shown as the pop-up, it is the user's", changingKind, E::kindChanged, kwin, P::users, A::none,
     std::nullopt, true},
    {"KWin: the keyboard comes with the showing, before the change ends", changingKind, E::gotKeyboard, kwin,
     P::changingKind, A::none, std::nullopt, true, true},
    {"KWin: a keyboard that came before the change ended stays had, so losing it closes the menu",
     {.phase = P::changingKind, .hadKeyboard = true, .keys = true},
     E::kindChanged,
     kwin,
     P::users,
     A::none,
     std::nullopt,
     true,
     true},
    {"KWin: the application's opening while it changes its kind", changingKind, E::openedByItself, kwin,
     P::changingKind, A::none},
    {"KWin: Add goals while it changes its kind", changingKind, E::askedForByUser, kwin, P::changingKind,
     A::none},
    {"KWin: the hot key while it changes its kind", changingKind, E::hotKey, kwin, P::changingKind, A::none},
    {"KWin: the item's report of the click that began the change", changingKind, E::itemActivated, kwin,
     P::changingKind, A::none},
    {"KWin: closed while it changes its kind", changingKind, E::closeAsked, kwin, P::closed, A::close},

    // A click on the item while the menu is open.
    {"the grab sees the click on the item of a self-opened menu", selfOpened, E::grabClickOnItem, anyDesktop,
     P::users, A::takeKeyboard},
    {"the item's report of the click the grab kept",
     {.phase = P::users, .kept = 100ms},
     E::itemActivated,
     anyDesktop,
     P::users,
     A::none},
    {"a later click closes the menu the grab kept",
     {.phase = P::users, .kept = 600ms},
     E::itemActivated,
     anyDesktop,
     P::closed,
     A::close},
    {"a click on the item closes the user's menu", users, E::itemActivated, anyDesktop, P::closed, A::close},
    {"the grab lets a click on the item of the user's menu go on", users, E::grabClickOnItem, anyDesktop,
     P::users, A::none},
    {"a click outside closes the user's menu", users, E::windowClosed, anyDesktop, P::closedAtItemClick,
     A::close},
    {"a click outside closes a self-opened menu", selfOpened, E::windowClosed, anyDesktop,
     P::closedAtItemClick, A::close},
    {"KWin: another program's X window made active (a click on it) closes a self-opened menu, as a click "
     "outside does elsewhere",
     selfOpened, E::windowClosed, kwin, P::closedAtItemClick, A::close},

    // The item's report after the menu closed by itself.
    {"the report of the click that closed the user's menu",
     {.phase = P::closedAtItemClick, .closed = 100ms},
     E::itemActivated,
     anyDesktop,
     P::closed,
     A::none},
    {"a click well after the user's menu closed opens it",
     {.phase = P::closedAtItemClick, .closed = 600ms},
     E::itemActivated,
     anyDesktop,
     P::users,
     A::show},
    {"a self-opened menu that closed at the click opens for it",
     {.phase = P::closedAtItemClick, .opening = O::byItself, .closed = 100ms},
     E::itemActivated,
     anyDesktop,
     P::users,
     A::show,
     O::byPointer},
    {"closed at once after opening: no click closed it",
     {.phase = P::users, .shown = 100ms},
     E::windowClosed,
     anyDesktop,
     P::closed,
     A::close},
    {"the hot key right after a closing opens it",
     {.phase = P::closedAtItemClick, .closed = 100ms},
     E::hotKey,
     anyDesktop,
     P::users,
     A::show},

    // The hot key and the application's closing.
    {"the hot key closes the user's menu", users, E::hotKey, anyDesktop, P::closed, A::close},
    {"the application closes it", users, E::closeAsked, anyDesktop, P::closed, A::close},
    {"a closing of a closed menu does nothing", closedMenu, E::windowClosed, anyDesktop, P::closed, A::none},
    {"a closing of a menu that closed by itself does nothing", closedByItself, E::windowClosed, anyDesktop,
     P::closedAtItemClick, A::none},
    {"the application closes a self-opened menu", selfOpened, E::closeAsked, anyDesktop, P::closed, A::close},
    {"the application closes a closed menu", closedMenu, E::closeAsked, anyDesktop, P::closed, A::none},
    {"the application closes a menu that closed by itself", closedByItself, E::closeAsked, anyDesktop,
     P::closedAtItemClick, A::none},

    // Losing the keyboard.
    {"a deactivation before the menu had the keyboard is an earlier window's", users, E::deactivated,
     anyDesktop, P::users, A::refuseClose},
    {"a self-opened menu without the keyboard stays", selfOpened, E::deactivated, anyDesktop,
     P::openedByItself, A::refuseClose},
    {"KWin: the self-opened window never takes the keyboard and stays", selfOpened, E::deactivated, kwin,
     P::openedByItself, A::refuseClose},
    {"losing the keyboard it had closes it", usersWithKeyboard, E::deactivated, anyDesktop,
     P::closedAtItemClick, A::close},
    {"the window got the keyboard", users, E::gotKeyboard, anyDesktop, P::users, A::none, std::nullopt, true,
     true},
    {"a self-opened window got the keyboard (a pop-up, outside KWin)", selfOpened, E::gotKeyboard, anyDesktop,
     P::openedByItself, A::none, std::nullopt, false, true},
    {"Qt's deactivation with the menu closed", closedMenu, E::deactivated, anyDesktop, P::closed, A::none},
    {"Qt's deactivation after the menu closed by itself", closedByItself, E::deactivated, anyDesktop,
     P::closedAtItemClick, A::none},

    // The pointer, and whether keys are meant for the menu.
    {"an enter that came with the map, the pointer last inside the menu's area, is no sign of the user",
     selfOpened, E::pointerEntered, anyDesktop, P::openedByItself, A::none, std::nullopt, false},
    {"an enter on the user's menu", users, E::pointerEntered, anyDesktop, P::users, A::none, std::nullopt,
     true},
    {"KWin: the showing's enter while it changes its kind", changingKind, E::pointerEntered, kwin,
     P::changingKind, A::none, std::nullopt, true},
    {"an enter on a closed menu", closedMenu, E::pointerEntered, anyDesktop, P::closed, A::none},
    {"an enter after it closed by itself", closedByItself, E::pointerEntered, anyDesktop,
     P::closedAtItemClick, A::none},
    {"the pointer moved on a self-opened menu: keys are meant for it", selfOpened, E::pointerUsed, anyDesktop,
     P::openedByItself, A::none, std::nullopt, true},
    {"the pointer moved on the user's menu", users, E::pointerUsed, anyDesktop, P::users, A::none,
     std::nullopt, true},
    {"KWin: the pointer while it changes its kind", changingKind, E::pointerUsed, kwin, P::changingKind,
     A::none, std::nullopt, true},
    {"the pointer left a self-opened menu for a native window",
     {.phase = P::openedByItself, .keys = true},
     E::pointerLeft,
     anyDesktop,
     P::openedByItself,
     A::none,
     std::nullopt,
     false},
    {"the pointer left the user's menu for a native window: typing is meant for that window", users,
     E::pointerLeft, anyDesktop, P::users, A::none, std::nullopt, false},
    {"KWin: the hiding's leave while it changes its kind is no leaving", changingKind, E::pointerLeft, kwin,
     P::changingKind, A::none, std::nullopt, true},
    {"the closing's leave", closedMenu, E::pointerLeft, anyDesktop, P::closed, A::none, std::nullopt, false},
    {"the leave of a closing by itself", closedByItself, E::pointerLeft, anyDesktop, P::closedAtItemClick,
     A::none},

    // A click or key in another application (watched for after a wake's opening).
    {"input elsewhere closes a self-opened menu", selfOpened, E::inputElsewhere, anyDesktop, P::closed,
     A::close},
    {"input elsewhere leaves the menu the user made theirs", users, E::inputElsewhere, anyDesktop, P::users,
     A::none},
    {"KWin: input elsewhere while the user makes it theirs", changingKind, E::inputElsewhere, kwin,
     P::changingKind, A::none},
    {"input elsewhere with the menu closed", closedMenu, E::inputElsewhere, anyDesktop, P::closed, A::none},
    {"input elsewhere after it closed by itself", closedByItself, E::inputElsewhere, anyDesktop,
     P::closedAtItemClick, A::none},

    // Another window of ours comes forward (the gear with the settings window open behind).
    {"another window of ours comes forward: the user's menu closes first", usersWithKeyboard,
     E::otherWindowForward, anyDesktop, P::closed, A::close, std::nullopt, false},
    {"another window of ours comes forward: a self-opened menu closes first", selfOpened,
     E::otherWindowForward, anyDesktop, P::closed, A::close},
    {"KWin: another window of ours comes forward while it changes its kind", changingKind,
     E::otherWindowForward, kwin, P::closed, A::close},
    {"another window of ours comes forward with the menu closed", closedMenu, E::otherWindowForward,
     anyDesktop, P::closed, A::none},
    {"another window of ours comes forward after the menu closed by itself", closedByItself,
     E::otherWindowForward, anyDesktop, P::closedAtItemClick, A::none},

    // The user asks for it in a window of ours that the application then brings forward by itself
    // (the onboarding's "show the menu" moves the onboarding a step on).
    {"asked for in a window of ours, it opens for the ordering that follows", closedMenu,
     E::askedForInOwnWindow, anyDesktop, P::users, A::show, O::byPointer, true, std::nullopt, true},
    {"asked for in a window of ours right after a closing, it opens", closedByItself, E::askedForInOwnWindow,
     anyDesktop, P::users, A::show, std::nullopt, true, std::nullopt, true},
    {"asked for in a window of ours, a self-opened menu becomes the user's", selfOpened,
     E::askedForInOwnWindow, anyDesktop, P::users, A::takeKeyboard, O::byPointer, true, std::nullopt, true},
    {"asked for in a window of ours, the user's menu comes forward", users, E::askedForInOwnWindow,
     anyDesktop, P::users, A::raise, std::nullopt, true, std::nullopt, true},
    {"KWin: asked for in a window of ours while it changes its kind", changingKind, E::askedForInOwnWindow,
     kwin, P::changingKind, A::none, std::nullopt, true, std::nullopt, true},
    {"the ordering that follows leaves the menu asked for in that window open, once", usersOverOwnWindows,
     E::ownWindowsOrdered, anyDesktop, P::users, A::none, std::nullopt, true, std::nullopt, false},
    {"KWin: the ordering that follows leaves it open while it changes its kind",
     {.phase = P::changingKind, .keys = true, .overOwnWindows = true},
     E::ownWindowsOrdered,
     kwin,
     P::changingKind,
     A::none,
     std::nullopt,
     true,
     std::nullopt,
     false},
    {"our own ordering closes the user's menu asked for elsewhere first (the demo tip's Skip)", users,
     E::ownWindowsOrdered, anyDesktop, P::closed, A::close},
    {"our own ordering closes a self-opened menu first", selfOpened, E::ownWindowsOrdered, anyDesktop,
     P::closed, A::close},
    {"KWin: our own ordering while it changes its kind", changingKind, E::ownWindowsOrdered, kwin, P::closed,
     A::close},
    {"our own ordering with the menu closed", closedMenu, E::ownWindowsOrdered, anyDesktop, P::closed,
     A::none},
    {"our own ordering after the menu closed by itself", closedByItself, E::ownWindowsOrdered, anyDesktop,
     P::closedAtItemClick, A::none},
    {"another window of ours the user asked for closes even the menu asked for in a window of ours",
     usersOverOwnWindows, E::otherWindowForward, anyDesktop, P::closed, A::close, std::nullopt, false,
     std::nullopt, false},
    {"a closing forgets where it was asked for", usersOverOwnWindows, E::windowClosed, anyDesktop,
     P::closedAtItemClick, A::close, std::nullopt, false, std::nullopt, false},
};

// The pairs no row has, and why they cannot happen.
const std::vector<std::pair<std::pair<P, E>, const char*>> cannotHappen = {
    {{P::closed, E::grabClickOnItem}, "the grab is the shown menu's"},
    {{P::changingKind, E::grabClickOnItem}, "the grab is the shown menu's; it is hidden while it changes"},
    {{P::closedAtItemClick, E::grabClickOnItem}, "the grab is the shown menu's"},
    {{P::closed, E::gotKeyboard}, "heard only for the shown window"},
    {{P::closedAtItemClick, E::gotKeyboard}, "heard only for the shown window"},
    {{P::closed, E::kindChanged}, "heard only at the end of a change of kind"},
    {{P::openedByItself, E::kindChanged}, "heard only at the end of a change of kind"},
    {{P::users, E::kindChanged}, "heard only at the end of a change of kind"},
    {{P::closedAtItemClick, E::kindChanged}, "heard only at the end of a change of kind"},
    {{P::closed, E::pointerUsed}, "motion and clicks are heard only while it is shown"},
    {{P::closedAtItemClick, E::pointerUsed}, "motion and clicks are heard only while it is shown"},
};

TEST(MenuLife, EveryRoadOfTheMenusLife) {
    test::ManualClock clock;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const MenuStep step = MenuLife::next(at(row.before, clock.now()), row.event, row.traits, clock.now());
        EXPECT_EQ(step.state.phase, row.phase);
        EXPECT_EQ(step.action, row.action);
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

// Every phase meets every event in a row, or the pair cannot happen.
TEST(MenuLife, EveryPhaseMeetsEveryEvent) {
    std::set<std::pair<P, E>> covered;
    for (const Row& row : rows)
        covered.insert({row.before.phase, row.event});
    for (const auto& [pair, why] : cannotHappen)
        EXPECT_TRUE(covered.insert(pair).second) << why << ": has a row all the same";
    const P phases[] = {P::closed, P::openedByItself, P::users, P::changingKind, P::closedAtItemClick};
    for (int e = 0; e <= static_cast<int>(E::ownWindowsOrdered); ++e)
        for (const P phase : phases)
            EXPECT_TRUE(covered.count({phase, static_cast<E>(e)}))
                << "phase " << static_cast<int>(phase) << " meets event " << e << " in no row";
}

// The moments a step leaves behind are what the next event is matched against.
TEST(MenuLife, TheMomentsTheNextEventIsMatchedAgainst) {
    test::ManualClock clock;
    MenuState state = MenuLife::next({}, E::openedByItself, anyDesktop, clock.now()).state;
    EXPECT_EQ(state.shownAt, clock.now());
    clock.advance(2s);
    state = MenuLife::next(state, E::grabClickOnItem, anyDesktop, clock.now()).state;
    EXPECT_EQ(state.keptAt, clock.now());
    clock.advance(MenuLife::clickEcho);
    MenuStep step = MenuLife::next(state, E::itemActivated, anyDesktop, clock.now());
    EXPECT_EQ(step.action, A::none) << "the same click, at the edge of the echo";
    step = MenuLife::next(step.state, E::itemActivated, anyDesktop, clock.now());
    EXPECT_EQ(step.action, A::close) << "an echo is matched once";

    state = MenuLife::next({}, E::hotKey, anyDesktop, clock.now()).state;
    state = MenuLife::next(state, E::gotKeyboard, anyDesktop, clock.now()).state;
    EXPECT_TRUE(state.hadKeyboard);
    state = MenuLife::next(state, E::hotKey, anyDesktop, clock.now()).state;
    state = MenuLife::next(state, E::hotKey, anyDesktop, clock.now()).state;
    EXPECT_FALSE(state.hadKeyboard) << "each showing starts without the keyboard";
}

} // namespace
