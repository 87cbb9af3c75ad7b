#pragma once

#include <vector>

namespace kavri {

// Where the item stands with the desktop's StatusNotifierWatcher.
enum class RegistrationPhase {
    // Before the item's first event.
    unstarted,
    // On the XEmbed tray: no watcher ran, the watcher had no host, or it never answered. A watcher
    // or a host that comes, or a nudge, registers the item anew.
    onXEmbed,
    // The watcher's item: registered, on its way there, or waiting for the watcher to come back.
    withWatcher,
};

enum class RegistrationEventKind {
    // The item is made.
    started,
    // Asked to show again (the status bar's checks).
    nudged,
    // The watcher's name got an owner, or lost it.
    watcherCame,
    watcherLeft,
    // The watcher says a host came.
    hostCame,
    // The watcher says its items or hosts changed: an item taken or dropped, a host gone.
    watcherSignalled,
    // A registration's call ended, taken, refused or unanswered alike: the list decides.
    registrationAnswered,
    // The reading of the watcher's list and host came back.
    readingAnswered,
    // The registration was listed for StatusNotifierItem::registrationHeld since the last drop.
    heldLongEnough,
};

struct RegistrationEvent {
    RegistrationEventKind kind;
    // A watcher owns its name on the bus now; the item asks the bus when it starts, is nudged and
    // hears a reading.
    bool watcherRuns = false;
    // A reading's answer: whether the watcher answered, and what it said.
    bool answered = false;
    bool listed = false;
    bool hostRuns = false;
};

enum class RegistrationAction {
    // A registration goes to the watcher, under the name that watcher reads.
    registerWithWatcher,
    // The watcher's list of items and whether a host runs are read.
    readWatcher,
    // The timer of StatusNotifierItem::registrationHeld, armed or no longer wanted.
    armHeld,
    cancelHeld,
    showXEmbed,
    hideXEmbed,
    // The menu follows the watcher that took the item.
    exportMenu,
    // The item's listeners hear that the desktop took it, or let it go.
    tellRegistered,
    tellUnregistered,
};

// Everything that decides what the next event does to the registration.
struct RegistrationState {
    RegistrationPhase phase = RegistrationPhase::unstarted;
    // The listeners were last told that the desktop holds the item.
    bool registered = false;
    // Registrations not answered yet: each one's own reading of the list decides.
    int onTheirWay = 0;
    // Readings in a row that found the item dropped or got no answer, since it last registered
    // anew or was listed long enough; up to TrayRegistrationLife::dropsBeforeGivingUp.
    int dropsInARow = 0;
    bool heldArmed = false;

    bool operator==(const RegistrationState&) const = default;
};

struct RegistrationStep {
    RegistrationState state;
    std::vector<RegistrationAction> actions;
    // Why the event cannot meet the state it met; null for every pair that can.
    const char* cannotHappen = nullptr;
};

// The item's registration in one place. The watcher's list is what counts as registered, not its
// answer to the registration. A watcher with a host that drops the item (GNOME's extension drops
// one it failed to read) is asked again after each of the first four drops in a row; after the
// fifth the item waits for a nudge, or for a watcher or host that comes. A registration listed for
// StatusNotifierItem::registrationHeld starts the count again. A watcher without a host, or one
// that leaves the fifth reading in a row unanswered, leaves the item to the XEmbed tray.
// StatusNotifierItem feeds it every event and carries the actions out.
class TrayRegistrationLife final {
public:
    static constexpr int dropsBeforeGivingUp = 5;

    static RegistrationStep next(const RegistrationState& state, const RegistrationEvent& event);
};

} // namespace kavri
