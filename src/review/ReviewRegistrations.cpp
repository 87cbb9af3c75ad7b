/*
 * Tells the container how to build the daily review's objects, one factory per concrete type, and
 * which interfaces each of them answers to. A factory takes its collaborators from the container
 * it is handed, so the objects are tied together by interface and not by the order of the calls
 * here. The view model stands at the end of the chain: it draws on the summary operator, both
 * services, the reminder and the draft.
 */
#include "review/ReviewRegistrations.h"

#include "review/DailySummaryOperator.h"
#include "review/MoodTrackingService.h"
#include "review/ReflectionDraft.h"
#include "review/ReflectionReminder.h"
#include "review/SummaryService.h"
#include "review/SummaryViewModel.h"

#include "platform/BuildConfig.h"

namespace kavri {

namespace {} // namespace

void registerReview(Container& container, std::function<void()> showMenu) {
    container
        .add<SummaryService>(
            [](Container& c) { return std::make_shared<SummaryService>(c.resolve<HTTPServicing>()); })
        .as<SummaryServicing>()
        .lifetime(Lifetime::perResolution);
    container
        .add<MoodTrackingService>(
            [](Container& c) { return std::make_shared<MoodTrackingService>(c.resolve<HTTPServicing>()); })
        .as<MoodTrackingServicing>()
        .lifetime(Lifetime::perResolution);
    // The two event sources are looked up with resolveIfRegistered, so the operator can also be
    // built in a container that registers neither of them.
    container
        .add<DailySummaryOperator>([](Container& c) {
            return DailySummaryOperator::create(c.resolve<Internationalizing>(),
                                                c.resolve<SummaryServicing>(), c.resolve<Clock>(),
                                                {resolveIfRegistered<EventsRepresentationObserving>(c),
                                                 resolveIfRegistered<FocusSessionRegistering>(c)});
        })
        .as<DailySummaryOperating>()
        .lifetime(Lifetime::shared);
    // The factory keeps its own copy of showMenu, because it may run after registerReview has
    // returned. The result answers to the concrete type as well as to the interface.
    container
        .add<ReflectionReminder>([showMenu](Container& c) {
            return ReflectionReminder::create(ReflectionReminder::Dependencies{
                c.resolve<ToastDispatching>(), c.resolve<WorkDayOperating>(), c.resolve<Internationalizing>(),
                c.resolve<EventsAggregating>(), c.resolve<Clock>(), showMenu, nullptr});
        })
        .as<ReflectionReminding>()
        .as<ReflectionReminder>()
        .lifetime(Lifetime::process);
    // Held for the process, so that a view model built later finds the text and mood an earlier
    // one kept there.
    container.add<ReflectionDraft>([](Container&) { return std::make_shared<ReflectionDraft>(); })
        .lifetime(Lifetime::process);
    container
        .addWithArgument<SummaryViewModel, SummaryVariation>(
            [](Container& c, const SummaryVariation& variation) {
                return std::make_shared<SummaryViewModel>(
                    variation,
                    SummaryViewModel::Dependencies{
                        c.resolve<DailySummaryOperating>(), c.resolve<SummaryServicing>(),
                        c.resolve<DateConverting>(), c.resolve<MetaServicing>(), c.resolve<MailComposing>(),
                        c.resolve<MoodTrackingServicing>(), c.resolve<ReflectionReminding>(),
                        resolveIfRegistered<ReflectionJustSentHandling>(c), c.resolve<UrlOpening>(),
                        c.resolve<Internationalizing>(), c.resolve<TimerScheduling>(), c.resolve<Clock>(),
                        QString::fromUtf8(build::supportEmail), c.resolve<ReflectionDraft>()});
            })
        .lifetime(Lifetime::shared);
}

} // namespace kavri
