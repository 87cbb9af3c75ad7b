#pragma once

// The mood and reflection the user picked or typed and has not sent yet. Held in the process only,
// for the day they were written on, so a summary card built again offers them once more. The draft
// belongs to the account that wrote it: it is forgotten when the session ends.

#include "platform/Reactive.h"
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
    ReflectionDraft();
    ReflectionDraft(const ReflectionDraft&) = delete;
    ReflectionDraft& operator=(const ReflectionDraft&) = delete;

    // An empty text without a mood forgets the day's draft.
    void keep(const QString& day, const QString& text, std::optional<Mood> mood);
    // The draft written on `day`, if any.
    std::optional<ReflectionDraftEntry> forDay(const QString& day) const;
    void clear();

private:
    QString day_;
    ReflectionDraftEntry entry_;
    AnyCancellable signedOut_;
};

} // namespace kavri
