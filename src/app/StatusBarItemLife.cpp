#include "app/StatusBarItemLife.h"

namespace kavri {

namespace {

using A = ItemAction;
using E = ItemEventKind;
using P = ItemPhase;
using Actions = std::vector<ItemAction>;

ItemStep cannotHappen(const ItemLifeState& state, const char* why) {
    return {state, {}, why};
}

ItemLifeState in(ItemLifeState state, P phase) {
    state.phase = phase;
    return state;
}

// The desktop shows the item: the check has nothing left to do, and a notice that said otherwise goes.
ItemStep shows(const ItemLifeState& state, bool checkArmed) {
    ItemStep step{in(state, P::shown), {}};
    if (checkArmed)
        step.actions.push_back(A::cancelCheck);
    if (state.noticeUp) {
        step.actions.push_back(A::withdrawNoTray);
        step.state.noticeUp = false;
    }
    return step;
}

// Not shown: looked at again a grace on, unless that is armed already.
ItemStep awaits(const ItemLifeState& state, Actions actions = {}) {
    if (state.phase != P::awaited)
        actions.push_back(A::armCheck);
    return {in(state, P::awaited), std::move(actions)};
}

// The grace is over and the item still does not show. A tray that runs is asked again, as often as
// it keeps the item away; telling the user to switch on what is on would mislead them. With no tray
// at all the user is told, once a run: the item registers by itself when one comes.
ItemStep checked(const ItemLifeState& state, bool trayRuns) {
    if (trayRuns)
        return {state, {A::nudge, A::armCheck}};
    ItemStep step{in(state, P::noTray), {}};
    if (!state.told) {
        step.state.told = true;
        step.state.noticeUp = true;
        step.actions.push_back(A::tellNoTray);
    }
    return step;
}

} // namespace

ItemStep StatusBarItemLife::next(const ItemLifeState& state, const ItemEvent& event) {
    const bool awaited = state.phase == P::awaited;
    if (state.phase == P::unstarted && event.kind != E::started)
        return cannotHappen(state, "the status bar starts the item's life before it hears of the item");
    switch (event.kind) {
    case E::started:
        if (state.phase != P::unstarted)
            return cannotHappen(state, "the status bar starts once");
        // Panels start beside the applications at login: not shown yet is no sign of a missing tray.
        return awaits(state);
    case E::registered:
        return shows(state, awaited);
    case E::unregistered:
        // Told late of what the check already found, it stands; otherwise one is armed.
        return awaits(state);
    case E::graceOver:
        if (!awaited)
            return cannotHappen(state, "no check is armed");
        // The item's own word may follow.
        if (event.shownNow)
            return shows(state, false);
        return checked(state, event.trayRuns);
    case E::visibilityCheck:
        if (event.shownNow)
            return state.phase == P::shown ? ItemStep{state, {}} : shows(state, awaited);
        // Lost without a word, or kept away by a tray that came after the check: asked again, and
        // followed up as after a drop.
        return awaits(state, {A::nudge});
    }
    return cannotHappen(state, "an event of no kind");
}

} // namespace kavri
