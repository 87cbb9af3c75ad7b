#include "platform/tray/TrayRegistrationLife.h"

#include <algorithm>

namespace kavri {

namespace {

using A = RegistrationAction;
using E = RegistrationEventKind;
using P = RegistrationPhase;
using Actions = std::vector<RegistrationAction>;

RegistrationStep cannotHappen(const RegistrationState& state, const char* why) {
    return {state, {}, why};
}

void cancelHeld(RegistrationStep& step) {
    if (!step.state.heldArmed)
        return;
    step.state.heldArmed = false;
    step.actions.push_back(A::cancelHeld);
}

void tell(RegistrationStep& step, bool registered) {
    if (step.state.registered == registered)
        return;
    step.state.registered = registered;
    step.actions.push_back(registered ? A::tellRegistered : A::tellUnregistered);
}

void registers(RegistrationStep& step) {
    ++step.state.onTheirWay;
    step.actions.push_back(A::registerWithWatcher);
}

// A watcher or a host that comes, or a nudge: registered with a fresh count of drops.
RegistrationStep registersAnew(const RegistrationState& state) {
    RegistrationStep step{state, {}};
    step.state.phase = P::withWatcher;
    step.state.dropsInARow = 0;
    cancelHeld(step);
    if (state.phase == P::onXEmbed)
        step.actions.push_back(A::hideXEmbed);
    registers(step);
    return step;
}

// An XEmbed tray may show what no watcher does. `actions` come first.
RegistrationStep onXEmbed(const RegistrationState& state, Actions actions = {}) {
    RegistrationStep step{state, std::move(actions)};
    step.state.phase = P::onXEmbed;
    cancelHeld(step);
    tell(step, false);
    step.actions.push_back(A::showXEmbed);
    return step;
}

// What the watcher's list says, also after an error: GNOME's extension answers a registration only
// once the shell has started, and lists the item before that.
RegistrationStep read(const RegistrationState& state, const RegistrationEvent& event) {
    const bool listed = event.answered && event.listed;
    const bool hostRuns = event.answered && event.hostRuns;
    // A watcher without a host shows nothing.
    if (event.answered && !hostRuns)
        return onXEmbed(state);
    RegistrationStep step{state, {}};
    if (listed) {
        // Listed after drops: long enough, and the count starts again.
        if (state.dropsInARow > 0 && !state.heldArmed) {
            step.state.heldArmed = true;
            step.actions.push_back(A::armHeld);
        }
        step.actions.push_back(A::exportMenu);
        tell(step, true);
        return step;
    }
    // Dropped, or no answer. Qt's own item would register with the same watcher, without the title
    // or the menu: the item registers again.
    cancelHeld(step);
    tell(step, false);
    // A registration on its way has a reading of its own; a watcher that left registers the item
    // anew when it comes back.
    if (state.onTheirWay > 0 || !event.watcherRuns)
        return step;
    step.state.dropsInARow = std::min(state.dropsInARow + 1, TrayRegistrationLife::dropsBeforeGivingUp);
    if (step.state.dropsInARow < TrayRegistrationLife::dropsBeforeGivingUp)
        registers(step);
    // Only a watcher that does not answer is left for the XEmbed tray; one that drops the item every
    // time is asked no more until a nudge, or a watcher or host that comes.
    else if (!event.answered)
        return onXEmbed(step.state, std::move(step.actions));
    return step;
}

} // namespace

RegistrationStep TrayRegistrationLife::next(const RegistrationState& state, const RegistrationEvent& event) {
    if (state.phase == P::unstarted && event.kind != E::started)
        return cannotHappen(state, "the item starts its registration before it hears of the watcher");
    switch (event.kind) {
    case E::started:
        if (state.phase != P::unstarted)
            return cannotHappen(state, "the item starts once");
        return event.watcherRuns ? registersAnew(state) : onXEmbed(state);
    case E::nudged:
        if (event.watcherRuns)
            return registersAnew(state);
        // Shown anew: a tray that lost the icon embeds it again.
        return state.phase == P::onXEmbed ? onXEmbed(state, {A::hideXEmbed}) : onXEmbed(state);
    case E::watcherCame:
    case E::hostCame:
        return registersAnew(state);
    case E::watcherLeft: {
        // Waits for it to come back; one that stays away is the status bar's checks' to notice.
        RegistrationStep step{state, {}};
        tell(step, false);
        return step;
    }
    case E::watcherSignalled:
        // An item on the XEmbed tray waits for a host.
        if (state.phase != P::withWatcher)
            return {state, {}};
        return {state, {A::readWatcher}};
    case E::registrationAnswered: {
        if (state.onTheirWay == 0)
            return cannotHappen(state, "no registration is on its way");
        RegistrationStep step{state, {}};
        --step.state.onTheirWay;
        if (state.phase == P::withWatcher)
            step.actions.push_back(A::readWatcher);
        return step;
    }
    case E::readingAnswered:
        // A reading sent before the item went to the XEmbed tray says nothing of it now.
        if (state.phase != P::withWatcher)
            return {state, {}};
        return read(state, event);
    case E::heldLongEnough: {
        if (!state.heldArmed)
            return cannotHappen(state, "no timer is armed for a registration held");
        RegistrationStep step{state, {}};
        step.state.heldArmed = false;
        step.state.dropsInARow = 0;
        return step;
    }
    }
    return cannotHappen(state, "an event of no kind");
}

} // namespace kavri
