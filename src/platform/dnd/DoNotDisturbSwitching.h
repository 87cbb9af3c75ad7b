#pragma once

#include <QString>

#include <functional>

namespace kavri {

// The desktop's do-not-disturb switch (GNOME, KDE Plasma, Xfce, dunst or mako). Every call
// returns at once; the work runs asynchronously on the main loop, each step limited to a few
// seconds.
class DoNotDisturbSwitching {
public:
    virtual ~DoNotDisturbSwitching() = default;
    // Whether this desktop has a switch: a switch once found is kept for the desktop session
    // (until a switch through it fails); otherwise looks for one. `done` may run at once.
    virtual void detect(std::function<void(bool found)> done) = 0;
    // Looks for a switch again, whatever was found before.
    virtual void redetect(std::function<void(bool found)> done) = 0;
    // The desktop found by the last detection ("gnome", "kde", "xfce"), empty for none.
    virtual QString desktop() const = 0;
    // Whether the switch that silences (or would silence) the desktop still lets notifications
    // of critical urgency show; false while none is known.
    virtual bool showsCriticalWhileSilenced() const = 0;
    // Requests are serialised and the last one wins. On uses this desktop's switch, looking for
    // one first when none is known. Off only undoes a switch made here, through the switch that
    // made it, and only while the desktop still holds our value.
    virtual void setSilenced(bool silenced) = 0;
    // Until the next setSilenced: a switch an earlier process left on, when a detection finds it,
    // is taken over as ours and left as it is rather than undone.
    virtual void keepAsItIs() = 0;
    // Work that has not finished yet (tests and the benchmark wait on it).
    virtual bool isBusy() const = 0;
    // `done` runs once no work is left (at once when there is none).
    virtual void whenIdle(std::function<void()> done) = 0;
};

} // namespace kavri
