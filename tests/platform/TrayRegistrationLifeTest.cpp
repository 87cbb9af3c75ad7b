// The tray item's registration: the roads as (state, event) -> (state, actions), and a walk of every
// state it can reach with the watcher, the calls on the wire and the item's timer around it.

#include "platform/tray/TrayRegistrationLife.h"
#include "support/LifeWalk.h"

#include <algorithm>
#include <iostream>
#include <sstream>

#include <gtest/gtest.h>

namespace kavri {

// The phase's number picks its name, so the array has to follow the order of RegistrationPhase. It
// stands in namespace kavri, where gtest finds it by the argument's type, and nodeName uses it for
// the walk's labels too.
void PrintTo(const RegistrationState& s, std::ostream* os) {
    static const char* phases[] = {"unstarted", "onXEmbed", "withWatcher"};
    *os << "{" << phases[int(s.phase)] << (s.registered ? " registered" : "") << " on their way "
        << s.onTheirWay << " drops " << s.dropsInARow << (s.heldArmed ? " held armed" : "") << "}";
}

// Indexed by the enum's number like the phases: an action inserted in the middle of
// RegistrationAction shifts the names after it, and one added at the end without a name here would
// be read past the array.
void PrintTo(RegistrationAction a, std::ostream* os) {
    static const char* names[] = {"registerWithWatcher", "readWatcher",    "armHeld",
                                  "cancelHeld",          "showXEmbed",     "hideXEmbed",
                                  "exportMenu",          "tellRegistered", "tellUnregistered"};
    *os << names[int(a)];
}

} // namespace kavri

using namespace kavri;

