#pragma once

#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace kavri::test {

// What one event did to a node of a walk.
template <class Node> struct WalkStep {
    Node next;
    // The life's reason why the event cannot meet the node; null when it is decided as a row.
    const char* cannotHappen = nullptr;
    // Whether the step changed the life's state or asked for any action.
    bool acts = false;
};

struct WalkReport {
    std::size_t states = 0;
    std::size_t pairs = 0;
    // Pairs that can happen, each decided by a row.
    std::size_t rows = 0;
    std::vector<std::string> faults;
    // The walk stopped at `maxStates` with nodes left to walk.
    bool cut = false;
};

// A walk of a life: from every node a process can begin in, every event is applied to every node it
// reaches. An event that can happen there must be a row whose step keeps the checks; one that cannot
// must be decided all the same, as a row or as a reasoned "cannot happen" that does nothing.
// A node is the life's state plus whatever the test keeps of the world around it (a caller waiting,
// the countdown, the desktop's switch). A node reached by a step that broke a rule, or that breaks
// one itself, is reported and walked no further: what follows from it would only repeat the fault
// (a wire that grows with every step would never end the walk).
template <class Node, class Event> struct LifeWalk {
    // A printable name of a node; equal names are the same node, so ids in it should be canonical.
    std::function<std::string(const Node&)> name;
    // Renames what only matters by its place (session ids) so that the walk ends.
    std::function<Node(const Node&)> canonical = [](const Node& node) { return node; };
    // Every event the owner could send in a node, with the payloads it sends, possible or not.
    std::function<std::vector<Event>(const Node&)> events;
    std::function<bool(const Node&, const Event&)> canHappen;
    std::function<WalkStep<Node>(const Node&, const Event&)> step;
    std::function<std::string(const Event&)> nameEvent;
    // What must hold of a step that can happen: each broken rule's text.
    std::function<std::vector<std::string>(const Node&, const Event&, const WalkStep<Node>&)> broken =
        [](const Node&, const Event&, const WalkStep<Node>&) { return std::vector<std::string>{}; };
    // What must hold in every node the walk reaches, the starts included: each broken rule's text.
    std::function<std::vector<std::string>(const Node&)> brokenIn = [](const Node&) {
        return std::vector<std::string>{};
    };
    // A walk that finds more nodes than this stops and says so.
    std::size_t maxStates = 1'000'000;

    WalkReport walk(const std::vector<Node>& starts) const {
        WalkReport report;
        std::deque<Node> queue;
        std::set<std::string> seen;
        // `via`: the first step that reached the node, for the faults found in it.
        auto visit = [&](const Node& node, const std::string& via, bool sound) {
            const Node named = canonical(node);
            if (!seen.insert(name(named)).second)
                return;
            const std::vector<std::string> rules = brokenIn(named);
            for (const std::string& rule : rules)
                report.faults.push_back(via + name(named) + ": " + rule);
            if (sound && rules.empty())
                queue.push_back(named);
        };
        for (const Node& start : starts)
            visit(start, "start ", true);
        while (!queue.empty()) {
            if (seen.size() > maxStates) {
                report.cut = true;
                report.faults.push_back("the walk stopped after " + std::to_string(maxStates) +
                                        " states with " + std::to_string(queue.size()) + " left to walk");
                break;
            }
            const Node node = queue.front();
            queue.pop_front();
            for (const Event& event : events(node)) {
                const WalkStep<Node> result = step(node, event);
                ++report.pairs;
                const std::string where = name(node) + " x " + nameEvent(event);
                if (!canHappen(node, event)) {
                    if (result.cannotHappen && result.acts)
                        report.faults.push_back(where + ": cannot happen, yet it acts");
                    continue;
                }
                if (result.cannotHappen) {
                    report.faults.push_back(where +
                                            ": can happen, but the life says: " + result.cannotHappen);
                    continue;
                }
                ++report.rows;
                const std::vector<std::string> rules = broken(node, event, result);
                for (const std::string& rule : rules)
                    report.faults.push_back(where + " -> " + name(canonical(result.next)) + ": " + rule);
                visit(result.next, where + " -> ", rules.empty());
            }
        }
        report.states = seen.size();
        return report;
    }
};

} // namespace kavri::test
