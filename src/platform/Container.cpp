/*
 * Runs the registration routine and keeps or builds instances by lifetime for the header's
 * templates. A resolve finds the concrete type through aliases_ and comes to instanceFor(), which
 * returns a kept instance or calls runFactory(); the factory may resolve further services and so
 * come back here. depth_ counts these nested calls, and graph_ holds per-resolution instances
 * until the outermost one ends.
 */
#include "platform/Container.h"

namespace kavri {

namespace {
Container::Routine& sharedRoutine() {
    static Container::Routine routine;
    return routine;
}
} // namespace

Container& Container::shared() {
    // The routine is looked up when it runs, not here, so setSharedRoutine() may follow shared()
    // as long as the container has not been used yet.
    static Container container([](Container& c) {
        if (sharedRoutine())
            sharedRoutine()(c);
    });
    return container;
}

void Container::setSharedRoutine(Routine routine) {
    sharedRoutine() = std::move(routine);
}

void Container::runRoutineOnce() {
    if (routineRan_)
        return;
    // Set before the call, because the routine's own add() calls come back here and would run it
    // again without end.
    routineRan_ = true;
    if (routine_)
        routine_(*this);
}

detail::Registration* Container::findConcrete(TypeKey type) {
    const auto alias = aliases_.find(type);
    if (alias == aliases_.end())
        return nullptr;
    const auto it = registrations_.find(alias->second.concrete);
    return it == registrations_.end() ? nullptr : &it->second;
}

std::shared_ptr<void> Container::runFactory(detail::Registration& reg, const std::any& argument) {
    ++depth_;
    struct Leave {
        Container& c;
        // Done in a destructor, so the count also falls when a factory throws.
        ~Leave() {
            if (--c.depth_ == 0)
                c.graph_.clear();
        }
    } leave{*this};
    return reg.factory(*this, argument);
}

std::shared_ptr<void> Container::instanceFor(TypeKey concrete, const std::any& argument) {
    auto& reg = registrations_.at(concrete);
    switch (reg.lifetime) {
    case Lifetime::process:
        // The first argument decides: later calls get the same instance whatever they pass.
        if (!reg.processInstance)
            reg.processInstance = runFactory(reg, argument);
        return reg.processInstance;
    case Lifetime::shared: {
        const QString key = reg.argumentKey && argument.has_value() ? reg.argumentKey(argument) : QString();
        if (auto held = reg.sharedInstances[key].lock())
            return held;
        auto made = runFactory(reg, argument);
        reg.sharedInstances[key] = made;
        return made;
    }
    case Lifetime::perResolution:
        break;
    }
    // Per resolution: one instance per registration within the current resolution graph.
    const bool cacheable = !argument.has_value();
    // When one factory resolves two services that both need a third, the third is built once; the
    // next top-level resolve builds a new one. An argument bypasses this, as graph_ is keyed by
    // type alone.
    if (cacheable && depth_ > 0) {
        if (auto it = graph_.find(concrete); it != graph_.end())
            return it->second;
    }
    ++depth_; // keeps the graph alive while the instance is recorded
    struct Leave {
        Container& c;
        ~Leave() {
            if (--c.depth_ == 0)
                c.graph_.clear();
        }
    } leave{*this};
    auto made = runFactory(reg, argument);
    if (cacheable)
        graph_[concrete] = made;
    return made;
}

} // namespace kavri
