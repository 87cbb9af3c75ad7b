#pragma once

#include "core/contracts/FocusDNDHandling.h"
#include "focus/DoNotDisturbHolders.h"

#include <memory>

namespace kavri {

// Keeps the user's do-not-disturb choices in "macDNDAutomationState" and asks the process's one
// owner of the desktop's switch to hold or let go of the silence. "installed" means a switch was
// found on this desktop at the last check; the desktop is looked at once per desktop session,
// again when the user asks or a switch failed. Nothing here blocks: the switch answers later.
class FocusDNDHelper final : public FocusDNDHandling, public std::enable_shared_from_this<FocusDNDHelper> {
public:
    explicit FocusDNDHelper(std::shared_ptr<DoNotDisturbHolders> holders);
    // Follows the stored state and checks the desktop once; call after construction.
    void start();

    Publisher<DNDShortcutState> shortcutStatePublisher() override;
    void checkShortcutInstalled() override;
    void installShortcut() override;
    void setEnabled(bool enabled, DNDFeatureType feature) override;
    void turnOn(DNDFeatureType feature) override;
    void turnOff(DNDFeatureType feature) override;
    void keepUntilDecided(DNDFeatureType feature) override;

    const DNDShortcutState& shortcutState() const { return shortcutState_; }

private:
    std::function<void(bool)> storeInstalled();
    static void store(const DNDShortcutState& state);

    std::shared_ptr<DoNotDisturbHolders> holders_;
    std::optional<Publisher<DNDShortcutState>> publisher_;
    DNDShortcutState shortcutState_;
    CancellableSet cancellables_;
};

} // namespace kavri
