// The focus session's life between this machine and the back-end: the roads as (state, event) ->
// (state, actions), and a walk of every state the life can reach, in which each event that can
// meet the state is decided and the invariants hold after every step.

#include "focus/FocusSessionLife.h"

#include <QHash>
#include <QStringList>

#include <deque>
#include <set>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

namespace kavri {

const char* name(FocusPhase p) {
    static const char* names[] = {"none",     "starting", "startUnknown", "running",
                                  "restored", "paused",   "endOwed"};
    return names[int(p)];
}

const char* name(FocusWrite w) {
    static const char* names[] = {"none", "start", "stop", "pause", "end"};
    return names[int(w)];
}

// Readable failures.
void PrintTo(const FocusLifeState& s, std::ostream* os) {
    *os << "{" << name(s.phase) << " shown '" << s.sessionId.toStdString() << "' owed '"
        << s.owedEndId.toStdString() << "' ended '" << s.endedId.toStdString() << "' in flight "
        << name(s.inFlight) << (s.retryWaits ? " retry waits" : "") << (s.startWaits ? " start waits" : "")
        << (s.resuming ? " resuming" : "") << " updates " << s.updates << "}";
}

} // namespace kavri

using namespace kavri;

namespace {

using P = FocusPhase;
using E = FocusEventKind;
using A = FocusAction;
using W = FocusWrite;
using Actions = std::vector<FocusAction>;
using Life = FocusSessionLife;

const QString mine = QStringLiteral("s1");
const QString other = QStringLiteral("s2");
const QString old = QStringLiteral("s0");

// A state in a line: st(P::running, mine).write(W::stop).
struct st : FocusLifeState {
    st(P p, QString shown = {}) {
        phase = p;
        sessionId = std::move(shown);
    }
    st& write(W w) {
        inFlight = w;
        return *this;
    }
    st& owes(QString id) {
        owedEndId = std::move(id);
        return *this;
    }
    st& ended(QString id) {
        endedId = std::move(id);
        return *this;
    }
    st& waitingForRetry() {
        retryWaits = true;
        return *this;
    }
    st& waitingStart() {
        startWaits = true;
        return *this;
    }
    st& resume() {
        resuming = true;
        return *this;
    }
    st& changing(int n) {
        updates = n;
        return *this;
    }
};

FocusEvent ev(E kind, QString session = {}, bool pastEnd = false) {
    return {kind, std::move(session), pastEnd};
}

struct Row {
    const char* why;
    FocusLifeState before;
    FocusEvent event;
    FocusLifeState after;
    Actions actions;
};

const std::vector<Row> roads = {
    {"a stored session that still runs shows with the switch left as it is",
     st(P::none),
     ev(E::restarted, mine),
     st(P::restored, mine),
     {A::showArrived, A::keepSwitch}},
    {"a stored session over while no process ran: nothing is switched on the stored word",
     st(P::none),
     ev(E::restarted, mine, true),
     st(P::none),
     {}},
    {"a start the last process never heard of is read back after a restart",
     st(P::none),
     ev(E::restartedAfterStart),
     st(P::startUnknown),
     {A::readBackLater}},
    {"with the session it was to replace shown as it was",
     st(P::none),
     ev(E::restartedAfterStart, old),
     st(P::startUnknown, old),
     {A::showArrived, A::keepSwitch, A::readBackLater}},

    {"a start leaves", st(P::none), ev(E::startAsked), st(P::starting).write(W::start), {A::sendStart}},
    {"one start at a time, whoever asks",
     st(P::starting).write(W::start),
     ev(E::startAsked),
     st(P::starting).write(W::start),
     {A::startNotTaken}},
    {"nor while the first one's outcome is unknown",
     st(P::startUnknown),
     ev(E::startAsked),
     st(P::startUnknown),
     {A::startNotTaken}},
    {"the start answered runs",
     st(P::starting).write(W::start),
     ev(E::startAnswered, mine),
     st(P::running, mine),
     {A::showArrived, A::switchOn, A::storeSession, A::startDone}},
    {"refused: nothing changes but the caller hears it",
     st(P::starting).write(W::start),
     ev(E::startRefused),
     st(P::none),
     {A::startFailed}},
    {"no answer in time: read back, never sent again, and the caller hears so",
     st(P::starting).write(W::start),
     ev(E::startLate),
     st(P::startUnknown),
     {A::readBackLater, A::startUnanswered}},
    {"the read-back finds it",
     st(P::startUnknown),
     ev(E::readBackFound, mine),
     st(P::running, mine),
     {A::showArrived, A::switchOn, A::storeSession}},
    {"the reads end without it", st(P::startUnknown), ev(E::readBacksOver), st(P::none), {}},
    {"a session shows: whoever asks, the user ends it first",
     st(P::running, mine),
     ev(E::startAsked),
     st(P::running, mine),
     {A::startNotTaken}},
    {"a write on its way goes first",
     st(P::running, mine).write(W::stop),
     ev(E::startAsked),
     st(P::running, mine).write(W::stop),
     {A::startNotTaken}},

    // A start over an end owed.
    {"the end on the wire is answered first",
     st(P::endOwed).owes(old).ended(old).write(W::end),
     ev(E::startAsked),
     st(P::starting).owes(old).ended(old).write(W::end).waitingStart(),
     {}},
    {"an end waiting for its retry waits on; the start goes",
     st(P::endOwed).owes(old).write(W::end).waitingForRetry(),
     ev(E::startAsked),
     st(P::starting).owes(old).write(W::start),
     {A::cancelEndRetry, A::sendStart}},
    {"the end the start waited for is taken: the start goes",
     st(P::starting).owes(old).write(W::end).waitingStart(),
     ev(E::endAnswered),
     st(P::starting).write(W::start),
     {A::endedAtBackEnd, A::sendStart}},
    {"the end got no answer: the start goes, the end stays owed and is not sent meanwhile",
     st(P::starting).owes(old).write(W::end).waitingStart(),
     ev(E::endUnanswered),
     st(P::starting).owes(old).write(W::start),
     {A::sendStart}},
    {"the new session replaces the one whose end was owed",
     st(P::starting).owes(old).write(W::start),
     ev(E::startAnswered, mine),
     st(P::running, mine),
     {A::showArrived, A::switchOn, A::storeSession, A::startDone}},
    {"refused: the end owed goes now",
     st(P::starting).owes(old).write(W::start),
     ev(E::startRefused),
     st(P::endOwed).owes(old).write(W::end),
     {A::startFailed, A::sendEnd}},

    // A stop or pause with no answer in time, and the planned end inside its wait.
    {"a stop with no answer waits to go again",
     st(P::running, mine).write(W::stop),
     ev(E::endUnanswered),
     st(P::running, mine).write(W::stop).waitingForRetry(),
     {A::retryEndLater}},
    {"the planned end comes inside the wait: the stop is the end owed, still waiting for its retry",
     st(P::running, mine).write(W::stop).waitingForRetry(),
     ev(E::plannedEndPassed),
     st(P::endOwed).owes(mine).ended(mine).write(W::end).waitingForRetry(),
     {A::finish, A::switchOff, A::storeNone, A::stopDone}},
    {"a start then goes at once: nothing is on the wire to wait for",
     st(P::endOwed).owes(mine).ended(mine).write(W::end).waitingForRetry(),
     ev(E::startAsked),
     st(P::starting).owes(mine).ended(mine).write(W::start),
     {A::cancelEndRetry, A::sendStart}},
    {"the wait is over: the end goes again",
     st(P::endOwed).owes(mine).write(W::end).waitingForRetry(),
     ev(E::endRetryDue),
     st(P::endOwed).owes(mine).write(W::end),
     {A::sendEnd}},

    // Stop, pause and resume.
    {"the stop leaves",
     st(P::running, mine),
     ev(E::stopAsked),
     st(P::running, mine).write(W::stop),
     {A::sendEnd}},
    {"the pause leaves, the countdown stands still from the click",
     st(P::running, mine),
     ev(E::pauseAsked),
     st(P::running, mine).write(W::pause),
     {A::holdCountdown, A::sendEnd}},
    {"a stop while the pause is on its way: the pause's end serves as the stop",
     st(P::running, mine).write(W::pause),
     ev(E::stopAsked),
     st(P::running, mine).write(W::stop),
     {A::endJoined}},
    {"the stop answered: over here, the desktop speaks",
     st(P::running, mine).write(W::stop),
     ev(E::endAnswered),
     st(P::none).ended(mine),
     {A::finish, A::switchOff, A::storeNone, A::endedAtBackEnd, A::stopDone}},
    {"the pause answered",
     st(P::running, mine).write(W::pause),
     ev(E::endAnswered),
     st(P::paused, mine),
     {A::pauseCountdown, A::switchOff, A::storeNone, A::endedAtBackEnd, A::pauseDone}},
    {"a refused pause counts on from where it stood",
     st(P::running, mine).write(W::pause),
     ev(E::endRefused),
     st(P::running, mine),
     {A::releaseCountdown, A::pauseFailed}},
    {"a refused stop: the session runs on and says so",
     st(P::running, mine).write(W::stop),
     ev(E::endRefused),
     st(P::running, mine),
     {A::stopFailed}},
    {"the resume is a start",
     st(P::paused, mine),
     ev(E::resumeAsked),
     st(P::starting, mine).write(W::start).resume(),
     {A::sendResume}},
    {"one start at a time: a second resume is not taken",
     st(P::starting, mine).write(W::start).resume(),
     ev(E::resumeAsked),
     st(P::starting, mine).write(W::start).resume(),
     {A::startNotTaken}},
    {"the resume answered: the countdown goes on",
     st(P::starting, mine).write(W::start).resume(),
     ev(E::startAnswered, other),
     st(P::running, other),
     {A::resumeCountdown, A::switchOn, A::storeSession, A::startDone}},
    {"the resume with no answer in time is read back, and its caller hears so",
     st(P::starting, mine).write(W::start).resume(),
     ev(E::startLate),
     st(P::startUnknown, mine).resume(),
     {A::readBackLater, A::startUnanswered}},
    {"the resume found later runs",
     st(P::startUnknown, mine).resume(),
     ev(E::readBackFound, other),
     st(P::running, other),
     {A::resumeCountdown, A::switchOn, A::storeSession}},
    {"the resume never carried out stays paused",
     st(P::startUnknown, mine).resume(),
     ev(E::readBacksOver),
     st(P::paused, mine),
     {}},
    {"a refused resume stays paused, and its caller hears so",
     st(P::starting, mine).write(W::start).resume(),
     ev(E::startRefused),
     st(P::paused, mine),
     {A::startFailed}},

    // The back-end's word.
    {"the session ended elsewhere: it ends here and the desktop speaks again",
     st(P::running, mine),
     ev(E::profileAnswered),
     st(P::none),
     {A::clear, A::switchOff, A::storeNone}},
    {"a stop waiting for its retry that the back-end carried out",
     st(P::running, mine).write(W::stop).waitingForRetry(),
     ev(E::profileAnswered),
     st(P::none).ended(mine),
     {A::finish, A::switchOff, A::storeNone, A::cancelEndRetry, A::stopDone}},
    {"a copy of the profile naming a session ended here does not bring it back",
     st(P::none).ended(mine),
     ev(E::profileAnswered, mine),
     st(P::none).ended(mine),
     {}},
    {"a copy of the running session re-bases the countdown",
     st(P::running, mine),
     ev(E::profileAnswered, mine),
     st(P::running, mine),
     {A::showCopy, A::storeSession}},
    {"another device's session arrives",
     st(P::none),
     ev(E::profileAnswered, other),
     st(P::running, other),
     {A::showArrived, A::switchOn, A::storeSession}},
    {"a session past its end ends here without touching the switch",
     st(P::none),
     ev(E::profileAnswered, old, true),
     st(P::endOwed).owes(old).ended(old).write(W::end),
     {A::markPastEnd, A::storeNone, A::sendEnd}},
    {"the restored session confirmed: the switch goes on",
     st(P::restored, mine),
     ev(E::profileAnswered, mine),
     st(P::running, mine),
     {A::showCopy, A::switchOn, A::storeSession}},
    {"never confirmed by its planned end: taken away, no end sent",
     st(P::restored, mine),
     ev(E::plannedEndPassed),
     st(P::none),
     {A::clear, A::switchOff}},
    {"the planned end: ended here at once, the end sent",
     st(P::running, mine),
     ev(E::plannedEndPassed),
     st(P::endOwed).owes(mine).ended(mine).write(W::end),
     {A::finish, A::switchOff, A::storeNone, A::sendEnd}},
    {"the session to be replaced runs out while the start is on its way: its end is owed, not sent",
     st(P::starting, mine).write(W::start),
     ev(E::plannedEndPassed),
     st(P::starting).owes(mine).ended(mine).write(W::start),
     {A::finish, A::switchOff, A::storeNone}},

    // Goal changes and skipped breaks.
    {"a change holds the countdown",
     st(P::running, mine),
     ev(E::updateAsked),
     st(P::running, mine).changing(1),
     {A::holdCountdown, A::sendUpdate}},
    {"its answer re-bases it",
     st(P::running, mine).changing(1),
     ev(E::updateAnswered, mine),
     st(P::running, mine),
     {A::showCopy, A::storeSession}},
    {"a failed change counts on from where it stood",
     st(P::running, mine).changing(1),
     ev(E::updateFailed),
     st(P::running, mine),
     {A::releaseCountdown}},
};

TEST(FocusSessionLife, Roads) {
    for (const auto& row : roads) {
        SCOPED_TRACE(row.why);
        const FocusStep step = Life::next(row.before, row.event);
        EXPECT_EQ(step.cannotHappen, nullptr) << step.cannotHappen;
        EXPECT_EQ(step.state, row.after);
        EXPECT_EQ(step.actions, row.actions);
    }
}

// ---- The walk -------------------------------------------------------------------------------

// A state of the walk: the life's, and whether a start's caller waits for its outcome.
struct Node {
    FocusLifeState state;
    bool callerWaits = false;
    bool operator==(const Node&) const = default;
};

const QString fresh = QStringLiteral("new");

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

std::string key(const Node& node) {
    std::ostringstream out;
    PrintTo(node.state, &out);
    out << (node.callerWaits ? " caller waits" : "");
    return out.str();
}

bool has(const Actions& actions, A action) {
    return std::find(actions.begin(), actions.end(), action) != actions.end();
}

bool pending(const FocusLifeState& s) {
    return s.phase == P::starting || s.phase == P::startUnknown;
}

// What the world can send in a state: the repository's requests and timers, the back-end's answers.
bool canHappen(const Node& node, E kind) {
    const FocusLifeState& s = node.state;
    switch (kind) {
    case E::restarted:
    case E::restartedAfterStart:
        return false; // only as the first event, below
    case E::startAsked:
    case E::resumeAsked:
    case E::stopAsked:
    case E::pauseAsked:
        return true;
    case E::updateAsked:
        return !s.sessionId.isEmpty() && s.updates < 2;
    case E::startAnswered:
    case E::startRefused:
    case E::startLate:
        return Life::startOnTheWire(s);
    case E::readBackFound:
    case E::readBacksOver:
        return s.phase == P::startUnknown;
    case E::profileAnswered:
        return !Life::writeOnTheWire(s);
    case E::endAnswered:
    case E::endRefused:
    case E::endUnanswered:
        return Life::endOnTheWire(s);
    case E::endRetryDue:
        return s.retryWaits;
    case E::plannedEndPassed:
        return Life::countdownRuns(s);
    case E::updateAnswered:
    case E::updateFailed:
        return s.updates > 0;
    }
    return false;
}

// The payloads the repository sends with each event.
std::vector<FocusEvent> payloads(const FocusLifeState& s, E kind) {
    switch (kind) {
    case E::startAnswered:
    case E::readBackFound:
        return {ev(kind, fresh)};
    case E::updateAnswered:
        return {ev(kind, s.sessionId), ev(kind, fresh)};
    case E::profileAnswered: {
        std::vector<FocusEvent> events{ev(kind)};
        QStringList ids{fresh};
        for (const auto& id : {s.sessionId, s.owedEndId, s.endedId})
            if (!id.isEmpty() && !ids.contains(id))
                ids << id;
        for (const auto& id : ids)
            for (const bool pastEnd : {false, true})
                events.push_back(ev(kind, id, pastEnd));
        return events;
    }
    default:
        return {ev(kind)};
    }
}

const std::vector<E> allEvents = {
    E::restarted,    E::restartedAfterStart, E::startAsked,    E::resumeAsked,    E::startAnswered,
    E::startRefused, E::startLate,           E::readBackFound, E::readBacksOver,  E::profileAnswered,
    E::stopAsked,    E::pauseAsked,          E::endAnswered,   E::endRefused,     E::endUnanswered,
    E::endRetryDue,  E::plannedEndPassed,    E::updateAsked,   E::updateAnswered, E::updateFailed};

// What must hold in every state the life reaches.
std::vector<std::string> brokenInvariants(const FocusLifeState& s) {
    std::vector<std::string> broken;
    auto require = [&](bool holds, const char* what) {
        if (!holds)
            broken.emplace_back(what);
    };
    const bool shown = !s.sessionId.isEmpty();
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
    require(s.phase != P::none || (s.inFlight == W::none && s.owedEndId.isEmpty()),
            "none has nothing in flight");
    return broken;
}

// What must hold of every step.
std::vector<std::string> brokenActions(const Node& before, const FocusEvent& event, const FocusStep& step,
                                       bool callerWaitsAfter) {
    std::vector<std::string> broken;
    auto require = [&](bool holds, const char* what) {
        if (!holds)
            broken.emplace_back(what);
    };
    const FocusLifeState& b = before.state;
    const FocusLifeState& a = step.state;
    const Actions& actions = step.actions;
    require(!has(actions, A::sendEnd) || (Life::endOnTheWire(a) && !Life::startOnTheWire(a) &&
                                          a.phase != P::startUnknown && !a.startWaits),
            "no end goes while a start's outcome is unknown, and a sent end is on the wire");
    require(!(has(actions, A::sendStart) || has(actions, A::sendResume)) || Life::startOnTheWire(a),
            "a sent start is on the wire");
    require(has(actions, A::retryEndLater) == (a.retryWaits && !b.retryWaits),
            "a retry is armed exactly when an end starts to wait for one");
    require(!(b.retryWaits && !a.retryWaits) || has(actions, A::sendEnd) || has(actions, A::cancelEndRetry),
            "a retry that no longer waits was sent or cancelled");
    require(!(a.phase == P::startUnknown && b.phase != P::startUnknown) || has(actions, A::readBackLater),
            "an unknown start is read back");
    require(!(b.phase == P::startUnknown && a.phase != P::startUnknown && event.kind != E::readBackFound &&
              event.kind != E::readBacksOver) ||
                has(actions, A::cancelReadBack),
            "the reads of a start whose outcome is known end");
    require(!has(actions, A::switchOn) || (a.phase == P::running && !a.sessionId.isEmpty()),
            "the switch goes on only for a session running here");
    const int outcomes = int(has(actions, A::startDone)) + int(has(actions, A::startFailed)) +
                         int(has(actions, A::startUnanswered));
    require(outcomes <= 1, "one outcome at a time");
    require(outcomes == 0 || before.callerWaits, "an outcome goes only to a caller who waits");
    require(!before.callerWaits || callerWaitsAfter || outcomes == 1, "a waiting caller hears its outcome");
    require(!callerWaitsAfter || a.phase == P::starting, "a caller waits only while its start is on its way");
    if (event.kind == E::startAsked || event.kind == E::resumeAsked)
        require(has(actions, A::startNotTaken) != (callerWaitsAfter && !before.callerWaits),
                "a start asked is taken, or its caller hears at once that it is not");
    return broken;
}

TEST(FocusSessionLife, EveryReachableStateDecidesEveryEventAndKeepsTheInvariants) {
    std::deque<Node> queue;
    std::set<std::string> seen;
    auto visit = [&](const Node& node) {
        const Node named = canonical(node);
        if (seen.insert(key(named)).second)
            queue.push_back(named);
    };
    // A process begins with nothing, a stored session, or a start the last one never heard of.
    visit({});
    for (const E kind : {E::restarted, E::restartedAfterStart})
        for (const auto& event : {ev(kind), ev(kind, fresh), ev(kind, fresh, true)}) {
            const FocusStep step = Life::next({}, event);
            ASSERT_EQ(step.cannotHappen, nullptr);
            EXPECT_TRUE(brokenInvariants(step.state).empty()) << ::testing::PrintToString(step.state);
            visit({step.state, false});
        }

    std::size_t pairs = 0, decidedRows = 0;
    std::vector<std::string> faults;
    while (!queue.empty()) {
        const Node node = queue.front();
        queue.pop_front();
        for (const E kind : allEvents) {
            const bool possible = canHappen(node, kind);
            for (const auto& event : payloads(node.state, kind)) {
                const FocusStep step = Life::next(node.state, event);
                ++pairs;
                const std::string where = key(node) + " x event " + std::to_string(int(kind)) + " '" +
                                          event.sessionId.toStdString() +
                                          (event.pastEnd ? "' past end" : "'");
                if (!possible) {
                    // Decided all the same: a row, or a reasoned "cannot happen" that changes nothing.
                    if (step.cannotHappen && (step.state != node.state || !step.actions.empty()))
                        faults.push_back(where + ": cannot happen, yet it acts");
                    continue;
                }
                if (step.cannotHappen) {
                    faults.push_back(where + ": can happen, but the life says: " + step.cannotHappen);
                    continue;
                }
                ++decidedRows;
                bool waits = node.callerWaits;
                if ((kind == E::startAsked || kind == E::resumeAsked) && !has(step.actions, A::startNotTaken))
                    waits = true;
                if (has(step.actions, A::startDone) || has(step.actions, A::startFailed) ||
                    has(step.actions, A::startUnanswered))
                    waits = false;
                for (const auto& broken : brokenInvariants(step.state))
                    faults.push_back(where + " -> " + ::testing::PrintToString(step.state) + ": " + broken);
                for (const auto& broken : brokenActions(node, event, step, waits))
                    faults.push_back(where + " -> " + ::testing::PrintToString(step.state) + ": " + broken);
                visit({step.state, waits});
            }
        }
    }
    for (const auto& fault : faults)
        ADD_FAILURE() << fault;
    EXPECT_GT(seen.size(), 50u);
    RecordProperty("states", int(seen.size()));
    RecordProperty("pairs", int(pairs));
    std::cout << seen.size() << " states, " << pairs << " pairs, " << decidedRows << " of them can happen\n";
}

} // namespace
