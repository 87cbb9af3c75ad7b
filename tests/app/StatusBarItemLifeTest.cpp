// The item's place in the desktop: the roads as (state, event) -> (state, actions), and a walk of
// every state the life can reach with the status bar's timer and the notice around it.

#include "app/StatusBarItemLife.h"
#include "support/LifeWalk.h"

#include <algorithm>
#include <sstream>

#include <gtest/gtest.h>

namespace kavri {

// The name is picked by the enumerator's value, unchecked, so the list must keep the order of
// ItemPhase and gain an entry with each new phase.
const char* name(ItemPhase p) {
    static const char* names[] = {"unstarted", "shown", "awaited", "noTray"};
    return names[int(p)];
}

// GoogleTest finds this through argument-dependent lookup, hence its place in namespace kavri; a
// failed comparison then prints, say, {awaited told}. nodeName builds on it too.
void PrintTo(const ItemLifeState& s, std::ostream* os) {
    *os << "{" << name(s.phase) << (s.told ? " told" : "") << (s.noticeUp ? " notice up" : "") << "}";
}

void PrintTo(ItemAction a, std::ostream* os) {
    static const char* names[] = {"armCheck", "cancelCheck", "nudge", "tellNoTray", "withdrawNoTray"};
    *os << names[int(a)];
}

} // namespace kavri

using namespace kavri;

