#pragma once

#include <QString>

#include <functional>

namespace kavri::dnd {

// What one switch did.
enum class SwitchResult {
    switched,     // the desktop now holds our value
    alreadyThere, // nothing to change: the desktop held that value already
    failed,       // the desktop refused, or did not answer in time
};

// One desktop's way of silencing notifications. Every step is asynchronous and calls `done`
// exactly once, also on failure or time-out.
class DndBackend {
public:
    virtual ~DndBackend() = default;
    virtual QString name() const = 0;
    // Whether the desktop's switch is really there.
    virtual void probe(std::function<void(bool present)> done) = 0;
    // Silences.
    virtual void switchOn(std::function<void(SwitchResult)> done) = 0;
    // Undoes a switch made by switchOn, only while the desktop still holds our value.
    virtual void switchOff(std::function<void(SwitchResult)> done) = 0;
    // Whether a switch left behind by an earlier process can be undone (a setting, not a
    // per-connection hold that ends with the process).
    virtual bool outlivesProcess() const = 0;
    // Whether the desktop still shows notifications of critical urgency while silenced.
    virtual bool showsCriticalWhileSilenced() const = 0;
};

// Bounded by this limit: a process run or a D-Bus call.
inline constexpr int callTimeoutMs = 5000;

} // namespace kavri::dnd
