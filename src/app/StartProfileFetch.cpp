/*
 * Fetches the profile and, while it is owed, tries again on a timer or when a day fetch succeeds.
 * Each fetch ends in ended(), which decides whether the profile is still owed and arms the next
 * wait. Callbacks hold weak pointers, so the object must be owned by a shared_ptr.
 */
#include "app/StartProfileFetch.h"

#include "core/PreferenceKeys.h"
#include "platform/Preferences.h"

namespace kavri {

StartProfileFetch::StartProfileFetch(std::shared_ptr<UserProfileManagement> users,
                                     std::shared_ptr<Clock> clock, Publisher<bool> dayFetched)
    : users_(std::move(users))
    , clock_(std::move(clock))
    , dayFetched_(std::move(dayFetched)) {}

void StartProfileFetch::start() {
    const std::weak_ptr<StartProfileFetch> weak = weak_from_this();
    // The back-end answers again: the day came, and the profile is asked for with it.
    dayFetches_ = dayFetched_.sink([weak](bool succeeded) {
        if (const auto self = weak.lock(); self && succeeded && self->owed_ && self->fetching_ == 0)
            self->fetch();
    });
}

void StartProfileFetch::fetch() {
    // This fetch replaces the waiting retry.
    retry_.cancel();
    if (!users_)
        return;
    // A count, not a flag, as fetches may overlap: with two under way, the first failure leaves 1,
    // and a retry that fires then does nothing.
    ++fetching_;
    const std::weak_ptr<StartProfileFetch> weak = weak_from_this();
    sinkUntilDone<RequestResult<UserProfile>, Never>(
        users_->fetchProfile(QStringLiteral("ApplicationStateObserver-observe")),
        [weak](const RequestResult<UserProfile>& result) {
            if (const auto self = weak.lock())
                self->ended(result);
        });
}

void StartProfileFetch::ended(const RequestResult<UserProfile>& result) {
    --fetching_;
    owed_ =
        result.isFailure() && mayGoThroughLater(result.error()) && Preferences::get(PreferenceKeys::loggedIn);
    if (!owed_ || !clock_) {
        // The next failure starts again from the first wait.
        waits_.reset();
        return;
    }
    const std::weak_ptr<StartProfileFetch> weak = weak_from_this();
    retry_ = clock_->after(waits_.next(), [weak] {
        const auto self = weak.lock();
        // Checked again, as the user may have signed out during the wait.
        if (self && self->owed_ && self->fetching_ == 0 && Preferences::get(PreferenceKeys::loggedIn))
            self->fetch();
    });
}

} // namespace kavri
