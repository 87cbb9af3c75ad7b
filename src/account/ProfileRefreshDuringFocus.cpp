#include "account/ProfileRefreshDuringFocus.h"

#include "core/PreferenceKeys.h"
#include "platform/Preferences.h"

#include <algorithm>

namespace kavri {

ProfileRefreshDuringFocus::ProfileRefreshDuringFocus(std::shared_ptr<UserProfileManagement> users,
                                                     std::shared_ptr<FocusSessionRegistering> sessions,
                                                     std::shared_ptr<Clock> clock)
    : users_(std::move(users))
    , sessions_(std::move(sessions))
    , clock_(std::move(clock)) {}

void ProfileRefreshDuringFocus::start() {
    if (!users_ || !sessions_ || !clock_)
        return;
    const std::weak_ptr<ProfileRefreshDuringFocus> weak = weak_from_this();
    shownSession_ = sessions_->currentFocusSessionSubject().publisher().sink(
        [weak](const std::optional<ProfileActiveFocusSession>& session) {
            if (const auto self = weak.lock())
                self->sessionShows(session.has_value());
        });
}

void ProfileRefreshDuringFocus::sessionShows(bool shows) {
    if (shows == shows_)
        return;
    shows_ = shows;
    // A session that shows now came with an answer of the back-end: the first ask waits a minute.
    if (shows)
        waitFor(interval);
    else
        wait_.cancel();
}

void ProfileRefreshDuringFocus::waitFor(std::chrono::milliseconds wait) {
    latestRequestSeen_ = users_->lastProfileRequestAt();
    const std::weak_ptr<ProfileRefreshDuringFocus> weak = weak_from_this();
    wait_ = clock_->after(wait, [weak] {
        if (const auto self = weak.lock())
            self->due();
    });
}

void ProfileRefreshDuringFocus::due() {
    if (!shows_)
        return;
    const auto latest = users_->lastProfileRequestAt();
    if (latest && latest != latestRequestSeen_) {
        // Asked for since the wait began: the rest of a minute from then. The wait is counted in
        // running time; a request stamped ahead of the wall clock (set back since) waits a minute
        // once.
        const auto since = std::chrono::milliseconds(latest->msecsTo(clock_->now()));
        const auto rest = std::clamp(interval - since, std::chrono::milliseconds(0), interval);
        if (rest > std::chrono::milliseconds(0)) {
            waitFor(rest);
            return;
        }
    }
    ask();
}

void ProfileRefreshDuringFocus::ask() {
    // Our own request still on its way (it may take up to its time-out) is not doubled.
    if (asking_ || !Preferences::get(PreferenceKeys::loggedIn)) {
        waitFor(interval);
        return;
    }
    asking_ = true;
    const std::weak_ptr<ProfileRefreshDuringFocus> weak = weak_from_this();
    sinkUntilDone<RequestResult<UserProfile>, Never>(
        users_->fetchProfile(QStringLiteral("ProfileRefreshDuringFocus")), nullptr,
        [weak](const Completion<Never>&) {
            if (const auto self = weak.lock())
                self->asking_ = false;
        });
    if (shows_)
        waitFor(interval);
}

} // namespace kavri
