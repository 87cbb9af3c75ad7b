/*
 * Checks a typed address, sends the invitation and moves the form through its states.
 * sendInvitation() goes to invalidEmail or inProgress; the reply then leads to successful or
 * failed, and a success falls back to defaultState after a delay. Listeners get one changed()
 * signal for all of this, so the data belonging to a state has to be set before setState() is
 * called.
 */
#include "settings/ReferAFriendSettingsViewModel.h"

#include "account/UserServiceHTTPHandling.h"
#include "core/Analytics.h"
#include "core/EmailPatterns.h"
#include "platform/Clock.h"

#include <QPointer>

namespace kavri {

namespace {

// Both patterns must match; passing one of them is not enough.
bool isAcceptableAddress(const QString& text) {
    return matches(emailTypingRegex(), text) && matches(emailValidationRegex(), text);
}

} // namespace

ReferAFriendSettingsViewModel::ReferAFriendSettingsViewModel(std::shared_ptr<UserServicing> userService,
                                                             std::shared_ptr<Clock> clock, QObject* parent)
    : QObject(parent)
    , userService_(std::move(userService))
    , clock_(std::move(clock)) {}

void ReferAFriendSettingsViewModel::setEmailAddress(const QString& text) {
    if (text == emailAddress_)
        return;
    emailAddress_ = text;
    // Marks the edit, so a reset already planned will leave the new text alone.
    ++generation_;
    Q_EMIT changed();
}

void ReferAFriendSettingsViewModel::sendInvitation() {
    if (state_ == ReferAFriendViewStatus::inProgress)
        return;
    if (!isAcceptableAddress(emailAddress_)) {
        setState(ReferAFriendViewStatus::invalidEmail);
        return;
    }
    if (!previousSentEmailAddress_.isEmpty() && previousSentEmailAddress_ == emailAddress_)
        return;
    const auto profile = userService_->currentUserProfile();
    // A copy, because the user can edit emailAddress_ before the reply arrives.
    const QString invited = emailAddress_;
    logAnalyticsEvent(QStringLiteral("referAFriend"),
                      {{QStringLiteral("inviterEmail"), profile ? profile->email : QStringLiteral("unknown")},
                       {QStringLiteral("invitedEmail"), invited}});
    ++generation_;
    // Set before the request starts, so that even an immediate reply has the last word on the
    // state.
    setState(ReferAFriendViewStatus::inProgress);
    previousSentEmailAddress_ = invited;

    QPointer<ReferAFriendSettingsViewModel> self(this);
    userService_->inviteFriend(invited.toLower())
        .sink(
            [self, invited](const EmptyResponse&) {
                if (!self)
                    return;
                if (const auto inviter = self->userService_->currentUserProfile())
                    logAnalyticsEvent(QStringLiteral("inviteFriendSucceeded"),
                                      {{QStringLiteral("inviterEmail"), inviter->email},
                                       {QStringLiteral("invitedEmail"), invited}});
                // Stored first: setState() emits changed(), and the view reads this address while
                // handling it.
                self->invitedAddress_ = invited;
                self->setState(ReferAFriendViewStatus::successful);
                // Text typed or a send started in the meantime is kept.
                const int generation = self->generation_;
                // Runs 3000 ms after the success. If the number is 5 now and an edit makes it 6,
                // the comparison fails and the typed text stays.
                self->reset_ = self->clock_->after(successShownFor, [self, generation] {
                    if (!self || self->generation_ != generation)
                        return;
                    self->emailAddress_.clear();
                    self->setState(ReferAFriendViewStatus::defaultState);
                });
            },
            [self](const Completion<NetworkingError>& c) {
                // The completion also arrives at a normal end, which the value callback has
                // already dealt with.
                if (!c.isFailure())
                    return;
                // Logged before the self check, so a failure is recorded even when the form is
                // gone.
                logAnalyticsEvent(QStringLiteral("referAFriendFailed"),
                                  {{QStringLiteral("value"), c.error().message}});
                if (!self)
                    return;
                self->failure_ = c.error();
                self->setState(ReferAFriendViewStatus::failed);
            })
        .store(cancellables_);
}

void ReferAFriendSettingsViewModel::setState(ReferAFriendViewStatus state) {
    // Emits even if the state is unchanged, since the data shown with it may be new.
    state_ = state;
    Q_EMIT changed();
}

} // namespace kavri