namespace {

using P = RegistrationPhase;
using E = RegistrationEventKind;
using A = RegistrationAction;
using Actions = std::vector<RegistrationAction>;
using Life = TrayRegistrationLife;

// The row names below speak of a fourth and a fifth drop, which fits a value of 5: starting from
// lastDrop - 2, three drops, one more makes four and still registers; starting from lastDrop - 1,
// four drops, one more makes five and does not.
constexpr int lastDrop = TrayRegistrationLife::dropsBeforeGivingUp;

// Fills RegistrationState by position, so the parameters must keep the order of its fields. The
// defaults describe an item at rest: not registered, nothing on its way, no drops, no timer.
RegistrationState st(P phase, bool registered = false, int onTheirWay = 0, int drops = 0, bool held = false) {
    return {phase, registered, onTheirWay, drops, held};
}

// Sets only the first two fields; what a reading would say is left to the struct's own defaults.
RegistrationEvent event(E kind, bool watcherRuns = true) {
    return {kind, watcherRuns};
}

// The watcher's answer to a reading; a watcher that answers runs.
RegistrationEvent reading(bool listed, bool hostRuns = true) {
    // By position: kind, watcherRuns, answered, listed, hostRuns. happenings builds the same shape
    // by hand, as there the watcher may not be running.
    return {E::readingAnswered, true, true, listed, hostRuns};
}

// watcherRuns decides what the silence means: with the watcher still running it counts as a drop,
// with the watcher gone it counts nothing.
RegistrationEvent unanswered(bool watcherRuns = true) {
    return {E::readingAnswered, watcherRuns, false};
}

// One row of the table: from the state before, the event must lead to exactly the state after and
// to these actions in this order.
struct Road {
    const char* why;
    RegistrationState before;
    RegistrationEvent event;
    RegistrationState after;
    Actions actions;
};

// Each row stands alone and need not follow from the one above it. In "dropped: registers again at
// once", a registered item with no drops reads that it is not listed: the new state has one
// registration on its way and one drop, and the listeners are told before the new registration is
// sent. Swapping two actions in the code fails a row even when the state is right.
const Road roads[] = {
    {"a watcher runs: the item registers",
     {},
     event(E::started),
     st(P::withWatcher, false, 1),
     {A::registerWithWatcher}},
    {"none runs: the XEmbed tray", {}, event(E::started, false), st(P::onXEmbed), {A::showXEmbed}},
    {"the answer, whatever it is, is followed by a reading",
     st(P::withWatcher, false, 1),
     event(E::registrationAnswered),
     st(P::withWatcher),
     {A::readWatcher}},
    {"listed with a host: registered",
     st(P::withWatcher),
     reading(true),
     st(P::withWatcher, true),
     {A::exportMenu, A::tellRegistered}},
    {"listed after drops: the count starts again once it has held",
     st(P::withWatcher, false, 0, 2),
     reading(true),
     st(P::withWatcher, true, 0, 2, true),
     {A::armHeld, A::exportMenu, A::tellRegistered}},
    {"held long enough",
     st(P::withWatcher, true, 0, 2, true),
     event(E::heldLongEnough),
     st(P::withWatcher, true),
     {}},
    {"dropped: registers again at once",
     st(P::withWatcher, true),
     reading(false),
     st(P::withWatcher, false, 1, 1),
     {A::tellUnregistered, A::registerWithWatcher}},
    {"a drop before it held: the count goes on",
     st(P::withWatcher, true, 0, 2, true),
     reading(false),
     st(P::withWatcher, false, 1, 3),
     {A::cancelHeld, A::tellUnregistered, A::registerWithWatcher}},
    {"the fourth drop in a row: registers again",
     st(P::withWatcher, false, 0, lastDrop - 2),
     reading(false),
     st(P::withWatcher, false, 1, lastDrop - 1),
     {A::registerWithWatcher}},
    {"the fifth drop in a row: asks no more until a nudge or a watcher or host comes",
     st(P::withWatcher, false, 0, lastDrop - 1),
     reading(false),
     st(P::withWatcher, false, 0, lastDrop),
     {}},
    {"given up, a nudge asks anew",
     st(P::withWatcher, false, 0, lastDrop),
     event(E::nudged),
     st(P::withWatcher, false, 1),
     {A::registerWithWatcher}},
    {"no answer counts as a drop",
     st(P::withWatcher, true),
     unanswered(),
     st(P::withWatcher, false, 1, 1),
     {A::tellUnregistered, A::registerWithWatcher}},
    {"a watcher that leaves the fifth reading unanswered: the XEmbed tray",
     st(P::withWatcher, false, 0, lastDrop - 1),
     unanswered(),
     st(P::onXEmbed, false, 0, lastDrop),
     {A::showXEmbed}},
    {"not listed while a registration is on its way: its own reading decides",
     st(P::withWatcher, true, 1),
     reading(false),
     st(P::withWatcher, false, 1),
     {A::tellUnregistered}},
    {"the watcher gone: waits for it",
     st(P::withWatcher, true),
     event(E::watcherLeft),
     st(P::withWatcher),
     {A::tellUnregistered}},
    {"a reading that fails as the watcher leaves counts nothing",
     st(P::withWatcher),
     unanswered(false),
     st(P::withWatcher),
     {}},
    {"the watcher back: registers anew",
     st(P::withWatcher, false, 0, 3),
     event(E::watcherCame),
     st(P::withWatcher, false, 1),
     {A::registerWithWatcher}},
    {"a watcher without a host: the XEmbed tray",
     st(P::withWatcher, true, 0, 0),
     reading(true, false),
     st(P::onXEmbed),
     {A::tellUnregistered, A::showXEmbed}},
    {"a host comes: registers from the XEmbed tray",
     st(P::onXEmbed),
     event(E::hostCame),
     st(P::withWatcher, false, 1),
     {A::hideXEmbed, A::registerWithWatcher}},
    {"nudged on the XEmbed tray with no watcher: embedded anew",
     st(P::onXEmbed),
     event(E::nudged, false),
     st(P::onXEmbed),
     {A::hideXEmbed, A::showXEmbed}},
    {"nudged with no watcher: the XEmbed tray",
     st(P::withWatcher),
     event(E::nudged, false),
     st(P::onXEmbed),
     {A::showXEmbed}},
    {"on the XEmbed tray a watcher's signal is no host",
     st(P::onXEmbed),
     event(E::watcherSignalled),
     st(P::onXEmbed),
     {}},
    {"a late answer on the XEmbed tray",
     st(P::onXEmbed, false, 1),
     event(E::registrationAnswered),
     st(P::onXEmbed),
     {}},
    {"a late reading on the XEmbed tray", st(P::onXEmbed), reading(true), st(P::onXEmbed), {}},
};

TEST(TrayRegistrationLife, Roads) {
    for (const auto& row : roads) {
        SCOPED_TRACE(row.why);
        const RegistrationStep step = Life::next(row.before, row.event);
        // The reason is streamed only when the check fails, and then it is not null.
        EXPECT_EQ(step.cannotHappen, nullptr) << step.cannotHappen;
        EXPECT_EQ(step.state, row.after);
        EXPECT_EQ(step.actions, row.actions);
    }
}

TEST(TrayRegistrationLife, WhatCannotHappenChangesNothing) {
    // Four ways to be out of order: a nudge before the start, a second start, an answer with no
    // registration on its way, and the timer's end when it was never armed, although the item is
    // registered.
    const std::pair<RegistrationState, RegistrationEvent> pairs[] = {
        {{}, event(E::nudged)},
        {st(P::withWatcher), event(E::started)},
        {st(P::withWatcher), event(E::registrationAnswered)},
        {st(P::withWatcher, true), event(E::heldLongEnough)},
    };
    for (const auto& [state, happened] : pairs) {
        const RegistrationStep step = Life::next(state, happened);
        EXPECT_NE(step.cannotHappen, nullptr);
        // A refused event must give back the state it was given, so a caller that stores
        // step.state loses nothing.
        EXPECT_EQ(step.state, state);
        EXPECT_TRUE(step.actions.empty());
    }
}

// ---- The walk -------------------------------------------------------------------------------

// What happens around the item: the watcher's own changes come to it as the watcher's signals.
enum class Change { none, watcherStarts, watcherStops, hostComes, hostLeaves, itemDropped, otherItem };

// The change is kept beside the event because the event alone does not tell it: a host leaving,
// the item dropped and another item's change all arrive as watcherSignalled.
struct Happening {
    RegistrationEvent event;
    Change change = Change::none;
};

// The life's state and the world the item makes around it.
struct Node {
    // Only this part belongs to the code under test; apply replaces it with what Life::next
    // returns. The other fields are kept by arrives and carryOut, so brokenIn can hold the two
    // against each other.
    RegistrationState state;
    // Nothing has happened yet in this process.
    bool fresh = true;
    bool watcherRuns = false;
    bool hostRuns = false;
    // The watcher's list holds the item.
    bool listed = false;
    // Counted apart from state.onTheirWay on purpose: sending and answering change this one, the
    // life changes its own, and brokenIn demands that they agree.
    int registrationsOnTheWire = 0;
    // Decides when a reading's answer can come, and together with the registrations whether the
    // wire is quiet.
    int readingsOnTheWire = 0;
    // The world's timer, set by armHeld and cleared by cancelHeld or by running out, not copied
    // from state.heldArmed.
    bool heldArmed = false;
    bool trayShows = false;
    // What the listeners last heard.
    bool toldRegistered = false;
    // Registrations sent again after a drop since the item last registered anew or held.
    int sentAgain = 0;
};

bool has(const Actions& actions, A action) {
    return std::find(actions.begin(), actions.end(), action) != actions.end();
}

// Spells out every field of the node, so nodes that differ outside the life's state can still be
// told apart. One registration and two readings on the wire show as "wire 1r2q".
std::string nodeName(const Node& node) {
    std::ostringstream out;
    PrintTo(node.state, &out);
    out << (node.fresh ? " fresh" : "") << (node.watcherRuns ? " watcher" : "")
        << (node.hostRuns ? " host" : "") << (node.listed ? " listed" : "") << " wire "
        << node.registrationsOnTheWire << "r" << node.readingsOnTheWire << "q"
        << (node.heldArmed ? " timer" : "") << (node.trayShows ? " tray shows" : "")
        << (node.toldRegistered ? " told registered" : "") << " again " << node.sentAgain;
    return out.str();
}

std::string happeningName(const Happening& h) {
    // Both arrays are indexed by the enums' numbers and must follow the order of
    // RegistrationEventKind and Change.
    static const char* kinds[] = {
        "started",       "nudged",           "watcherCame",          "watcherLeft",
        "hostCame",      "watcherSignalled", "registrationAnswered", "readingAnswered",
        "heldLongEnough"};
    static const char* changes[] = {"",
                                    " (watcher starts)",
                                    " (watcher stops)",
                                    " (host comes)",
                                    " (host leaves)",
                                    " (item dropped)",
                                    " (another item)"};
    std::string text = std::string(kinds[int(h.event.kind)]) + changes[int(h.change)];
    // An unanswered reading says nothing of the list or the host, so neither is named.
    if (h.event.kind == E::readingAnswered)
        text += !h.event.answered ? " unanswered"
                                  : std::string(h.event.listed ? " listed" : " not listed") +
                                        (h.event.hostRuns ? " host" : " no host");
    return text;
}

// Every event the item may feed in a node, with what it reads of the bus there.
std::vector<Happening> happenings(const Node& node) {
    // Built for the node as it is before the event. An answered reading therefore carries the list
    // and host as they stand when the answer comes, not as they were when the question was sent.
    // canHappen sorts out afterwards which of these fit the node.
    const bool runs = node.watcherRuns;
    return {
        {event(E::started, runs)},
        {event(E::nudged, runs)},
        {event(E::watcherCame), Change::watcherStarts},
        {event(E::watcherLeft), Change::watcherStops},
        {event(E::hostCame), Change::hostComes},
        {event(E::watcherSignalled), Change::hostLeaves},
        {event(E::watcherSignalled), Change::itemDropped},
        {event(E::watcherSignalled), Change::otherItem},
        {event(E::registrationAnswered)},
        {{E::readingAnswered, runs, true, node.listed, node.hostRuns}},
        {unanswered(runs)},
        {event(E::heldLongEnough)},
    };
}

// What the world can send: answers to what is on the wire, the timer armed, the watcher's changes.
// A few calls on the wire at a time are enough to meet each other: what starts a registration
// comes with at most one other call on the wire, a signal's reading with at most one other reading.
bool canHappen(const Node& node, const Happening& h) {
    // The start comes first and once: a fresh node takes nothing else, and arrives clears fresh
    // with it.
    if (h.event.kind == E::started)
        return node.fresh;
    if (node.fresh)
        return false;
    // With one registration and one reading on the wire the sum is 2, and a nudge has to wait for
    // an answer. Without such a bound, nudge after nudge could add registrations, the counts would
    // grow without end and so would the set of nodes to visit.
    const bool fewOnTheWire = node.registrationsOnTheWire + node.readingsOnTheWire < 2;
    switch (h.event.kind) {
    case E::started:
        return false;
    case E::nudged:
        return fewOnTheWire;
    case E::watcherCame:
        return !node.watcherRuns && fewOnTheWire;
    case E::watcherLeft:
        // Not bound to the wire: a watcher may leave with calls still unanswered. Their counts
        // stay, so their answers can arrive after it has gone.
        return node.watcherRuns;
    case E::hostCame:
        return node.watcherRuns && !node.hostRuns && fewOnTheWire;
    case E::watcherSignalled:
        // A signal needs a cause that is possible here: a host can leave only if there is one, and
        // the item can be dropped only if it is listed. Another item's signal needs just the
        // running watcher.
        return node.watcherRuns && node.readingsOnTheWire < 2 &&
               (h.change != Change::hostLeaves || node.hostRuns) &&
               (h.change != Change::itemDropped || node.listed);
    case E::registrationAnswered:
        return node.registrationsOnTheWire > 0;
    case E::readingAnswered:
        // A watcher that runs may answer or fail to; once it is gone, only the unanswered reading
        // is left.
        return node.readingsOnTheWire > 0 && (node.watcherRuns || !h.event.answered);
    case E::heldLongEnough:
        return node.heldArmed;
    }
    return false;
}

// What the event takes from the world before the life decides it.
void arrives(Node& node, const Happening& h) {
    // Runs before Life::next and before the actions, so that carryOut adds to a world in which the
    // event has already happened.
    node.fresh = false;
    switch (h.change) {
    case Change::watcherStarts:
        // A watcher starts with its host and an empty list.
        node.watcherRuns = node.hostRuns = true;
        // The new watcher knows nothing of earlier registrations, so the item shows again only
        // after it has registered anew.
        node.listed = false;
        break;
    case Change::watcherStops:
        // Host and list go with the watcher, while the calls on the wire stay counted until their
        // answers come.
        node.watcherRuns = node.hostRuns = node.listed = false;
        break;
    case Change::hostComes:
        node.hostRuns = true;
        break;
    case Change::hostLeaves:
        // The item stays listed: a host leaving and the item being dropped are separate changes,
        // and a reading can say "listed" with no host.
        node.hostRuns = false;
        break;
    case Change::itemDropped:
        node.listed = false;
        break;
    case Change::otherItem:
    case Change::none:
        break;
    }
    switch (h.event.kind) {
    case E::registrationAnswered:
        // Taken off here while the life still counts it. If one was on its way, the wire now holds
        // 0, and Life::next has to bring onTheirWay from 1 to 0 or brokenIn finds the two apart.
        --node.registrationsOnTheWire;
        // A running watcher lists what registers; it may drop it afterwards.
        if (node.watcherRuns)
            node.listed = true;
        break;
    case E::readingAnswered:
        --node.readingsOnTheWire;
        break;
    case E::heldLongEnough:
        // The timer runs out once. The life must clear its own heldArmed in the same step, and as
        // the drops start again from nothing, so does sentAgain.
        node.heldArmed = false;
        node.sentAgain = 0;
        break;
    case E::started:
    case E::nudged:
    case E::watcherCame:
    case E::hostCame:
        // Each of them registers anew when a watcher runs.
        node.sentAgain = 0;
        break;
    case E::watcherLeft:
    case E::watcherSignalled:
        break;
    }
}

// An action as StatusNotifierItem::carryOut does it to the world; what makes no sense there is broken.
void carryOut(Node& node, A action, const Happening& h, std::vector<std::string>& broken) {
    // Collects what is wrong instead of stopping, and the action is still carried out, so one step
    // can name several faults.
    auto require = [&](bool holds, const char* what) {
        if (!holds)
            broken.emplace_back(what);
    };
    switch (action) {
    case A::registerWithWatcher:
        ++node.registrationsOnTheWire;
        // Only a registration sent because of a reading is a repeat. One sent on a start, a nudge,
        // a watcher or a host begins a new row, for which arrives has already set the count to 0.
        if (h.event.kind == E::readingAnswered)
            ++node.sentAgain;
        return;
    case A::readWatcher:
        ++node.readingsOnTheWire;
        return;
    case A::armHeld:
        // A timer that is already armed must be cancelled before it is armed again. The order of
        // the life's actions matters here, as they are carried out one by one.
        require(!node.heldArmed, "the timer is armed once");
        node.heldArmed = true;
        return;
    case A::cancelHeld:
        require(node.heldArmed, "only an armed timer is cancelled");
        node.heldArmed = false;
        return;
    case A::showXEmbed:
        require(!node.trayShows, "the tray icon shows once");
        node.trayShows = true;
        return;
    case A::hideXEmbed:
        require(node.trayShows, "only a tray icon that shows is hidden");
        node.trayShows = false;
        return;
    case A::exportMenu:
        // The node holds nothing about the menu, so the walk does not check when or how often it
        // is exported; the rows of the table do.
        return;
    case A::tellRegistered:
        // Together with the check in tellUnregistered this makes the two tellings alternate,
        // beginning with registered.
        require(!node.toldRegistered, "the listeners hear each change once");
        node.toldRegistered = true;
        return;
    case A::tellUnregistered:
        require(node.toldRegistered, "the listeners hear each change once");
        node.toldRegistered = false;
        return;
    }
}

// The walk needs only walked; brokenBy needs the life's own step and the faults found while
// carrying out its actions.
struct Applied {
    test::WalkStep<Node> walked;
    RegistrationStep life;
    std::vector<std::string> broken;
};

// Plays one event through in a fixed order: the world changes, the life decides from its old
// state, the new state is stored, and the actions reach the world. It works on a copy and keeps
// nothing between calls, so the same node and event give the same result each time.
Applied apply(const Node& node, const Happening& h) {
    Applied applied;
    Node next = node;
    arrives(next, h);
    applied.life = Life::next(node.state, h.event);
    next.state = applied.life.state;
    for (const A action : applied.life.actions)
        carryOut(next, action, h, applied.broken);
    // The last value is true when the life changed its state or asked for an action. A late
    // reading on the XEmbed tray does neither, so it is false there, even though the node has one
    // reading fewer on the wire.
    applied.walked = {next, applied.life.cannotHappen,
                      applied.life.state != node.state || !applied.life.actions.empty()};
    return applied;
}

// What must hold in every node the walk reaches.
std::vector<std::string> brokenIn(const Node& node) {
    std::vector<std::string> broken;
    auto require = [&](bool holds, const char* what) {
        if (!holds)
            broken.emplace_back(what);
    };
    const RegistrationState& s = node.state;
    const bool withWatcher = s.phase == P::withWatcher;
    // Holds after the whole step, not in the middle of it: between arrives and Life::next the two
    // counts may differ by one.
    require(s.onTheirWay == node.registrationsOnTheWire,
            "the registrations the life counts on their way were sent and not answered");
    require(s.heldArmed == node.heldArmed, "the timer is armed exactly when the life says");
    // Checked both ways, so an icon that shows before the start or beside a watcher is as wrong as
    // one missing on the XEmbed tray.
    require(node.trayShows == (s.phase == P::onXEmbed), "the tray icon shows exactly on the XEmbed tray");
    require(node.toldRegistered == s.registered, "the listeners heard what the life holds");
    require(!s.registered || (withWatcher && node.watcherRuns),
            "only a running watcher's item is registered");
    // With a limit of 5, four repeats are allowed. The first registration is not a repeat, so an
    // item dropped every time is sent five times in all before it stops.
    require(node.sentAgain < Life::dropsBeforeGivingUp,
            "dropped again and again, the item registers again after the first four drops in a row only");
    // While a call is on the wire the item may rightly be in between, for example dropped and
    // registering again. Only a settled node is judged by the next check.
    const bool quiet = node.registrationsOnTheWire == 0 && node.readingsOnTheWire == 0;
    // Settled with a running watcher leaves two outcomes: listed with a host and registered, or
    // given up. For the second with a limit of 5, drops one to four each send a registration,
    // which makes sentAgain 4, and the fifth sends none, which makes dropsInARow 5.
    if (withWatcher && node.watcherRuns && quiet)
        require((node.listed && node.hostRuns && s.registered) ||
                    (node.sentAgain == Life::dropsBeforeGivingUp - 1 &&
                     s.dropsInARow == Life::dropsBeforeGivingUp),
                "a watcher's item shows, or stays away only after the fifth drop in a row");
    return broken;
}

// What must hold of every step that can happen.
std::vector<std::string> brokenBy(const Node& before, const Happening& h, const test::WalkStep<Node>&) {
    // Works the step out again, since the walk's own result lacks the life's actions and the
    // faults from carryOut. Those faults come first in the list, and the rules about the event and
    // its actions are added to them.
    const Applied applied = apply(before, h);
    std::vector<std::string> broken = applied.broken;
    const Actions& actions = applied.life.actions;
    // brokenIn sees only that the item is registered, not what led to it, so the cause has to be
    // checked on the step.
    if (has(actions, A::tellRegistered))
        if (h.event.kind != E::readingAnswered || !h.event.listed || !h.event.hostRuns)
            broken.emplace_back(
                "registered only on the watcher's word that it lists the item and a host runs");
    // Looks at the state before the step, because the state after it already counts the
    // registration just sent. With one already on its way, that one's own reading is to decide.
    if (has(actions, A::registerWithWatcher) && h.event.kind == E::readingAnswered)
        if (before.state.onTheirWay > 0 || !h.event.watcherRuns)
            broken.emplace_back("registers again only with nothing on its way and a watcher to ask");
    return broken;
}

TEST(TrayRegistrationLife, EveryReachableStateDecidesEveryEventAndKeepsTheInvariants) {
    test::LifeWalk<Node, Happening> walk;
    walk.name = nodeName;
    walk.events = happenings;
    walk.canHappen = canHappen;
    // The whole step is worked out, but the walk gets only the node, the reason an event cannot
    // happen and whether the life did something.
    walk.step = [](const Node& node, const Happening& h) { return apply(node, h).walked; };
    walk.nameEvent = happeningName;
    walk.broken = brokenBy;
    walk.brokenIn = brokenIn;
    // A process begins with no watcher on the bus, or a watcher with or without a host.
    Node withHost;
    // Neither start has the item listed or anything on the wire: the process has not yet spoken to
    // the watcher.
    withHost.watcherRuns = withHost.hostRuns = true;
    Node withoutHost;
    // From here the item can register and be listed, then read that no host runs and turn to the
    // XEmbed tray.
    withoutHost.watcherRuns = true;
    const test::WalkReport report = walk.walk({Node{}, withHost, withoutHost});
    // ADD_FAILURE does not end the test, so every fault in the report is shown.
    for (const auto& fault : report.faults)
        ADD_FAILURE() << fault;
    // Guards the walk itself: if canHappen became too strict, few nodes would be reached and the
    // invariants would hold for want of anything to break them. It is a lower bound, not the
    // expected count.
    EXPECT_GT(report.states, 50u);
    RecordProperty("states", int(report.states));
    std::cout << report.states << " states, " << report.pairs << " pairs, " << report.rows
              << " of them can happen\n";
}

} // namespace