namespace {

using P = ItemPhase;
using E = ItemEventKind;
using A = ItemAction;
using Actions = std::vector<ItemAction>;
using Life = StatusBarItemLife;

ItemLifeState st(P phase, bool told = false, bool noticeUp = false) {
    return {phase, told, noticeUp};
}

// trayRuns counts only for an item that is not shown: grace(false, true) leads to a nudge,
// grace(false) to the no-tray state.
ItemEvent grace(bool shownNow, bool trayRuns = false) {
    return {E::graceOver, shownNow, trayRuns};
}

ItemEvent visibility(bool shownNow) {
    return {E::visibilityCheck, shownNow};
}

struct Road {
    const char* why;
    ItemLifeState before;
    ItemEvent event;
    ItemLifeState after;
    Actions actions;
};

// Each row starts from its own state, so their order is free. Rows for graceOver carry no
// cancelCheck, as the timer has just run out, while registering from awaited must cancel it. The
// first row leaves noticeUp set with nothing told yet, which is what makes the second row withdraw
// a notice.
const Road roads[] = {
    {"a start waits a grace for the panel", {}, {E::started}, st(P::awaited, false, true), {A::armCheck}},
    {"shown: an earlier run's notice goes",
     st(P::awaited, false, true),
     {E::registered},
     st(P::shown),
     {A::cancelCheck, A::withdrawNoTray}},
    {"seen shown by the check before the item said so",
     st(P::awaited, false, true),
     grace(true),
     st(P::shown),
     {A::withdrawNoTray}},
    {"the item's own word after that changes nothing", st(P::shown), {E::registered}, st(P::shown), {}},
    {"a drop waits a grace", st(P::shown, true), {E::unregistered}, st(P::awaited, true), {A::armCheck}},
    {"told late of a drop the check awaits already", st(P::awaited), {E::unregistered}, st(P::awaited), {}},
    {"a tray that runs without the item is asked again, and looked at again",
     st(P::awaited),
     grace(false, true),
     st(P::awaited),
     {A::nudge, A::armCheck}},
    {"after a notice too: the nudge always",
     st(P::awaited, true),
     grace(false, true),
     st(P::awaited, true),
     {A::nudge, A::armCheck}},
    {"no tray at all: told", st(P::awaited), grace(false), st(P::noTray, true, true), {A::tellNoTray}},
    {"no tray again: told once a run", st(P::awaited, true), grace(false), st(P::noTray, true), {}},
    {"the tray back: the notice goes",
     st(P::noTray, true, true),
     {E::registered},
     st(P::shown, true),
     {A::withdrawNoTray}},
    {"a drop heard after the check found no tray is looked at again",
     st(P::noTray, true),
     {E::unregistered},
     st(P::awaited, true),
     {A::armCheck}},
    {"the visibility check finds a lost item: asked again and followed up",
     st(P::shown),
     visibility(false),
     st(P::awaited),
     {A::nudge, A::armCheck}},
    {"the visibility check while the grace runs",
     st(P::awaited),
     visibility(false),
     st(P::awaited),
     {A::nudge}},
    {"the visibility check after no tray was found",
     st(P::noTray, true, true),
     visibility(false),
     st(P::awaited, true, true),
     {A::nudge, A::armCheck}},
    {"the visibility check finds it shown",
     st(P::noTray, true, true),
     visibility(true),
     st(P::shown, true),
     {A::withdrawNoTray}},
    {"nothing to do where it shows", st(P::shown), visibility(true), st(P::shown), {}},
};

TEST(StatusBarItemLife, Roads) {
    for (const auto& row : roads) {
        SCOPED_TRACE(row.why);
        const ItemStep step = Life::next(row.before, row.event);
        // The message is evaluated only when the check fails, and then the pointer is not null.
        EXPECT_EQ(step.cannotHappen, nullptr) << step.cannotHappen;
        EXPECT_EQ(step.state, row.after);
        // Order counts as well as content: {nudge, armCheck} does not equal {armCheck, nudge}.
        EXPECT_EQ(step.actions, row.actions);
    }
}

// ---- The walk -------------------------------------------------------------------------------

// The life's state and what the status bar keeps around it: its timer, the notices it has given
// and whether one shows, and whether the last check found no tray.
struct Node {
    ItemLifeState state;
    bool checkArmed = false;
    int notices = 0;
    // An earlier run may have left one up.
    bool noticeShows = true;
    // Survives a drop and a failed visibility check. A registration, a check that finds the item
    // shown, or a grace that ends with a tray running clears it.
    bool noTrayFound = false;
};

bool has(const Actions& actions, A action) {
    return std::find(actions.begin(), actions.end(), action) != actions.end();
}

std::string nodeName(const Node& node) {
    std::ostringstream out;
    PrintTo(node.state, &out);
    out << (node.checkArmed ? " check armed" : "") << " notices " << node.notices
        << (node.noticeShows ? " notice shows" : "") << (node.noTrayFound ? " no tray found" : "");
    return out.str();
}

std::string eventName(const ItemEvent& event) {
    static const char* names[] = {"started", "registered", "unregistered", "graceOver", "visibilityCheck"};
    std::string text = names[int(event.kind)];
    if (event.kind == E::graceOver || event.kind == E::visibilityCheck)
        text += event.shownNow ? " shown" : event.trayRuns ? " not shown, tray runs" : " not shown, no tray";
    return text;
}

// Models the status bar around the real Life::next: step carries out the returned actions on a
// Node, and broken holds the outcome against the rules. A new action needs its case in step, or
// the model drifts from the life.
test::LifeWalk<Node, ItemEvent> itemWalk() {
    test::LifeWalk<Node, ItemEvent> walk;
    walk.name = nodeName;
    walk.nameEvent = eventName;
    // What the status bar sends, with the payloads the desktop can give.
    walk.events = [](const Node&) {
        // The list is the same for each node; canHappen says which events fit. Grace comes in
        // three forms, not four, as trayRuns makes no difference here once the item shows.
        return std::vector<ItemEvent>{{E::started},     {E::registered},    {E::unregistered},
                                      grace(true),      grace(false, true), grace(false),
                                      visibility(true), visibility(false)};
    };
    walk.canHappen = [](const Node& node, const ItemEvent& event) {
        const bool started = node.state.phase != P::unstarted;
        switch (event.kind) {
        case E::started:
            return !started;
        // Allowed in any phase after the start, so the life must also bear repeats, such as
        // registered while already shown.
        case E::registered:
        case E::unregistered:
        case E::visibilityCheck:
            return started;
        case E::graceOver:
            return node.checkArmed;
        }
        return false;
    };
    walk.step = [](const Node& node, const ItemEvent& event) {
        const ItemStep step = Life::next(node.state, event);
        Node next = node;
        next.state = step.state;
        // Done before the actions: the timer that ran out is spent, and an armCheck in this same
        // step must arm it anew. Cleared after the loop, {nudge, armCheck} would leave an awaited
        // item with no check.
        if (event.kind == E::graceOver)
            next.checkArmed = false;
        next.noTrayFound = event.kind == E::graceOver ? !event.shownNow && !event.trayRuns : node.noTrayFound;
        // An item that registers or is seen shown refutes an earlier finding of no tray. A drop
        // refutes nothing, so unregistered is left out.
        if (event.kind == E::registered || (event.kind != E::unregistered && event.shownNow))
            next.noTrayFound = false;
        for (const A action : step.actions) {
            switch (action) {
            case A::armCheck:
                next.checkArmed = true;
                break;
            case A::cancelCheck:
                next.checkArmed = false;
                break;
            // Changes nothing in the node: an answer to the nudge comes as a registered event of
            // its own.
            case A::nudge:
                break;
            case A::tellNoTray:
                // Counted up to a second one, the fault, so that the walk ends.
                next.notices = std::min(next.notices + 1, 2);
                next.noticeShows = true;
                break;
            case A::withdrawNoTray:
                next.noticeShows = false;
                break;
            }
        }
        // The last value says whether the event had an effect. For registered on a shown item,
        // with the same state and no actions, it is false.
        return test::WalkStep<Node>{next, step.cannotHappen,
                                    step.state != node.state || !step.actions.empty()};
    };
    // Returns the text of each rule the step broke, and an empty list when all hold. Conditional
    // rules are written as !condition || consequence.
    walk.broken = [](const Node& before, const ItemEvent& event, const test::WalkStep<Node>& result) {
        std::vector<std::string> broken;
        auto require = [&](bool holds, const char* what) {
            if (!holds)
                broken.emplace_back(what);
        };
        const Node& a = result.next;
        // The step's result does not carry the actions, so the decision is taken again; this
        // relies on Life::next depending on its arguments alone.
        const Actions actions = Life::next(before.state, event).actions;
        const bool shown = a.state.phase == P::shown;
        // Equality binds both ways: an awaited item without a timer might never be looked at
        // again, and a timer armed in another phase would be a stray one.
        require(a.checkArmed == (a.state.phase == P::awaited),
                "the check is armed exactly while the item is awaited");
        require(shown || a.checkArmed || a.noTrayFound,
                "an item not shown is looked at again, unless the last check found no tray (the item "
                "then registers when one comes)");
        require(!(event.kind == E::graceOver && !event.shownNow && event.trayRuns) || has(actions, A::nudge),
                "a tray that runs without the item is asked again");
        require(!has(actions, A::tellNoTray) ||
                    (event.kind == E::graceOver && !event.shownNow && !event.trayRuns),
                "told only when a check found no tray");
        require(a.notices <= 1, "told at most once a run");
        require(!shown || !a.noticeShows, "the notice goes once the item shows");
        // Compares two separate records: noticeShows follows from the actions carried out,
        // noticeUp is what the life itself remembers.
        require(a.noticeShows == a.state.noticeUp, "the life knows whether a notice is up");
        // Asks the node before the step, since in the result the cancelled check is already
        // cleared.
        require(!has(actions, A::cancelCheck) || before.checkArmed, "only an armed check is cancelled");
        return broken;
    };
    return walk;
}

TEST(StatusBarItemLife, EveryReachableStateDecidesEveryEventAndKeepsTheInvariants) {
    const test::WalkReport report = itemWalk().walk({Node{}});
    for (const auto& fault : report.faults)
        ADD_FAILURE() << fault;
    // A walk that took no step would report no faults either, so an empty one must fail.
    EXPECT_GT(report.rows, 0u);
    std::cout << report.states << " states, " << report.pairs << " pairs, " << report.rows << " rows\n";
}

} // namespace
