#pragma once

#include "account/UserProfileManagement.h"
#include "core/RetryWaits.h"
#include "platform/Clock.h"
#include "platform/Reactive.h"

#include <memory>

namespace kavri {

// The profile a signed-in start asks for. One that did not come (no network yet, the back-end
// away) is asked for again until it comes: at once when a fetch of the day succeeds, else after
// the day fetches' waits. Without it a session that runs at the back-end is never shown here and
// the desktop's silence is never decided. Not asked again once signed out, after a refusal (the
// back-end answered that it will not serve it), nor when the stored session cannot be read (the
// keyring is asked only when the user says so).
class StartProfileFetch : public std::enable_shared_from_this<StartProfileFetch> {
public:
    // `dayFetched`: how each fetch of the day ended (true: the day came).
    StartProfileFetch(std::shared_ptr<UserProfileManagement> users, std::shared_ptr<Clock> clock,
                      Publisher<bool> dayFetched);
    // Starts following the day's fetches; call once after construction.
    void start();
    // Asks for the profile (also while a fetch is under way: a start that found the session only
    // now asks with it).
    void fetch();

private:
    void ended(const RequestResult<UserProfile>& result);

    std::shared_ptr<UserProfileManagement> users_;
    std::shared_ptr<Clock> clock_;
    Publisher<bool> dayFetched_;
    RetryWaits waits_;
    int fetching_ = 0;
    bool owed_ = false;
    AnyCancellable retry_;
    AnyCancellable dayFetches_;
};

} // namespace kavri
