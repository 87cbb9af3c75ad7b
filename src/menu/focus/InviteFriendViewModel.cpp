/*
 * Holds the state of the invite card and works out when it may send and when to offer again. The
 * address and the view state both feed updateCanProgress, which ends by emitting changed.
 * sendInvitation marks a request as running, and its callbacks set success or failure, which
 * starts a five-second timer. That timer and dismissInvitation both reach postponeInvitation,
 * which stores the current time plus a delay.
 */
#include "menu/focus/InviteFriendViewModel.h"

#include "core/Analytics.h"
#include "core/EmailPatterns.h"
#include "core/PreferenceKeys.h"
#include "core/ReshowDelay.h"
#include "platform/Preferences.h"

#include <QPointer>

namespace kavri {

InviteFriendViewModel::InviteFriendViewModel(Dependencies dependencies,
                                             std::optional<UserInvitationViewState> initial, QObject* parent)
    : QObject(parent)
    , d_(std::move(dependencies)) {
    // Goes through the setter rather than the member, so a card that starts in success or failure
    // gets its timer too.
    if (initial)
        setViewState(*initial);
}

void InviteFriendViewModel::setEmailAddress(const QString& text) {
    emailAddress_ = text;
    isEmailValid_ = matches(emailTypingRegex(), text);
    updateCanProgress(text);
}

void InviteFriendViewModel::setViewState(const UserInvitationViewState& state) {
    viewState_ = state;
    updateCanProgress();
    updateAutoDismiss();
}

void InviteFriendViewModel::updateCanProgress(const std::optional<QString>& text) {
    const QString address = text.value_or(emailAddress_);
    // Only the email step can be blocked. isEmailValid_ starts out true, so the test for an empty
    // address is needed to hold back a card where nothing has been typed.
    if (viewState_.kind == UserInvitationViewState::Kind::email)
        canProgress_ = !requestInProgress_ && isEmailValid_ && !address.isEmpty() &&
                       matches(emailValidationRegex(), address);
    else
        canProgress_ = true;
    emit changed();
}

void InviteFriendViewModel::updateAutoDismiss() {
    using Kind = UserInvitationViewState::Kind;
    if (viewState_.kind == Kind::invitation || viewState_.kind == Kind::email) {
        autoDismissTimer_.cancel();
        autoDismissTimer_ = {};
        return;
    }
    QPointer<InviteFriendViewModel> weak(this);
    autoDismissTimer_ = d_.clock->after(std::chrono::milliseconds(5000), [weak] {
        if (weak)
            weak->postponeInvitation();
    });
}

void InviteFriendViewModel::postponeInvitation() {
    const qint64 count = Preferences::get(PreferenceKeys::askInviteFriendPostponedCount);
    // Seconds since the epoch, the unit the delay is added in: 1500 ms becomes 1.5.
    const double now = double(d_.clock->utcNow().toMSecsSinceEpoch()) / 1000.0;
    Preferences::set(PreferenceKeys::askInviteFriend, now + double(reshowDelaySeconds(count)));
}

void InviteFriendViewModel::dismissInvitation() {
    logAnalyticsEvent(QStringLiteral("inviteFriendDismissClicked"));
    // Read before postponing, so this delay rests on the old count: with 2 stored, the delay is
    // worked out from 2 and 3 is saved for the next time.
    const qint64 count = Preferences::get(PreferenceKeys::askInviteFriendPostponedCount);
    postponeInvitation();
    Preferences::set(PreferenceKeys::askInviteFriendPostponedCount, count + 1);
}

void InviteFriendViewModel::sendInvitation() {
    if (!canProgress_)
        return;
    requestInProgress_ = true;
    // In the email step this turns canProgress_ false, so a second call returns at the check above
    // until the completion clears the flag.
    updateCanProgress();
    // A copy, because the field can be edited while the request runs. The service gets it in lower
    // case, the analytics event as typed.
    const QString typed = emailAddress_;
    QPointer<InviteFriendViewModel> weak(this);
    auto profiles = d_.userProfiles;
    d_.userService->inviteFriend(typed.toLower())
        .sink(
            [weak, typed, profiles](const EmptyResponse&) {
                if (!weak)
                    return;
                if (const auto profile = profiles ? profiles->currentUserProfile() : std::nullopt)
                    logAnalyticsEvent(QStringLiteral("inviteFriendSucceeded"),
                                      {{QStringLiteral("inviterEmail"), profile->email},
                                       {QStringLiteral("invitedEmail"), typed}});
                weak->setViewState(UserInvitationViewState::success());
            },
            [weak](const Completion<NetworkingError>& completion) {
                if (weak) {
                    weak->requestInProgress_ = false;
                    weak->updateCanProgress();
                }
                if (!completion.isFailure())
                    return;
                logAnalyticsEvent(QStringLiteral("inviteFriendFailed"),
                                  {{QStringLiteral("value"), completion.error().message}});
                if (weak)
                    weak->setViewState(UserInvitationViewState::failure(completion.error().message));
            })
        .store(cancellables_);
}

} // namespace kavri
