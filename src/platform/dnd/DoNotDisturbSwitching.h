#pragma once

#include <QString>

#include <functional>

namespace kavri {

// The desktop's do-not-disturb switch (GNOME, KDE Plasma or Xfce). Every call returns at once;
// the work runs asynchronously on the main loop, each step limited to a few seconds.
class DoNotDisturbSwitching {
public:
    virtual ~DoNotDisturbSwitching() = default;
    // Looks for a switch on this desktop again; `done` hears whether there is one.
    virtual void detect(std::function<void(bool found)> done) = 0;
    // The desktop found by the last detection ("gnome", "kde", "xfce"), empty for none.
    virtual QString desktop() const = 0;
    // Requests are serialised and the last one wins. Off only undoes a switch made here, and
    // only while the desktop still holds our value.
    virtual void setSilenced(bool silenced) = 0;
    // Work that has not finished yet (tests and the benchmark wait on it).
    virtual bool isBusy() const = 0;
};

} // namespace kavri
