#pragma once

#include "core/contracts/FocusDNDHandling.h"
#include "platform/dnd/DoNotDisturbSwitching.h"

#include <memory>
#include <set>

namespace kavri {

// The one owner of the desktop's do-not-disturb for what in the process wants it: a running focus
// session and a joined meeting each hold the silence, and it is let go only when neither does.
// One for the process: every FocusDNDHelper switches through it.
class DoNotDisturbHolders {
public:
    explicit DoNotDisturbHolders(std::shared_ptr<DoNotDisturbSwitching> desktop);

    DoNotDisturbSwitching& desktop() const { return *desktop_; }
    // Silences the desktop for `who`; asks the desktop again when it is held already.
    void hold(DNDFeatureType who);
    // `who` no longer wants the silence: the desktop is let go once nobody does and nobody waits.
    void release(DNDFeatureType who);
    // `who` may want the silence and will say so (a session that ran when the last process ended,
    // until the back-end answers): until it holds or releases, the desktop is left as it is.
    void wait(DNDFeatureType who);

private:
    std::shared_ptr<DoNotDisturbSwitching> desktop_;
    std::set<DNDFeatureType> holders_;
    std::set<DNDFeatureType> waiting_;
};

} // namespace kavri
