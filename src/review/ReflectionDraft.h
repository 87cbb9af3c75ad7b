#pragma once

// The mood and reflection the user picked or typed and has not sent yet. Held in the process only,
// for the day they were written on, so a summary card built again offers them once more.

#include "review/Mood.h"

#include <QString>

#include <optional>

namespace kavri {

struct ReflectionDraftEntry {
    QString text;
    std::optional<Mood> mood;
};

class ReflectionDraft final {
public:
    // An empty text without a mood forgets the day's draft.
    void keep(const QString& day, const QString& text, std::optional<Mood> mood);
    // The draft written on `day`, if any.
    std::optional<ReflectionDraftEntry> forDay(const QString& day) const;
    void clear();

private:
    QString day_;
    ReflectionDraftEntry entry_;
};

} // namespace kavri
