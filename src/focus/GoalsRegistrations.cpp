/*
 * Registers the goals client, repository and reminder, each under its interface, so that resolving
 * the reminder brings in the repository, and the repository its client.
 */
#include "focus/GoalsRegistrations.h"

#include "api/HTTPServicing.h"
#include "focus/GoalSettingReminder.h"
#include "focus/GoalSettingService.h"
#include "focus/GoalsRepository.h"
#include "platform/Container.h"

namespace kavri {

void registerGoals(Container& container, std::function<void(Container&)> showMenu) {
    container
        .add<GoalSettingService>([](Container& c) {
            return std::make_shared<GoalSettingService>(c.resolve<HTTPServicing>(),
                                                        c.resolve<DateConverting>(), c.resolve<Clock>());
        })
        .as<GoalSettingServicing>()
        .lifetime(Lifetime::perResolution);
    // Shared because the repository holds the list, the day being fetched and the late writes: a
    // second one would not know of them, and would send its own request, as make fetches at once.
    container
        .add<GoalsRepository>([](Container& c) {
            return GoalsRepository::make(
                {c.resolve<GoalSettingServicing>(), c.resolve<DateConverting>(), c.resolve<Clock>(),
                 [](const QString& event, const AnalyticsProperties& p) { logAnalyticsEvent(event, p); },
                 resolveIfRegistered<TimerScheduling>(c)});
        })
        .as<GoalsAggregating>()
        .lifetime(Lifetime::shared);
    container
        .add<GoalSettingReminder>([showMenu](Container& c) {
            // The reminder's closures keep this raw pointer, so the container must outlive their
            // last call.
            Container* owner = &c;
            return GoalSettingReminder::make(
                {[owner] { return resolveIfRegistered<ToastDispatching>(*owner); },
                 c.resolve<GoalsAggregating>(), c.resolve<WorkDayOperating>(), c.resolve<Clock>(),
                 [owner, showMenu] {
                     // Calling an empty std::function throws, so without a showMenu the request
                     // does nothing.
                     if (showMenu)
                         showMenu(*owner);
                 },
                 [](const QString& event, const AnalyticsProperties& p) { logAnalyticsEvent(event, p); }});
        })
        .as<GoalSettingReminding>()
        .lifetime(Lifetime::shared);
}

} // namespace kavri
