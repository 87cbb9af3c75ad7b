/*
 * Tells the container how to make the view models of the focus settings. The factories run when a
 * model is resolved, not during registration, so the services they ask for need not be registered
 * before this call. Those fetched with resolveIfRegistered are optional, the others required.
 */
#include "settings/FocusSettingsRegistrations.h"

#include "account/FocusPlan.h"
#include "account/MetaServicing.h"
#include "account/SlackServicing.h"
#include "account/UserServiceHTTPHandling.h"
#include "api/TokenStoring.h"
#include "calendar/CalendarServicing.h"
#include "calendar/events/DayFetchOutcomes.h"
#include "core/RemoteNotificationObserving.h"
#include "core/UrlOpening.h"
#include "core/contracts/FocusDNDHandling.h"
#include "core/routing/SettingsWindowRouting.h"
#include "menu/focus/FocusCalendarBlockerViewModel.h"
#include "platform/Container.h"
#include "settings/FocusSettingsViewModel.h"
#include "settings/IntegrationSettingsViewModel.h"
#include "settings/SettingsDNDViewModel.h"
#include "settings/SettingsUpdateSending.h"
#include "settings/SlackSettingsViewModel.h"

namespace kavri {

namespace {} // namespace

void registerFocusSettings(Container& container) {
    // Also offered as IntegrationStatusReading, so a reader of the status need not know the view
    // model.
    container
        .add<IntegrationSettingsViewModel>([](Container& c) {
            return std::make_shared<IntegrationSettingsViewModel>(
                resolveIfRegistered<RemoteNotificationObserving>(c));
        })
        .as<IntegrationStatusReading>()
        .lifetime(Lifetime::perResolution);
    // The dependencies are filled by position: their order here must follow the order of the
    // struct's fields.
    container
        .add<SlackSettingsViewModel>([](Container& c) {
            return std::make_shared<SlackSettingsViewModel>(SlackSettingsViewModel::Dependencies{
                c.resolve<UserServicing>(), c.resolve<TokenStoring>(), c.resolve<SlackServicing>(),
                c.resolve<MetaServicing>(), c.resolve<UrlOpening>(), c.resolve<SettingsUpdateSending>()});
        })
        .lifetime(Lifetime::perResolution);
    container
        .add<FocusSettingsViewModel>([](Container& c) {
            return std::make_shared<FocusSettingsViewModel>(resolveIfRegistered<SettingsWindowRouting>(c),
                                                            c.resolve<FocusDurationObserving>());
        })
        .lifetime(Lifetime::perResolution);
    // The URL opener is optional here, though the Slack model above requires it.
    container
        .add<SettingsDNDViewModel>([](Container& c) {
            return std::make_shared<SettingsDNDViewModel>(c.resolve<FocusDNDHandling>(),
                                                          resolveIfRegistered<UrlOpening>(c));
        })
        .lifetime(Lifetime::perResolution);
    // A blocker model registered earlier is kept, so a replacement has to be added before this
    // call. The registrations above have no such check.
    if (!container.isRegistered<FocusCalendarBlockerViewModel>())
        container
            .add<FocusCalendarBlockerViewModel>([](Container& c) {
                // Resolved once and passed twice, so both dependencies are the same object.
                auto users = c.resolve<UserServicing>();
                return std::make_shared<FocusCalendarBlockerViewModel>(
                    FocusCalendarBlockerViewModel::Dependencies{users, users, c.resolve<CalendarServicing>(),
                                                                resolveIfRegistered<DayFetchOutcomes>(c)});
            })
            .lifetime(Lifetime::shared);
}

} // namespace kavri
