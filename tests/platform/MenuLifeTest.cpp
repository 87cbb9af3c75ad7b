#include "platform/popover/MenuLife.h"
#include "support/ManualClock.h"

#include <optional>

#include <string>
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
};

const Before closedMenu{};
const Before selfOpened{.phase = P::openedByItself, .opening = O::byItself};
const Before users{.phase = P::users};
const Before usersWithKeyboard{.phase = P::users, .hadKeyboard = true};

// Every road the menu takes, as (state, event, desktop) -> (state, what the window does). One click
// on the item reaches the menu's grab and then the item's report; the two are one click within
// MenuLife::clickEcho.
const std::vector<Row> rows = {
    // Openings.
    {"the application opens it (start, sign-in, break, wake)", closedMenu, E::openedByItself, anyDesktop,
     P::openedByItself, A::show, O::byItself},
    {"a click on the item opens it", closedMenu, E::itemActivated, anyDesktop, P::users, A::show,
     O::byPointer},
    {"the hot key opens it", closedMenu, E::hotKey, anyDesktop, P::users, A::show, O::byKeyboard},
    {"Add goals opens it", closedMenu, E::askedForByUser, anyDesktop, P::users, A::show, O::byPointer},
    {"the application's opening of an open menu brings it forward", selfOpened, E::openedByItself, anyDesktop,
     P::openedByItself, A::raise},
    {"the application's opening of the user's menu leaves it theirs", users, E::openedByItself, anyDesktop,
     P::users, A::raise},
    {"Add goals on the user's menu brings it forward", users, E::askedForByUser, anyDesktop, P::users,
     A::raise},

    // The user's opening of a menu that opened by itself makes it theirs.
    {"a click on the item keeps a self-opened menu", selfOpened, E::itemActivated, anyDesktop, P::users,
     A::takeKeyboard, O::byPointer},
    {"the hot key keeps a self-opened menu", selfOpened, E::hotKey, anyDesktop, P::users, A::takeKeyboard,
     O::byKeyboard},
    {"Add goals keeps a self-opened menu", selfOpened, E::askedForByUser, anyDesktop, P::users,
     A::takeKeyboard},
    {"KWin: a click on the item changes the kind", selfOpened, E::itemActivated, kwin, P::changingKind,
     A::changeKind},
    {"KWin: the hot key changes the kind", selfOpened, E::hotKey, kwin, P::changingKind, A::changeKind},
    {"KWin: Add goals changes the kind", selfOpened, E::askedForByUser, kwin, P::changingKind, A::changeKind},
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
    {"KWin: shown as the pop-up, it is the user's",
     {.phase = P::changingKind},
     E::kindChanged,
     kwin,
     P::users,
     A::none},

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

    // Losing the keyboard.
    {"a deactivation before the menu had the keyboard is an earlier window's", users, E::deactivated,
     anyDesktop, P::users, A::refuseClose},
    {"a self-opened menu without the keyboard stays", selfOpened, E::deactivated, anyDesktop,
     P::openedByItself, A::refuseClose},
    {"KWin: the self-opened window never takes the keyboard and stays", selfOpened, E::deactivated, kwin,
     P::openedByItself, A::refuseClose},
    {"losing the keyboard it had closes it", usersWithKeyboard, E::deactivated, anyDesktop,
     P::closedAtItemClick, A::close},
    {"the window got the keyboard", users, E::gotKeyboard, anyDesktop, P::users, A::none},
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
        clock.advance(1s);
    }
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
