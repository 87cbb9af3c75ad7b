// A walk of every state the focus session's life can reach, with the world around it as the
// repository makes it: the requests on the wire, the timers, the countdown and the desktop's switch,
// the goal the user saved and the callers waiting. Each event that can meet a node is decided, and
// what each step does keeps the rules below.

#include "FocusLifePrinting.h"
#include "support/LifeWalk.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <iostream>
#include <sstream>

#include <gtest/gtest.h>

using namespace kavri;

namespace {

using P = FocusPhase;
using E = FocusEventKind;
using A = FocusAction;
using W = FocusWrite;
using Actions = std::vector<FocusAction>;
using Life = FocusSessionLife;

// The countdown as FocusCountdown keeps it: gone (reset), counting, standing (held) or paused.
enum class Count { gone, counting, standing, paused };
// The desktop's switch as DoNotDisturbHolders keeps it; kept: left as the last process left it.
enum class Switch { off, on, kept };

struct Node {
    FocusLifeState state;
    // Nothing has happened yet in this process.
    bool fresh = false;
    // A start's caller waits for its outcome.
    bool callerWaits = false;
    Count count = Count::gone;
    // The countdown has no second left.
    bool overdue = false;
    // A process that begins finds the switch off: a silence an earlier one left is undone unless kept.
    Switch desktop = Switch::off;
    // Sent and not answered yet.
    int startsOnTheWire = 0;
    int endsOnTheWire = 0;
    int updatesOnTheWire = 0;
    bool retryArmed = false;
    bool readingBack = false;
    // The user changed the session's goal (one new text stands for any): the life answered it as
    // saved, the session shown shows it, the back-end's session holds it, the repository keeps it
    // over the copies that come meanwhile.
    bool goalSaved = false;
    bool goalShown = false;
    bool goalAtBackEnd = false;
    bool goalKeptHere = false;
    // Goal changes and skipped breaks sent and not answered yet, each counted apart.
    int goalsOnTheWire = 0;
    int skipsOnTheWire = 0;
    // The goal the back-end held when it took the skip on the wire, which its answer brings.
    bool skipGoal = false;
    // The resume on the wire carries the user's goal.
    bool resumeGoal = false;
    // A stop's or pause's caller waits for the outcome of the end on its way.
    bool endCallerWaits = false;
    bool operator==(const Node&) const = default;
};

// An event as the walk sends it: an update's answer says which update it answers.
struct WalkEvent {
    FocusEvent life;
    bool ofSkip = false;
};

const QString fresh = QStringLiteral("new");

bool shows(const FocusLifeState& s) {
    return !s.sessionId.isEmpty();
}

bool pending(const FocusLifeState& s) {
    return s.phase == P::starting || s.phase == P::startUnknown;
}

bool has(const Actions& actions, A action) {
    return std::find(actions.begin(), actions.end(), action) != actions.end();
}

// Ids named by their first place in the state, so that the walk ends.
Node canonical(Node node) {
    QHash<QString, QString> names;
    auto rename = [&](QString& id) {
        if (id.isEmpty())
            return;
        if (!names.contains(id))
            names.insert(id, QStringLiteral("id%1").arg(names.size()));
        id = names.value(id);
    };
    rename(node.state.sessionId);
    rename(node.state.owedEndId);
    rename(node.state.endedId);
    return node;
}

std::string nodeName(const Node& node) {
    static const char* counts[] = {"gone", "counting", "standing", "paused"};
    static const char* switches[] = {"off", "on", "kept"};
    std::ostringstream out;
    PrintTo(node.state, &out);
    out << (node.fresh ? " fresh" : "") << (node.callerWaits ? " caller waits" : "") << " countdown "
        << counts[int(node.count)] << (node.overdue ? " overdue" : "") << " switch "
        << switches[int(node.desktop)] << " wire " << node.startsOnTheWire << "s" << node.endsOnTheWire << "e"
        << node.goalsOnTheWire << "g" << node.skipsOnTheWire << "k" << (node.retryArmed ? " retry armed" : "")
        << (node.readingBack ? " reading back" : "") << " goal" << (node.goalSaved ? " saved" : "")
        << (node.goalShown ? " shown" : "") << (node.goalAtBackEnd ? " at back-end" : "")
        << (node.goalKeptHere ? " kept" : "") << (node.skipGoal ? " skip's goal" : "")
        << (node.resumeGoal ? " resume's goal" : "") << (node.endCallerWaits ? " end caller waits" : "");
    return out.str();
}

std::string eventName(const WalkEvent& event) {
    const FocusEvent& e = event.life;
    const bool update = e.kind == E::updateAnswered || e.kind == E::updateFailed;
    return std::string(name(e.kind)) + (update ? (event.ofSkip ? " (skip)" : " (goal)") : "") + " '" +
           e.sessionId.toStdString() + "'" + (e.pastEnd ? " past end" : "");
}

const std::vector<E> allEvents = {
    E::restarted,    E::restartedAfterStart, E::startAsked,    E::resumeAsked,    E::startAnswered,
    E::startRefused, E::startLate,           E::readBackFound, E::readBacksOver,  E::profileAnswered,
    E::stopAsked,    E::pauseAsked,          E::endAnswered,   E::endRefused,     E::endUnanswered,
    E::endRetryDue,  E::plannedEndPassed,    E::updateAsked,   E::updateAnswered, E::updateFailed,
    E::goalAsked};

// Every event with the payloads the repository sends: answers name a new session, the one shown or
// one ended here, in time or past their planned end.
std::vector<FocusEvent> lifeEvents(const Node& node) {
    const FocusLifeState& s = node.state;
    std::vector<FocusEvent> all;
    for (const E kind : allEvents) {
        switch (kind) {
        case E::restarted:
        case E::restartedAfterStart:
            all.insert(all.end(), {ev(kind), ev(kind, fresh), ev(kind, fresh, true)});
            break;
        case E::startAnswered:
        case E::readBackFound:
            all.push_back(ev(kind, fresh));
            break;
        case E::profileAnswered:
        case E::updateAnswered: {
            if (kind == E::profileAnswered)
                all.push_back(ev(kind));
            QStringList ids{fresh};
            for (const auto& id : {s.sessionId, s.owedEndId, s.endedId})
                if (!id.isEmpty() && !ids.contains(id))
                    ids << id;
            for (const auto& id : ids)
                for (const bool pastEnd : {false, true})
                    all.push_back(ev(kind, id, pastEnd));
            break;
        }
        default:
            all.push_back(ev(kind));
        }
    }
    return all;
}

// The answer to an update is the goal change's or the skip's.
std::vector<WalkEvent> events(const Node& node) {
    std::vector<WalkEvent> all;
    for (const FocusEvent& event : lifeEvents(node)) {
        const bool update = event.kind == E::updateAnswered || event.kind == E::updateFailed;
        all.push_back({event, false});
        if (update)
            all.push_back({event, true});
    }
    return all;
}

// What the world can send in a node: the repository's requests, the answers to what is on the wire,
// the timers armed and the countdown's run-out.
bool canHappen(const Node& node, const WalkEvent& walked) {
    const FocusEvent& event = walked.life;
    switch (event.kind) {
    case E::restarted:
    case E::restartedAfterStart:
        return node.fresh;
    case E::startAsked:
    case E::resumeAsked:
    case E::stopAsked:
    case E::pauseAsked:
        return true;
    case E::updateAsked:
        // A skip is asked of a session shown, by the card or the break's notice, as often as the
        // user likes: the life decides whether it goes.
        return shows(node.state);
    case E::goalAsked:
        // Two goal changes at a time are enough to meet each other.
        return shows(node.state) && node.goalsOnTheWire < 2;
    case E::startAnswered:
    case E::startRefused:
    case E::startLate:
        return node.startsOnTheWire > 0;
    case E::readBackFound:
    case E::readBacksOver:
        return node.readingBack;
    case E::profileAnswered:
        // The back-end's word: asked after every focus write was answered. It took the end of a
        // session paused here, and a resume runs under an id of its own.
        if (event.sessionId == node.state.sessionId && !event.sessionId.isEmpty() &&
            node.state.phase == P::paused && !event.pastEnd)
            return false;
        return node.startsOnTheWire + node.endsOnTheWire + node.goalsOnTheWire + node.skipsOnTheWire == 0;
    case E::endAnswered:
    case E::endRefused:
    case E::endUnanswered:
        return node.endsOnTheWire > 0;
    case E::endRetryDue:
        return node.retryArmed;
    case E::plannedEndPassed:
        return node.count == Count::counting;
    case E::updateAnswered:
    case E::updateFailed:
        return (walked.ofSkip ? node.skipsOnTheWire : node.goalsOnTheWire) > 0;
    }
    return false;
}

// The goal an answer brings: a goal change's answer the goal it set; a session ours the goal the
// back-end holds; one that came from elsewhere, or a new start's, its own.
bool goalOf(const Node& node, const WalkEvent& event) {
    if (event.life.kind == E::updateAnswered)
        return event.ofSkip ? node.skipGoal : true;
    return event.life.sessionId == node.state.sessionId && !event.life.sessionId.isEmpty() &&
           node.goalAtBackEnd;
}

// What the event takes from the world before the life decides it: an answer takes its request off
// the wire, a timer that fires is spent, the countdown that ran out has no second left.
void arrives(Node& node, const WalkEvent& walked) {
    const FocusEvent& event = walked.life;
    node.fresh = false;
    switch (event.kind) {
    case E::startAnswered:
    case E::startRefused:
    case E::startLate:
        node.startsOnTheWire = std::max(0, node.startsOnTheWire - 1);
        return;
    case E::endAnswered:
    case E::endRefused:
    case E::endUnanswered:
        node.endsOnTheWire = std::max(0, node.endsOnTheWire - 1);
        return;
    case E::updateAnswered:
    case E::updateFailed:
        --(walked.ofSkip ? node.skipsOnTheWire : node.goalsOnTheWire);
        // Read by the answer before it arrives (goalOf): nothing remembers it after.
        if (walked.ofSkip)
            node.skipGoal = false;
        node.updatesOnTheWire = std::max(0, node.updatesOnTheWire - 1);
        return;
    case E::endRetryDue:
        node.retryArmed = false;
        return;
    case E::readBackFound:
    case E::readBacksOver:
        node.readingBack = false;
        return;
    case E::plannedEndPassed:
        node.overdue = true;
        return;
    default:
        return;
    }
}

// What the world went through while the actions were carried out that no node shows.
struct Mishaps {
    bool releasedCounting = false;
};

// An action as FocusSessionRepository::carryOut does it to the world. `answerGoal`: the goal the
// event's session brings.
void carryOut(Node& node, A action, const WalkEvent& walked, bool answerGoal, Mishaps& mishaps) {
    const FocusEvent& event = walked.life;
    switch (action) {
    case A::showArrived:
        // Another session: the back-end holds its own goal, not the one the user gave ours.
        node.goalSaved = false;
        node.goalKeptHere = false;
        node.goalAtBackEnd = answerGoal;
        [[fallthrough]];
    case A::showCopy:
        node.count = Count::counting; // FocusCountdown::start
        node.overdue = event.pastEnd;
        // The goal kept here shows over a copy: the back-end gets it once it holds the session.
        node.goalShown = node.goalKeptHere || answerGoal;
        return;
    case A::takeCopy:
        node.goalShown = node.goalKeptHere || answerGoal;
        return;
    case A::keepGoal:
        node.goalShown = true;
        node.goalKeptHere = true;
        return;
    case A::sendKeptGoal:
        node.goalKeptHere = false;
        node.goalAtBackEnd = true;
        ++node.goalsOnTheWire;
        ++node.updatesOnTheWire;
        return;
    case A::changeNotTaken:
        return;
    case A::clear:
    case A::finish:
        node.count = Count::gone; // FocusCountdown::reset
        node.overdue = false;
        node.goalSaved = node.goalShown = node.goalKeptHere = false;
        return;
    case A::holdCountdown:
        if (node.count == Count::counting)
            node.count = Count::standing;
        return;
    case A::releaseCountdown:
        mishaps.releasedCounting = mishaps.releasedCounting || node.count == Count::counting;
        node.count = Count::counting;
        return;
    case A::pauseCountdown:
        node.count = Count::paused;
        return;
    case A::switchOn:
        node.desktop = Switch::on;
        return;
    case A::switchOff:
        node.desktop = Switch::off;
        return;
    case A::keepSwitch:
        node.desktop = Switch::kept;
        return;
    case A::sendStart:
    case A::sendResume:
        // A start carries the set-up's goal; a resume the newest goal asked of the session.
        node.resumeGoal =
            action == A::sendResume && (node.goalShown || node.goalKeptHere || node.goalsOnTheWire > 0);
        // ...and the session here shows what its resume sends.
        if (action == A::sendResume)
            node.goalShown = node.resumeGoal;
        ++node.startsOnTheWire;
        return;
    case A::resumeCountdown:
        // The resumed session is the back-end's now, with the goal its start carried.
        if (event.kind == E::startAnswered || event.kind == E::readBackFound ||
            event.kind == E::profileAnswered)
            node.goalAtBackEnd = node.resumeGoal;
        node.count = Count::counting;
        return;
    case A::sendEnd:
        ++node.endsOnTheWire;
        node.retryArmed = false; // the retry's timer goes with any end sent
        return;
    case A::sendUpdate:
        ++node.updatesOnTheWire;
        if (event.kind == E::updateAsked) {
            ++node.skipsOnTheWire;
            node.skipGoal = node.goalAtBackEnd;
        } else {
            // The back-end takes it as it comes; a goal kept before it is older.
            ++node.goalsOnTheWire;
            node.goalAtBackEnd = true;
            node.goalKeptHere = false;
        }
        return;
    case A::retryEndLater:
        node.retryArmed = true;
        return;
    case A::cancelEndRetry:
        node.retryArmed = false;
        return;
    case A::readBackLater:
        node.readingBack = true;
        return;
    case A::cancelReadBack:
        node.readingBack = false;
        return;
    case A::markPastEnd:
    case A::storeSession:
    case A::storeNone:
    case A::endedAtBackEnd:
    case A::startDone:
    case A::startFailed:
    case A::startUnanswered:
    case A::startNotTaken:
    case A::stopDone:
    case A::stopFailed:
    case A::pauseDone:
    case A::pauseFailed:
    case A::endJoined:
        return;
    }
}

bool startOutcome(const Actions& actions) {
    return has(actions, A::startDone) || has(actions, A::startFailed) || has(actions, A::startUnanswered);
}

// One event in a node: the world's part, then the life's step with its actions carried out.
struct Step {
    test::WalkStep<Node> walked;
    FocusStep life;
    Mishaps mishaps;
};

bool endOutcome(A action) {
    return action == A::stopDone || action == A::stopFailed || action == A::pauseDone ||
           action == A::pauseFailed;
}

Step apply(const Node& node, const WalkEvent& walked) {
    const FocusEvent& event = walked.life;
    Node next = node;
    arrives(next, walked);
    const bool answerGoal = goalOf(node, walked);
    const FocusStep life = Life::next(node.state, event);
    next.state = life.state;
    Mishaps mishaps;
    for (const A action : life.actions)
        carryOut(next, action, walked, answerGoal, mishaps);
    // The change's caller: a goal kept is saved at once; a goal change's answer of the session
    // shown is saved (an answer that names another session tells of that one).
    if (has(life.actions, A::keepGoal))
        next.goalSaved = true;
    if (event.kind == E::updateAnswered && event.sessionId == node.state.sessionId) {
        // The back-end's session of the answer holds the goal it brings.
        next.goalAtBackEnd = answerGoal;
        if (!walked.ofSkip && shows(next.state))
            next.goalSaved = true;
    }
    // A stop's or pause's caller: told at once, or waits for the end on its way.
    const bool userEndAsked = event.kind == E::stopAsked || event.kind == E::pauseAsked;
    if (userEndAsked && (has(life.actions, A::endJoined) || has(life.actions, A::sendEnd)))
        next.endCallerWaits = true;
    if (!userEndAsked && std::any_of(life.actions.begin(), life.actions.end(), endOutcome))
        next.endCallerWaits = false;
    if ((event.kind == E::startAsked || event.kind == E::resumeAsked) && !has(life.actions, A::startNotTaken))
        next.callerWaits = true;
    if (startOutcome(life.actions))
        next.callerWaits = false;
    const bool acts = life.state != node.state || !life.actions.empty();
    return {{next, life.cannotHappen, acts}, life, mishaps};
}

using Rules = std::vector<std::string>;

auto requirer(Rules& broken) {
    return [&broken](bool holds, const char* what) {
        if (!holds)
            broken.emplace_back(what);
    };
}

// What must hold of the life's state alone.
void checkState(const FocusLifeState& s, Rules& broken) {
    const auto require = requirer(broken);
    const bool shown = shows(s);
    const bool endInFlight = s.inFlight == W::stop || s.inFlight == W::pause || s.inFlight == W::end;
    require(!(s.phase == P::running || s.phase == P::restored || s.phase == P::paused) || shown,
            "a shown phase holds a session");
    require(!(s.phase == P::none || s.phase == P::endOwed) || !shown, "none and an end owed show nothing");
    require(s.phase != P::endOwed || (!s.owedEndId.isEmpty() && s.inFlight == W::end),
            "an end owed has its end in flight");
    require(s.owedEndId.isEmpty() || Life::endOnTheWire(s) || s.retryWaits || pending(s),
            "an end owed is on the wire, has its retry armed, or waits for a start's outcome");
    require(!s.startWaits || (s.phase == P::starting && Life::endOnTheWire(s)),
            "a start that waits has an end on the wire");
    require(!s.retryWaits || endInFlight, "only an end waits for its retry");
    require(s.phase != P::starting || Life::startOnTheWire(s) || s.startWaits,
            "a start is on the wire or waits for the end on the wire");
    require((s.inFlight == W::start) == (s.phase == P::starting && !s.startWaits),
            "a start is in flight exactly while starting");
    require(!s.resuming || (pending(s) && shown), "a resume resumes the session shown");
    require(s.phase != P::paused || s.inFlight == W::none || s.inFlight == W::stop,
            "a paused session takes only a stop");
    require(!(shown && !s.owedEndId.isEmpty()), "a session shown and an end owed exclude each other");
    require(!s.skipping || s.updates == 1, "a skip on its way is the one change on its way");
    require(!s.goalKept || (shown && (s.inFlight == W::pause || s.inFlight == W::stop || s.resuming)),
            "a goal is owed to the back-end only while a pause, the stop that joined it, or a resume is on "
            "its way");
    require(s.phase != P::none || (s.inFlight == W::none && s.owedEndId.isEmpty()),
            "none has nothing in flight");
}

// What must hold in every node: the life's state, and the world agreeing with what it says.
Rules brokenIn(const Node& node) {
    Rules broken;
    const auto require = requirer(broken);
    const FocusLifeState& s = node.state;
    checkState(s, broken);

    // The wire and the timers.
    require(node.startsOnTheWire <= 1 && node.endsOnTheWire <= 1,
            "one start and one end on the wire at most");
    require(Life::endOnTheWire(s) == (node.endsOnTheWire > 0), "the end the life holds on the wire was sent");
    require(Life::startOnTheWire(s) == (node.startsOnTheWire > 0),
            "the start the life holds on the wire was sent");
    require(s.updates == node.updatesOnTheWire, "the changes the life holds on their way were sent");
    require(node.skipsOnTheWire <= 1, "a write that is not idempotent is on the wire once at most");
    require(s.skipping == (node.skipsOnTheWire > 0), "the life knows the skip on its way");
    require(node.retryArmed == s.retryWaits, "a retry is armed exactly while an end waits for it");
    require(node.readingBack == (s.phase == P::startUnknown),
            "a start is read back exactly while its outcome is unknown");

    // The countdown.
    const bool pausedHere = s.phase == P::paused || s.resuming;
    require((node.count == Count::counting) == Life::countdownRuns(s),
            "the countdown counts exactly when the life says it does");
    require((node.count != Count::gone) == shows(s), "a countdown is there exactly while a session shows");
    require((node.count == Count::paused) == (shows(s) && pausedHere),
            "the countdown shows paused exactly while the session shown is paused");
    require(node.count != Count::standing || s.inFlight == W::pause || s.updates > 0,
            "the countdown stands still only for a pause or a change on its way, whose outcome moves it");
    require(!node.overdue || node.count == Count::counting || node.count == Count::gone,
            "nothing stands still past its planned end");

    // The goal and the callers.
    require(!node.goalSaved || node.goalShown,
            "a goal the life answered as saved is what the session shows, and what a resume sends");
    require(!node.endCallerWaits || s.inFlight == W::stop || s.inFlight == W::pause,
            "a stop's or pause's caller waits only for the user's end on its way, which answers it");

    // The desktop's switch.
    if (node.desktop == Switch::kept)
        require(
            shows(s) && !pausedHere && (s.phase == P::restored || s.phase == P::startUnknown),
            "the switch is left as the last process left it only while the session shown is not confirmed");
    else
        require((node.desktop == Switch::on) == (shows(s) && !pausedHere),
                "the switch is on exactly while a session shows and is not paused");
    return broken;
}

// What must hold of every step that can happen.
Rules brokenBy(const Node& before, const WalkEvent& walkedEvent, const test::WalkStep<Node>& walked) {
    const FocusEvent& event = walkedEvent.life;
    const Step step = apply(before, walkedEvent);
    Rules broken;
    const auto require = requirer(broken);
    const FocusLifeState& a = step.life.state;
    const Actions& actions = step.life.actions;
    const Node& after = walked.next;
    require(!has(actions, A::sendEnd) ||
                (a.phase != P::startUnknown && !Life::startOnTheWire(a) && !a.startWaits),
            "no end goes while a start's outcome is unknown");
    require(event.kind != E::plannedEndPassed || after.count == Count::gone,
            "the run-out ends the countdown: it is not told again");
    const int outcomes = int(has(actions, A::startDone)) + int(has(actions, A::startFailed)) +
                         int(has(actions, A::startUnanswered));
    require(outcomes <= 1, "one outcome at a time");
    require(outcomes == 0 || before.callerWaits, "an outcome goes only to a caller who waits");
    require(!before.callerWaits || after.callerWaits || outcomes == 1, "a waiting caller hears its outcome");
    require(!after.callerWaits || a.phase == P::starting,
            "a caller waits only while its start is on its way");
    if (event.kind == E::startAsked || event.kind == E::resumeAsked)
        require(has(actions, A::startNotTaken) != (after.callerWaits && !before.callerWaits),
                "a start asked is taken, or its caller hears at once that it is not");
    require(!step.mishaps.releasedCounting, "a release never meets a counting countdown");
    if (event.kind == E::stopAsked || event.kind == E::pauseAsked) {
        const int told = int(std::count_if(actions.begin(), actions.end(), endOutcome));
        const bool waits = has(actions, A::endJoined) || has(actions, A::sendEnd);
        require(told + int(waits) == 1,
                "a stop's or pause's caller hears its outcome at once, or waits for one end");
    }
    // After an answer of the back-end's session shown, the length here is the back-end's: the
    // answer's copy shows, or the session ends by it.
    const bool answerOfShown =
        (event.kind == E::updateAnswered || (event.kind == E::profileAnswered && !pending(before.state))) &&
        !event.sessionId.isEmpty() && event.sessionId == before.state.sessionId;
    if (answerOfShown)
        require(has(actions, A::showCopy) || has(actions, A::takeCopy) || has(actions, A::finish) ||
                    has(actions, A::clear) || has(actions, A::markPastEnd) ||
                    (event.kind == E::profileAnswered && event.pastEnd),
                "after an answer of the session shown, the length here is the back-end's");
    if (event.kind == E::updateAsked || event.kind == E::goalAsked)
        require(has(actions, A::sendUpdate) || has(actions, A::keepGoal) || has(actions, A::changeNotTaken),
                "a change asked is sent, kept, or its caller hears at once that it is not taken");
    return broken;
}

test::LifeWalk<Node, WalkEvent> focusWalk() {
    test::LifeWalk<Node, WalkEvent> walk;
    walk.name = nodeName;
    walk.canonical = canonical;
    walk.events = events;
    walk.canHappen = canHappen;
    walk.step = [](const Node& node, const WalkEvent& event) { return apply(node, event).walked; };
    walk.maxStates = 200'000;
    walk.nameEvent = eventName;
    walk.broken = brokenBy;
    walk.brokenIn = brokenIn;
    return walk;
}

TEST(FocusSessionLife, EveryReachableStateDecidesEveryEventAndKeepsTheInvariants) {
    // A process begins with nothing done: a restart with what the last one stored, or nothing.
    Node start;
    start.fresh = true;
    const test::WalkReport report = focusWalk().walk({start});
    for (const auto& fault : report.faults)
        ADD_FAILURE() << fault;
    EXPECT_GT(report.states, 50u);
    RecordProperty("states", int(report.states));
    RecordProperty("pairs", int(report.pairs));
    std::cout << report.states << " states, " << report.pairs << " pairs, " << report.rows
              << " of them can happen\n";
}

} // namespace
