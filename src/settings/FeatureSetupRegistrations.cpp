/*
 * Wires the live set-up observer and the menu's set-up cards into the container. The first
 * function registers the launch values and a factory that builds and starts an observer from them;
 * the second fills the menu's slot with a function that builds a card for a given feature. Both
 * keep a plain pointer to the container, which must outlive whatever they hand out.
 */
#include "settings/FeatureSetupRegistrations.h"

#include "account/UserProfileManagement.h"
#include "api/TokenStoring.h"
#include "core/UrlOpening.h"
#include "core/contracts/FocusDNDHandling.h"
#include "core/routing/AppUpdateHandling.h"
#include "core/routing/SettingsWindowRouting.h"
#include "menu/focus/InviteFriendView.h"
#include "menu/shell/MenuNeighbourViewSlots.h"
#include "platform/Clock.h"
#include "platform/Container.h"
#include "settings/FeatureSetupObserver.h"
#include "settings/FeatureSetupView.h"
#include "settings/FeatureSetupViewModel.h"

namespace kavri {

namespace {} // namespace

void registerFeatureSetup(Container& container) {
    container
        .add<FeatureSetupValues>(
            [](Container&) { return std::make_shared<FeatureSetupValues>(FeatureSetupValues::initial()); })
        .lifetime(Lifetime::process);
    container
        .add<FeatureSetupObserver>([](Container& c) {
            Container* owner = &c;
            auto observer = std::make_shared<FeatureSetupObserver>(
                [owner] { return resolveIfRegistered<FocusDNDHandling>(*owner); },
                c.resolve<UserProfileManagement>(), *c.resolve<FeatureSetupValues>());
            // Starting has to wait until make_shared has returned: in the constructor
            // weak_from_this() would still be empty and the reports of the sources would be
            // dropped.
            observer->start();
            return observer;
        })
        .as<FeatureSetupObserving>()
        .lifetime(Lifetime::perResolution);
}

void registerFeatureSetupCards(Container& container) {
    Container* owner = &container;
    menuNeighbourViewSlots(container)->featureSetup = [owner](Feature feature) -> QWidget* {
        // This feature has a view of its own; FeatureSetupViewModel gives it neither texts nor an
        // action.
        if (feature == Feature::inviteFriend)
            return makeInviteFriendView(*owner);
        Container& c = *owner;
        FeatureSetupViewModel::Dependencies d;
        // Looked up at the click, not when the card is built. The services below are resolved with
        // the card and may be null if unregistered.
        d.dndHelper = [owner] { return resolveIfRegistered<FocusDNDHandling>(*owner); };
        d.updateHandler = resolveIfRegistered<AppUpdateHandling>(c);
        d.tokenStorage = resolveIfRegistered<TokenStoring>(c);
        d.settingsRouter = resolveIfRegistered<SettingsWindowRouting>(c);
        d.urlOpener = resolveIfRegistered<UrlOpening>(c);
        // Resolved as required, since the model uses the clock without a null check.
        d.clock = c.resolve<Clock>();
        // The view owns the model but has no parent yet, so the caller of the slot has to take
        // ownership of the widget.
        return new FeatureSetupView(std::make_unique<FeatureSetupViewModel>(feature, std::move(d)));
    };
}

} // namespace kavri
