/*
 * Wires the suggestion repository and the models of the two cards into the container. The
 * factories resolve what they need only when they run, and both cards take their common
 * dependencies from one lambda. The daily card reaches the repository twice: through its interface
 * for the published suggestion, and through a callback for opening the show window.
 */
#include "focus/FocusSuggestionRegistrations.h"

#include "account/UserProfileManagement.h"
#include "core/Internationalizing.h"
#include "focus/FocusSuggestionRepository.h"
#include "focus/FocusSuggestionViewModels.h"
#include "platform/Container.h"

namespace kavri {

void registerFocusSuggestions(Container& container) {
    container
        .add<FocusSuggestionRepository>([](Container& c) {
            // The closure keeps the service rather than a zone, so each call reads the time zone
            // in force at that moment.
            const auto i18n = c.resolve<Internationalizing>();
            return FocusSuggestionRepository::make(
                {c.resolve<WorkDayOperating>(),
                 c.resolve<UserProfileManagement>()->currentUserProfilePublisher(),
                 [i18n] { return i18n->timeZone(); }, c.resolve<Clock>()});
        })
        .as<FocusSuggestionRegistering>()
        .lifetime(Lifetime::shared);
    const auto card = [](Container& c) {
        return FocusSuggestionCardModel::Dependencies{
            c.resolve<FocusSessionRegistering>(), c.resolve<Clock>(),
            [](const QString& event, const AnalyticsProperties& p) { logAnalyticsEvent(event, p); }};
    };
    container
        .add<FocusSuggestionViewModel>(
            [card](Container& c) { return std::make_shared<FocusSuggestionViewModel>(card(c)); })
        .lifetime(Lifetime::perResolution);
    container
        .add<FocusDailySuggestionViewModel>([card](Container& c) {
            // The callback needs the concrete repository's openDailySuggestionWindow(). Its weak
            // reference adds no ownership, and a call after the repository is gone does nothing.
            const std::weak_ptr<FocusSuggestionRepository> repository =
                c.resolve<FocusSuggestionRepository>();
            return std::make_shared<FocusDailySuggestionViewModel>(
                card(c),
                FocusDailySuggestionViewModel::Sources{c.resolve<WorkDayOperating>(),
                                                       c.resolve<FocusSuggestionRegistering>(), [repository] {
                                                           if (const auto r = repository.lock())
                                                               r->openDailySuggestionWindow();
                                                       }});
        })
        .lifetime(Lifetime::perResolution);
}

} // namespace kavri
