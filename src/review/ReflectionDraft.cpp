#include "review/ReflectionDraft.h"

namespace kavri {

void ReflectionDraft::keep(const QString& day, const QString& text, std::optional<Mood> mood) {
    if (text.isEmpty() && !mood) {
        clear();
        return;
    }
    day_ = day;
    entry_ = {text, mood};
}

std::optional<ReflectionDraftEntry> ReflectionDraft::forDay(const QString& day) const {
    if (day_.isEmpty() || day_ != day)
        return std::nullopt;
    return entry_;
}

void ReflectionDraft::clear() {
    day_.clear();
    entry_ = {};
}

} // namespace kavri
