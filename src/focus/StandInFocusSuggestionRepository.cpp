/*
 * Builds the first focus suggestion from the stored remaining time and daily schedule, with the
 * rest as default construction leaves it, and seeds the subject with it.
 */
#include "focus/StandInFocusSuggestionRepository.h"

#include "core/PreferenceKeys.h"

namespace kavri {

StandInFocusSuggestionRepository::StandInFocusSuggestionRepository()
    : focusSuggestionSubject_(seed()) {}

FocusSuggestion StandInFocusSuggestionRepository::seed() {
    FocusSuggestion suggestion;
    suggestion.focusSuggestionRemainingTime = Preferences::get(PreferenceKeys::focusSuggestionRemainingTime);
    suggestion.dailyFocusSuggestion = Preferences::get(PreferenceKeys::dailyFocusSuggestion);
    return suggestion;
}

} // namespace kavri
