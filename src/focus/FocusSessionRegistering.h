#pragma once

#include "account/ProfileFocusSession.h"

#include "platform/Reactive.h"
#include <QtGlobal>

#include <functional>
#include <optional>

namespace kavri {

// Where the running focus session stands, as one comparable value.
struct FocusSessionStatus {
    std::optional<ProfileActiveFocusSession> focusSession;
    bool isBreakActive = false;
    bool isTimerPaused = false;
    // True after a session ran out, until the owner clears it.
    bool focusRecentlyFinished = false;

    bool operator==(const FocusSessionStatus&) const = default;
};

// The owner of the running focus session.
class FocusSessionRegistering {
public:
    virtual ~FocusSessionRegistering() = default;
    // Without a running session calls onSuccess at once; otherwise after the back-end answered.
    virtual void endFocusSession(bool completed, std::function<void()> onSuccess,
                                 std::function<void()> onFailure) = 0;
    // Takes over a session the back-end reports as running (from the signed-in profile): the
    // remaining seconds (negative when it should have ended already) become the countdown, the
    // session becomes the current and last one, and the one-second timer (re)starts. The
    // session's time frames stay as they are.
    virtual void restoreFocusSession(const ProfileActiveFocusSession& session, qint64 remainingSeconds) = 0;
    // Sent on the main thread whenever one of its parts changes.
    virtual const CurrentValueSubject<FocusSessionStatus>& focusSessionStatusSubject() const = 0;
};

} // namespace kavri
