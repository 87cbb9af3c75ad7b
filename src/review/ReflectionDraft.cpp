/*
 * Keeps one unsent draft in memory, tagged with its day, and drops it whenever the logged-in
 * preference is published as false.
 */
#include "review/ReflectionDraft.h"

#include "core/PreferenceKeys.h"
#include "platform/Preferences.h"

namespace kavri {

ReflectionDraft::ReflectionDraft()
    : signedOut_(Preferences::publisher(PreferenceKeys::loggedIn)
                     .filter([](bool loggedIn) { return !loggedIn; })
                     .sink([this](bool) { clear(); })) {}

void ReflectionDraft::keep(const QString& day, const QString& text, std::optional<Mood> mood) {
    if (text.isEmpty() && !mood) {
        clear();
        return;
    }
    day_ = day;
    entry_ = {text, mood};
}

std::optional<ReflectionDraftEntry> ReflectionDraft::forDay(const QString& day) const {
    // An empty day marks that no draft is held, so asking for an empty day finds nothing either.
    if (day_.isEmpty() || day_ != day)
        return std::nullopt;
    return entry_;
}

void ReflectionDraft::clear() {
    day_.clear();
    entry_ = {};
}

} // namespace kavri
