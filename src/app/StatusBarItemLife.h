#pragma once

#include <vector>

namespace kavri {

// Where the application's item stands in the desktop's status area, as the status bar knows it.
enum class ItemPhase {
    // Before the status bar's first event.
    unstarted,
    // The desktop shows the item.
    shown,
    // Not shown: the check a grace on is armed (after start-up, a drop, or a nudge).
    awaited,
    // Not shown, and the last check found nothing that shows such items: the item registers itself
    // when a tray comes, and the visibility check stands behind it.
    noTray,
};

enum class ItemEventKind {
    // The status bar is made.
    started,
    // The item says the desktop took it, or let it go.
    registered,
    unregistered,
    // The check armed a grace ago, with what the desktop says now.
    graceOver,
    // The periodic visibility check, or a second start of the application, with whether the desktop
    // shows the item now.
    visibilityCheck,
};

struct ItemEvent {
    ItemEventKind kind;
    bool shownNow = false;
    // Something that shows such items runs (a StatusNotifier host, an XEmbed tray); asked only when
    // the item is not shown.
    bool trayRuns = false;
};

enum class ItemAction {
    // The check a grace on, armed anew, or no longer wanted.
    armCheck,
    cancelCheck,
    // The item registers anew.
    nudge,
    tellNoTray,
    withdrawNoTray,
};

struct ItemLifeState {
    ItemPhase phase = ItemPhase::unstarted;
    // The user was told in this run that no tray shows the item.
    bool told = false;
    // A notice may be up: this run's, or one an earlier run left behind.
    bool noticeUp = true;

    bool operator==(const ItemLifeState&) const = default;
};

struct ItemStep {
    ItemLifeState state;
    std::vector<ItemAction> actions;
    // Why the event cannot meet the state it met; null for every pair that can.
    const char* cannotHappen = nullptr;
};

// The item's place in the desktop in one place: a tray that runs without the item is asked again a
// grace after each drop, as often as it keeps the item away; a desktop with no tray at all is told
// of once a run, and that notice is taken back when the item shows. The status bar feeds it every
// event and carries the actions out.
class StatusBarItemLife final {
public:
    static ItemStep next(const ItemLifeState& state, const ItemEvent& event);
};

} // namespace kavri
