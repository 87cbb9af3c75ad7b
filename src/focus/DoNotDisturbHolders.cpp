#include "focus/DoNotDisturbHolders.h"

namespace kavri {

DoNotDisturbHolders::DoNotDisturbHolders(std::shared_ptr<DoNotDisturbSwitching> desktop)
    : desktop_(std::move(desktop)) {}

void DoNotDisturbHolders::hold(DNDFeatureType who) {
    waiting_.erase(who);
    holders_.insert(who);
    // The user may have let the notifications through by hand since the silence began: the
    // desktop's switch is read and set again.
    desktop_->setSilenced(true);
}

void DoNotDisturbHolders::release(DNDFeatureType who) {
    waiting_.erase(who);
    holders_.erase(who);
    // Also with nothing held before: a silence left by an earlier run and taken over at the
    // start is ours to undo.
    if (holders_.empty() && waiting_.empty())
        desktop_->setSilenced(false);
}

void DoNotDisturbHolders::wait(DNDFeatureType who) {
    if (holders_.contains(who))
        return;
    waiting_.insert(who);
    if (holders_.empty())
        desktop_->keepAsItIs();
}

} // namespace kavri
