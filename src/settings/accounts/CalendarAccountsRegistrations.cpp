/*
 * Fills the menu's calendar set-up slot with a factory that makes a new view at each call and
 * resolves the settings router only then.
 */
#include "settings/accounts/CalendarAccountsRegistrations.h"

#include "core/routing/SettingsWindowRouting.h"
#include "menu/shell/MenuNeighbourViewSlots.h"
#include "platform/Container.h"
#include "settings/accounts/CalendarSetupView.h"

namespace kavri {

void registerCalendarAccounts(Container& container) {
    menuNeighbourViewSlots(container)->calendarSetup = [&container] {
        return new CalendarSetupView(container.resolve<SettingsWindowRouting>());
    };
}

} // namespace kavri
