#include "focus/FocusStandInRegistrations.h"

#include "focus/StandInFocusSuggestionRepository.h"
#include "platform/Container.h"

namespace kavri {

void registerFocusStandIns(Container& container) {
    container
        .add<StandInFocusSuggestionRepository>(
            [](Container&) { return std::make_shared<StandInFocusSuggestionRepository>(); })
        .as<FocusSuggestionRegistering>()
        .lifetime(Lifetime::shared);
}

} // namespace kavri
