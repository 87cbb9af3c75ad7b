#pragma once

#include "account/FocusSessionRegistering.h"
#include "account/UserProfileManagement.h"
#include "platform/Clock.h"
#include "platform/Reactive.h"

#include <chrono>
#include <memory>
#include <optional>

namespace kavri {

// While a focus session shows here (running or paused), asks the back-end for the profile once a
// minute, so that a session ended on another device ends here too: no push message tells this
// desktop. Every profile request counts, whoever made it: none is asked within a minute of
// another, the wait starts again from the latest. Nothing is armed while no session shows, nor
// asked while signed out.
class ProfileRefreshDuringFocus : public std::enable_shared_from_this<ProfileRefreshDuringFocus> {
public:
    static constexpr std::chrono::milliseconds interval{60000};

    ProfileRefreshDuringFocus(std::shared_ptr<UserProfileManagement> users,
                              std::shared_ptr<FocusSessionRegistering> sessions,
                              std::shared_ptr<Clock> clock);
    // Starts following the shown session; call once after construction.
    void start();

private:
    void sessionShows(bool shows);
    // Waits `wait`, taking the latest profile request as it stands now.
    void waitFor(std::chrono::milliseconds wait);
    void due();
    void ask();

    std::shared_ptr<UserProfileManagement> users_;
    std::shared_ptr<FocusSessionRegistering> sessions_;
    std::shared_ptr<Clock> clock_;
    bool shows_ = false;
    bool asking_ = false;
    // The latest profile request as the wait began: one made since moves the wait on.
    std::optional<QDateTime> latestRequestSeen_;
    AnyCancellable wait_;
    AnyCancellable shownSession_;
};

} // namespace kavri
