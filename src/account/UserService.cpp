/*
 * Keeps the signed-in user's profile in the cached preference and mirrors it in a subject that
 * serves the readers. Profile writes go to the preference and come back through the constructor's
 * subscription, so a change made without a service object reaches the subject too. A request
 * answered with a profile takes a mark as it leaves; when the answer arrives, the mark decides
 * whether its focus session counts or the stored one is kept. Sign-in reports success only after
 * the tokens are saved, and settings updates report nothing to their caller.
 */
#include "account/UserService.h"

#include "account/UserProfilePreference.h"
#include "core/Analytics.h"
#include "core/EmailPatterns.h"
#include "core/Localization.h"
#include "core/PreferenceKeys.h"
#include "platform/Future.h"
#include "platform/Preferences.h"

#include <set>

namespace kavri {

namespace {

using AuthenticationResult = RequestResult<AuthenticationResponse>;

// A limit for reporting, not for fetching: a second call after 4999 ms is reported, one after 5000
// ms is not, and both are sent.
constexpr qint64 repeatedFetchWindowMs = 5000;

NetworkingError invalidEmailError() {
    return NetworkingError(APIErrorCode::unspecified, std::nullopt,
                           localized(QStringLiteral("account_invalid_email_address")));
}

// Keeps the store's own message in the client error, next to the localized text.
NetworkingError tokensNotSavedError(const TokenStoreError& error) {
    return NetworkingError(APIErrorCode::unspecified,
                           ClientError{ClientError::Kind::tokenStoreUnavailable, error.message},
                           localized(QStringLiteral("account_sign_in_not_saved")));
}

// Stores the pair and then sets "loggedIn", whether or not anybody still listens, so a stored
// pair never goes with "loggedIn" left false. A pair the keyring refused turns the success
// into a failure: the sign-in must not look successful without its tokens.
Publisher<AuthenticationResult> storeAuthentication(const std::shared_ptr<TokenStoring>& tokenStorage,
                                                    const AuthenticationResult& result) {
    // A failed answer holds no tokens to save and is passed on unchanged.
    if (result.isFailure())
        return just<AuthenticationResult>(result);
    Future<AuthenticationResult, Never> stored;
    // The completion handler holds the subscription it belongs to, so the save goes on even when
    // the caller has dropped the returned publisher.
    auto saving = std::make_shared<AnyCancellable>();
    *saving =
        tokenStorage->saveTokens(result.value().accessToken, result.value().refreshToken)
            .subscribe({nullptr, [stored, result, saving](const Completion<TokenStoreError>& c) {
                            if (c.isFailure()) {
                                stored.resolve(AuthenticationResult::failure(tokensNotSavedError(c.error())));
                                return;
                            }
                            // Set before the result is resolved, so whoever reacts to the success
                            // already reads "loggedIn" as true.
                            Preferences::set(PreferenceKeys::loggedIn, true);
                            stored.resolve(result);
                        }});
    return stored.publisher();
}

// The event kinds of the current list, changed by the given flags (absent: unchanged).
std::vector<EventStatus>
changedEventKinds(const std::optional<UserProfile>& profile,
                  const std::vector<std::pair<EventStatus, std::optional<bool>>>& flags) {
    // A set, so that showing a kind already in the list does not add it twice. Without a profile,
    // settings or list it starts out empty.
    std::set<EventStatus> kinds;
    if (profile && profile->settings && profile->settings->meetings_showEvents)
        kinds.insert(profile->settings->meetings_showEvents->begin(),
                     profile->settings->meetings_showEvents->end());
    // From a list of past and declined, the flags past = false and pending = true leave declined
    // and pending. Hiding a kind that is not in the list changes nothing.
    for (const auto& [kind, show] : flags) {
        if (!show)
            continue;
        if (*show)
            kinds.insert(kind);
        else
            kinds.erase(kind);
    }
    return {kinds.begin(), kinds.end()};
}

} // namespace

// The focus repository and the error logger come as resolvers that are only stored here and called
// at first use. The subject starts with the cached profile, so currentUserProfile() has its answer
// before any request is made.
UserService::UserService(std::shared_ptr<HTTPServicing> httpService,
                         std::shared_ptr<TokenStoring> tokenStorage, std::shared_ptr<Clock> clock,
                         Provider<FocusSessionRegistering> focusRepository,
                         Provider<NonFatalErrorLogging> nonFatalErrorLogger)
    : resolveFocusRepository_(std::move(focusRepository))
    , resolveNonFatalErrorLogger_(std::move(nonFatalErrorLogger))
    , httpService_(std::move(httpService))
    , tokenStorage_(std::move(tokenStorage))
    , clock_(std::move(clock))
    , currentUserProfileSubject_(Preferences::get(PreferenceKeys::userProfile)) {
    // The publisher delivers the current value first, which mirrorStoredProfile drops because the
    // subject already holds it.
    Preferences::publisher(PreferenceKeys::userProfile)
        .sink([this](const std::optional<UserProfile>& stored) { mirrorStoredProfile(stored); })
        .store(cancellables_);
}

std::optional<UserProfile> UserService::currentUserProfile() const {
    return currentUserProfileSubject_.value();
}

Publisher<std::optional<UserProfile>> UserService::currentUserProfilePublisher() const {
    return currentUserProfileSubject_.publisher();
}

// The only place that sends to the subject. Equal profiles are held back, so storing the same
// profile again does not wake the subscribers.
void UserService::mirrorStoredProfile(const std::optional<UserProfile>& stored) {
    const auto& current = currentUserProfileSubject_.value();
    if (current == stored)
        return;
    currentUserProfileSubject_.send(stored);
}

// The focus side is told in both cases: a profile without a session means that the back-end holds
// none, which is news as well. Use setProfileAnswer for an answer that a focus write may have
// overtaken.
void UserService::setProfile(const UserProfile& profile) {
    Preferences::set(PreferenceKeys::userProfile, std::optional<UserProfile>(profile));
    setAnalyticsUserProperty(QStringLiteral("emailAddress"), profile.email);
    if (profile.focusMode)
        restoreFocusSession(*profile.focusMode);
    else
        tellNoFocusSession();
}

// Resolves the repository once and keeps it. The result is null when there is no resolver or it
// returned nothing, and in the latter case the next call tries again, so callers have to check it.
FocusSessionRegistering* UserService::focusSessions() {
    if (!focusRepository_ && resolveFocusRepository_)
        focusRepository_ = resolveFocusRepository_();
    return focusRepository_.get();
}

void UserService::tellNoFocusSession() {
    if (auto* sessions = focusSessions())
        sessions->backEndHoldsNoSession();
}

void UserService::restoreFocusSession(const ProfileActiveFocusSession& session) {
    if (!focusSessions())
        return;
    // The check above also resolved the repository, so the member is set by now.
    focusRepository_->setActiveFocusSession(session);
}

// Without a repository the mark is the default one. Two default marks agree, so each answer then
// counts as the back-end's word.
ProfileRequestMark UserService::profileRequestLeaves() {
    const auto* sessions = focusSessions();
    return sessions ? ProfileRequestMark{sessions->focusWrites(), sessions->focusWriteOnItsWay()}
                    : ProfileRequestMark{};
}

// Compares the mark from the request's departure with one taken now. If 3 focus writes were
// counted then and 4 are now, the answer is out of date on the session; it is too if a write was
// on its way at departure, even with equal counts.
bool UserService::isBackEndsWord(ProfileRequestMark sentAt) {
    return sentAt.backEndsWordAt(profileRequestLeaves());
}

UserProfile UserService::answerToStore(const UserProfile& answer, ProfileRequestMark sentAt) {
    if (isBackEndsWord(sentAt))
        return answer;
    // The back-end may have answered before it carried out a write: the session is the one the
    // writes left, which the stored profile names.
    UserProfile kept = answer;
    const auto stored = Preferences::get(PreferenceKeys::userProfile);
    // Only the session is replaced, all other fields come from the answer. With no stored profile
    // there is no session to keep, and the answer's one is still left out.
    kept.focusMode = stored ? stored->focusMode : std::nullopt;
    return kept;
}

UserProfile UserService::setProfileAnswer(const UserProfile& answer, ProfileRequestMark sentAt) {
    if (isBackEndsWord(sentAt)) {
        setProfile(answer);
        return answer;
    }
    // The session here already follows the newer write: nothing is handed to it.
    const UserProfile kept = answerToStore(answer, sentAt);
    // Does the storing and the analytics part of setProfile but not its focus part, which would
    // hand the session back to the repository or report that there is none.
    Preferences::set(PreferenceKeys::userProfile, std::optional<UserProfile>(kept));
    setAnalyticsUserProperty(QStringLiteral("emailAddress"), kept.email);
    return kept;
}

// Skips the write when the profile that would be stored equals the stored one, so an update that
// changed nothing does not restore the focus session again. Otherwise the untouched answer is
// passed on, since setProfileAnswer does its own merging.
UserProfile UserService::applySettingsResponse(const UserProfile& answer, ProfileRequestMark sentAt) {
    const UserProfile kept = answerToStore(answer, sentAt);
    const auto stored = Preferences::get(PreferenceKeys::userProfile);
    if (stored && *stored == kept)
        return kept;
    return setProfileAnswer(answer, sentAt);
}

// Needs no service object: it changes the preference, and a running service follows through its
// subscription. It does not go through setProfile, so the focus session is left alone. Without a
// stored profile the absent value is written back and no profile is created.
void UserService::setSlackIntegration(bool value) {
    auto stored = Preferences::get(PreferenceKeys::userProfile);
    if (stored)
        stored->slackIntegration = value;
    Preferences::set(PreferenceKeys::userProfile, stored);
}

Publisher<RequestResult<UserProfile>> UserService::fetchProfile(const QString& caller) {
    const QDateTime now = clock_->now();
    // A stamp in the future counts as recent too.
    if (lastProfileFetchAt_ && lastProfileFetchAt_->msecsTo(now) < repeatedFetchWindowMs)
        reportRepeatedFetch(caller);
    // Moves on with every call, reported or not, so the window slides: of calls at 0, 4 and 8
    // seconds, the second and the third are both reported.
    lastProfileFetchAt_ = now;
    // The service has to be owned by a shared_ptr; otherwise this stays empty and no answer is
    // stored.
    std::weak_ptr<UserService> weak = weak_from_this();
    // Taken before the request is made, so that a focus write after this point shows up as a
    // difference when the answer arrives.
    const ProfileRequestMark sentAt = profileRequestLeaves();
    return httpService_->authorizedResultRequest<UserProfile>(Config::profile())
        .map([weak, sentAt](const RequestResult<UserProfile>& result) {
            // When the service is gone the answer still reaches the subscriber, but nothing is
            // stored.
            auto self = weak.lock();
            if (!self || result.isFailure())
                return result;
            return RequestResult<UserProfile>::success(self->setProfileAnswer(result.value(), sentAt));
        });
}

// The logger is resolved at the first repeated fetch; without one the report is dropped and the
// fetch goes on.
void UserService::reportRepeatedFetch(const QString& caller) {
    if (!nonFatalErrorLogger_ && resolveNonFatalErrorLogger_)
        nonFatalErrorLogger_ = resolveNonFatalErrorLogger_();
    if (nonFatalErrorLogger_)
        nonFatalErrorLogger_->capture(NonFatalErrorCode::fetchProfileMultipleWithin5Sec,
                                      QStringLiteral("Called: ") + caller);
}

// Both patterns have to match; passing only one of them is not enough.
bool UserService::isAcceptableEmailAddress(const QString& email) {
    return matches(emailTypingRegex(), email) && matches(emailValidationRegex(), email);
}

Publisher<EmptyResponse, NetworkingError> UserService::sendMagicLink(const QString& email) {
    // An unacceptable address causes no request. The error arrives through the publisher, on the
    // main thread, so callers handle it like a failed call.
    if (!isAcceptableEmailAddress(email))
        return fail<EmptyResponse>(invalidEmailError()).receiveOnMain();
    return httpService_->request<EmptyResponse>(Config::sendMagicLink(email));
}

Publisher<AuthenticationResult> UserService::authenticate(const QString& token) {
    // A copy for the lambda, so that saving the tokens does not depend on the service still being
    // there when the answer comes.
    auto tokenStorage = tokenStorage_;
    return httpService_->resultRequest<AuthenticationResponse>(Config::authenticate(token))
        .flatMap([tokenStorage](const AuthenticationResult& result) {
            return storeAuthentication(tokenStorage, result);
        });
}

// Only sends the call. The stored tokens, "loggedIn" and the cached profile are not touched here,
// so clearing them is left to the caller.
Publisher<EmptyResponse, NetworkingError> UserService::logout(const QString& refreshToken) {
    return httpService_->request<EmptyResponse>(Config::logout(refreshToken));
}

Publisher<EmptyResponse, NetworkingError> UserService::logoutAll() {
    return httpService_->request<EmptyResponse>(Config::logoutAll());
}

// Works like fetchProfile, but stores through applySettingsResponse, so an answer equal to the
// stored profile is delivered without being written again.
Publisher<RequestResult<UserProfile>> UserService::updateFocusEventCalendar(const QString& subscriptionId) {
    std::weak_ptr<UserService> weak = weak_from_this();
    const ProfileRequestMark sentAt = profileRequestLeaves();
    return httpService_
        ->authorizedResultRequest<UserProfile>(Config::updateFocusEventCalendar(subscriptionId))
        .map([weak, sentAt](const RequestResult<UserProfile>& result) {
            auto self = weak.lock();
            if (!self || result.isFailure())
                return result;
            return RequestResult<UserProfile>::success(self->applySettingsResponse(result.value(), sentAt));
        });
}

void UserService::sendSettingsUpdate(const Config& config) {
    // Failures are dropped: the stored profile keeps its value.
    const ProfileRequestMark sentAt = profileRequestLeaves();
    // The subscription is kept in cancellables_, so the update runs to its end without the caller
    // holding anything. A success shows only as a change of the current profile.
    httpService_->authorizedRequest<UserProfile>(config)
        .sink([this, sentAt](const UserProfile& profile) { applySettingsResponse(profile, sentAt); },
              [](const Completion<NetworkingError>&) {})
        .store(cancellables_);
}

void UserService::updateSlackPauseNotificationsInFocus(bool value) {
    sendSettingsUpdate(Config::updateSlackSettingsPauseNotificationInFocus(value));
}

void UserService::updateSlackShareFocusGoalInStatus(bool value) {
    sendSettingsUpdate(Config::updateSlackSettingsShareFocusGoalInStatus(value));
}

// The request carries the whole list of kinds, not the changes, so the flags are first applied to
// the list of the mirrored profile. An absent flag leaves its kind as it is, and `personal` stands
// for events without attendees.
void UserService::updateShowEvents(std::optional<bool> past, std::optional<bool> tomorrow,
                                   std::optional<bool> declined, std::optional<bool> pending,
                                   std::optional<bool> personal, std::optional<bool> allDay) {
    const auto kinds =
        changedEventKinds(currentUserProfileSubject_.value(), {{EventStatus::past, past},
                                                               {EventStatus::tomorrow, tomorrow},
                                                               {EventStatus::declined, declined},
                                                               {EventStatus::pending, pending},
                                                               {EventStatus::noAttendees, personal},
                                                               {EventStatus::allDay, allDay}});
    sendSettingsUpdate(Config::updateShowEventsSettings(kinds));
}

void UserService::updateEventNotificationTime(qint64 seconds) {
    sendSettingsUpdate(Config::updateEventNotificationsSettings(seconds));
}

// The address is sent in lower case, however it was typed.
Publisher<EmptyResponse, NetworkingError> UserService::inviteFriend(const QString& email) {
    return httpService_->authorizedRequest<EmptyResponse>(Config::inviteFriend(email.toLower()));
}

// Follows the current profile and publishes a link for each one it delivers, from the cache when
// the email address has an entry and from the back-end otherwise. Nothing is published while there
// is no profile. The stream does not end by itself after the first link, so callers decide how
// long to listen.
Publisher<QString, NetworkingError> UserService::referralLink() {
    // Links fetched later serve later calls, not later profiles of this subscription.
    const QHash<QString, QString> cache = cachedReferralLink_;
    std::weak_ptr<UserService> weak = weak_from_this();
    auto httpService = httpService_;
    // The profile stream cannot fail, so mapError only gives it the error type that the request
    // inside flatMap needs.
    return currentUserProfileSubject_.publisher()
        .compactMap([](const std::optional<UserProfile>& profile) { return profile; })
        .mapError([](const Never&) { return NetworkingError(APIErrorCode::unspecified); })
        .flatMap([cache, weak,
                  httpService](const UserProfile& profile) -> Publisher<QString, NetworkingError> {
            if (const auto cached = cache.constFind(profile.email); cached != cache.constEnd())
                return just<QString, NetworkingError>(*cached);
            return httpService->authorizedRequest<ReferralLinkResponse>(Config::referralLink(profile.email))
                .map([weak](const ReferralLinkResponse& response) {
                    auto self = weak.lock();
                    if (self && self->currentUserProfileSubject_.value())
                        self->cachedReferralLink_.insert(self->currentUserProfileSubject_.value()->email,
                                                         response.referral_link);
                    // The link is delivered even when the service or the profile is gone; only the
                    // caching is skipped then.
                    return response.referral_link;
                });
        });
}

} // namespace kavri
