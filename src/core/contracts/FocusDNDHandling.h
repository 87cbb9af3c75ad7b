#pragma once

#include "core/StoredRecords.h"
#include "platform/RawEnum.h"
#include "platform/Reactive.h"

namespace kavri {

enum class DNDFeatureType { focus, meeting, all };
template <> struct RawValues<DNDFeatureType> {
    using C = DNDFeatureType;
    static constexpr std::array<std::pair<C, const char*>, 3> table{
        {{C::focus, "focus"}, {C::meeting, "meeting"}, {C::all, "all"}}};
};

// The desktop's do-not-disturb, switched for focus sessions and meetings.
class FocusDNDHandling {
public:
    virtual ~FocusDNDHandling() = default;
    // The stored state, current value first, repeats dropped.
    virtual Publisher<DNDShortcutState> shortcutStatePublisher() = 0;
    // Looks for a do-not-disturb switch on this desktop and stores whether there is one.
    virtual void checkShortcutInstalled() = 0;
    virtual void installShortcut() = 0;
    // Stores the flag of `feature`; `all` stores the state unchanged.
    virtual void setEnabled(bool enabled, DNDFeatureType feature) = 0;
    // Silences the desktop for `feature` (focus: a running session; meeting: a joined meeting),
    // only when both features are enabled and a switch was found.
    virtual void turnOn(DNDFeatureType feature) = 0;
    // `feature` no longer wants the silence: a switch we made is undone once no other feature
    // wants it, whatever the flags say now.
    virtual void turnOff(DNDFeatureType feature) = 0;
    // `feature` will turn on or off soon (a session stored by the last process, until the
    // back-end answers): until then the desktop's switch is left as it is. Only when both
    // features are enabled.
    virtual void keepUntilDecided(DNDFeatureType feature) = 0;
};

} // namespace kavri
