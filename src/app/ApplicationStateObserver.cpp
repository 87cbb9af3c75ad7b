/*
 * Turns sign-in links, session expiry, push messages, the daily timer and failed preference writes
 * into service requests, stored preferences, windows and alerts. The constructor only takes the
 * update decision; observe() makes the subscriptions and needs the object to be owned by a
 * shared_ptr already, because the callbacks hold weak_from_this(). A link passes through signIn
 * and exchange to a success or failure handler, and finishExchange then starts the link that
 * waited. tokensTaken_, exchanging_, waitingLink_ and signInsSucceeded_ carry that state from one
 * asynchronous answer to the next.
 */
#include "app/ApplicationStateObserver.h"

#include "account/FocusSessionRegistering.h"
#include "account/MetaServicing.h"
#include "account/ProfileRefreshDuringFocus.h"
#include "account/UserProfilePreference.h"
#include "account/UserServiceHTTPHandling.h"
#include "api/TokenRefreshing.h"
#include "api/TokenStoring.h"
#include "app/ForceUpdateWindowRouting.h"
#include "app/LoginRouting.h"
#include "app/PushRegistrationToken.h"
#include "app/StartProfileFetch.h"
#include "calendar/EventsAggregating.h"
#include "calendar/events/DayFetchOutcomes.h"
#include "core/Analytics.h"
#include "core/Localization.h"
#include "core/PreferenceKeys.h"
#include "core/RemoteNotificationObserving.h"
#include "core/TimerScheduling.h"
#include "core/UrlSchemeObserver.h"
#include "core/routing/AppUpdateHandling.h"
#include "core/routing/OnboardingStep.h"
#include "core/routing/OnboardingWindowRouting.h"
#include "core/routing/StatusBarControlling.h"
#include "onboarding/LoginViewStatus.h"
#include "platform/Clock.h"
#include "platform/session/AlertPresenting.h"

#include <QCryptographicHash>
#include <QTextStream>
#include <QWidget>

namespace kavri {

namespace {

// Present text is wrapped and quoted, so an empty string prints as Optional("") and can be told
// from a missing one, which prints as nil.
QString optionalText(const std::optional<QString>& text) {
    return text ? QStringLiteral("Optional(\"%1\")").arg(*text) : QStringLiteral("nil");
}

QString describe(const RemoteNotificationPayload& payload) {
    return QStringLiteral(
               "RemoteNotificationPayload(context: \"%1\", code: %2, message: %3, integration: %4)")
        .arg(payload.context)
        .arg(payload.code)
        .arg(optionalText(payload.message),
             payload.integration ? optionalText(toRaw(*payload.integration)) : QStringLiteral("nil"));
}

// Shared by the notice in observeSessionExpiry and the dismiss call after a sign-in. The notice is
// found again by this title, so both places must use the same text.
constexpr const char* sessionExpiredTitle = "Your session is expired";

void printLine(const QString& line) {
    QTextStream(stdout) << line << Qt::endl;
}

} // namespace

std::optional<RefreshUserProfileStatus>
RefreshUserProfileStatus::from(const RemoteNotificationPayload& payload) {
    // Printed before the context is compared, so payloads that are then turned down are printed as
    // well.
    printLine(QStringLiteral("RemoteNotificationPayload ") + describe(payload));
    // The result carries no data: the filter in observe() only asks whether there is a value.
    if (payload.context == QLatin1String(RemoteNotificationContext::refreshUserProfile))
        return RefreshUserProfileStatus{};
    return std::nullopt;
}

// startProfile_ is built from services_, not from the parameter, which has been moved from by
// then. This relies on services_ being declared before startProfile_ in the class, since members
// are initialised in declaration order. Without day outcomes an empty publisher takes their place,
// so StartProfileFetch gets a publisher either way.
ApplicationStateObserver::ApplicationStateObserver(Services services)
    : services_(std::move(services))
    , startProfile_(std::make_shared<StartProfileFetch>(
          services_.userService, services_.clock,
          services_.dayFetchOutcomes ? services_.dayFetchOutcomes->publisher() : empty<bool>(false))) {
    // Possible here because decideUpdate() does not use weak_from_this(), which is still empty
    // while the constructor runs.
    decideUpdate();
}

// Meant to be called once: each call adds its subscriptions to cancellables_ again. The stored
// session is checked last, so that whatever its load sets off finds the subscriptions in place.
void ApplicationStateObserver::observe() {
    const auto users = services_.userService;
    startProfile_->start();
    startProfile_->fetch();
    if (services_.focusSessions && users && services_.clock) {
        profileDuringFocus_ =
            std::make_shared<ProfileRefreshDuringFocus>(users, services_.focusSessions(), services_.clock);
        profileDuringFocus_->start();
    }
    // These callbacks use only the user service, so they hold that pointer and need no reference
    // to the observer.
    if (services_.remoteNotificationObserving && users) {
        services_.remoteNotificationObserving->payloadPipeline()
            .publisher()
            .filter([](const RemoteNotificationPayload& payload) {
                return RefreshUserProfileStatus::from(payload).has_value();
            })
            .sink([users](const RemoteNotificationPayload&) {
                sinkUntilDone<RequestResult<UserProfile>, Never>(
                    users->fetchProfile(QStringLiteral("ApplicationStateObserver-observe-2")), nullptr);
            })
            .store(cancellables_);
    }
    if (services_.timerScheduler) {
        // The subscription is stored in this object, so a shared_ptr captured by its callback
        // would keep the observer alive through its own member.
        std::weak_ptr<ApplicationStateObserver> weak = weak_from_this();
        services_.timerScheduler->dailyRefresh()
            .sink([weak](const std::monostate&) {
                if (auto self = weak.lock())
                    self->sendDailyPing();
            })
            .store(cancellables_);
    }
    observeLogin();
    observeSessionExpiry();
    observePreferenceWrites();
    // False marks the start's own check: the profile fetch has already been started above, so a
    // readable session leads to a reload only if the loggedIn preference did not record it.
    checkStoredSession(false);
}

// Kavri keeps working on what it holds in memory; the user hears once that changes will not last.
void ApplicationStateObserver::observePreferenceWrites() {
    std::weak_ptr<ApplicationStateObserver> weak = weak_from_this();
    preferenceWrites_ = Preferences::store().writeFailures().sink([weak](const Unit&) {
        auto self = weak.lock();
        if (!self || self->preferenceWriteReported_)
            return;
        // Nothing resets this flag, so the event and the alert come at most once in the observer's
        // lifetime, however many writes fail. It is set before the alerts are looked at, so the
        // event is not repeated when there is nothing to present with.
        self->preferenceWriteReported_ = true;
        logAnalyticsEvent(QStringLiteral("preferencesNotSavedDebugging"));
        if (!self->services_.alerts)
            return;
        Alert alert{QStringLiteral("Settings cannot be saved"),
                    QStringLiteral("Kavri cannot write to its configuration folder; it may be read-only or "
                                   "the disk may be full. Kavri keeps working, but the settings you change "
                                   "now are lost when it quits. Your sign-in is kept in the keyring."),
                    {localized(QStringLiteral("general_ok"))}};
        alert.modal = false;
        // Not from inside the write that failed: its caller goes on first.
        self->services_.clock->post([weak, alert] {
            // Locked a second time because the observer may be gone by the time the posted call
            // runs.
            if (auto self = weak.lock())
                self->services_.alerts->present(alert, [](int) {});
        });
    });
}

// Compares the stored build number with two others, the mandatory one first, since that one
// overrides the user's automaticallyUpdate choice. With build 120 and mandatory 125 the force
// window opens and nothing else is considered. With mandatory 120 and latest 130 the ordinary
// check runs, provided automatic updates are on. An equal number counts as up to date.
void ApplicationStateObserver::decideUpdate() {
    const qint64 mandatory = Preferences::get(PreferenceKeys::mandatoryAppBuild);
    if (Preferences::get(PreferenceKeys::buildVersion) < mandatory) {
        if (services_.forceUpdateRouter)
            services_.forceUpdateRouter->openForceUpdateWindow();
        // Leaves even when there is no router to open the window, so a mandatory update does not
        // fall through to the optional check.
        return;
    }
    if (!Preferences::get(PreferenceKeys::automaticallyUpdate))
        return;
    const qint64 latest = Preferences::get(PreferenceKeys::latestBuild);
    if (Preferences::get(PreferenceKeys::buildVersion) < latest && services_.updateHandler)
        services_.updateHandler->checkForUpdates();
}

void ApplicationStateObserver::sendDailyPing() {
    // Logged before the service is looked at, so the ping is recorded even when no version check
    // can follow.
    logAnalyticsEvent(QStringLiteral("dailyPing"));
    if (!services_.metaService)
        return;
    std::weak_ptr<ApplicationStateObserver> weak = weak_from_this();
    // A failed check decides with the build numbers stored before.
    sinkUntilDone<EmptyResponse, NetworkingError>(services_.metaService->versioning(), nullptr,
                                                  [weak](const Completion<NetworkingError>&) {
                                                      // Hangs on the completion, not on a value, so it
                                                      // runs after success and failure alike. The response
                                                      // is not read here: decideUpdate() takes its numbers
                                                      // from the preferences.
                                                      if (auto self = weak.lock())
                                                          self->decideUpdate();
                                                  });
}

void ApplicationStateObserver::observeLogin() {
    if (!services_.urlSchemeObserver)
        return;
    const auto payloads = services_.urlSchemeObserver->urlSchemePayload().publisher();
    std::weak_ptr<ApplicationStateObserver> weak = weak_from_this();
    payloads
        .compactMap([](const URLSchemePayload& payload) -> std::optional<QString> {
            // A login link without a token is dropped here, so signIn() does not have to deal with
            // an empty one.
            if (payload.action.kind != URLSchemeAction::Kind::loggedIn || payload.action.token.isEmpty())
                return std::nullopt;
            return payload.action.token;
        })
        .sink([weak](const QString& token) {
            if (auto self = weak.lock())
                self->signIn(token);
        })
        .store(cancellables_);

    const auto users = services_.userService;
    // The sign-in subscription above is already stored; only the integrations below need the user
    // service at this point.
    if (!users)
        return;
    const struct {
        URLSchemeAction::Kind kind;
        const char* caller;
        const char* event;
    } integrations[] = {
        {URLSchemeAction::Kind::slackIntegrationSuccessful, "ApplicationStateObserver-slackIntegrated",
         "slackIntegrated"},
        {URLSchemeAction::Kind::googleIntegrationSuccessful, "ApplicationStateObserver-googleIntegrated",
         "googleIntegrated"},
    };
    for (const auto& integration : integrations) {
        // The kind, caller and event are copied into the callbacks because the integrations array
        // is local and gone once this method returns.
        payloads
            .filter([kind = integration.kind](const URLSchemePayload& p) { return p.action.kind == kind; })
            .sink([users, caller = QString::fromLatin1(integration.caller),
                   event = QString::fromLatin1(integration.event)](const URLSchemePayload&) {
                // The event is logged for any answer, a failed profile fetch included: it records
                // the integration that the link reported, not the outcome of the fetch.
                sinkUntilDone<RequestResult<UserProfile>, Never>(
                    users->fetchProfile(caller),
                    [event](const RequestResult<UserProfile>&) { logAnalyticsEvent(event); });
            })
            .store(cancellables_);
    }
}

// Links are exchanged one at a time: a link that arrives during an exchange waits, and only the
// newest waiting one is kept, so a flood of links makes at most one request at a time. A link
// works once: the same link opened again while it is under way or waiting, or after it
// succeeded, is not exchanged again, since the back-end's refusal would read as a failed
// sign-in. A failure that arrives after another sign-in succeeded meanwhile is stale and leaves
// that session alone.
void ApplicationStateObserver::signIn(const QString& token) {
    if (!services_.userService)
        return;
    // Only a digest is kept beyond the exchange.
    const QByteArray key = QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256);
    if (tokensTaken_.contains(key))
        return;
    tokensTaken_.insert(key);
    if (!exchanging_) {
        exchange(token, key);
        return;
    }
    // Not taken any more: the dropped link may be opened again later.
    if (waitingLink_)
        tokensTaken_.remove(waitingLink_->second);
    // With A being exchanged and B waiting, a new link C takes B's place: tokensTaken_ then holds
    // the digests of A and C, and B counts as new if it is opened again.
    waitingLink_ = std::make_pair(token, key);
}

// Ends the current exchange and starts the waiting link, if there is one. That link goes straight
// to exchange(): its digest has been in tokensTaken_ since it arrived, so signIn() would drop it
// as a repeat.
void ApplicationStateObserver::finishExchange() {
    exchanging_ = false;
    if (!waitingLink_)
        return;
    // Copied out before the reset, which destroys the stored pair. The slot has to be free before
    // the next exchange starts, or the same link would be found waiting again at its end.
    const auto [token, key] = *waitingLink_;
    waitingLink_.reset();
    exchange(token, key);
}

// Chains the keyring check, the token exchange and the profile fetch, each started from the answer
// to the one before. exchanging_ stays set until finishExchange(), so links that arrive in between
// wait. The token and key are captured by value because the caller's references do not outlive
// this call.
void ApplicationStateObserver::exchange(const QString& token, const QByteArray& key) {
    exchanging_ = true;
    // Held weakly by the answers: the service keeps them while its requests run.
    const std::weak_ptr users = services_.userService;
    std::weak_ptr<ApplicationStateObserver> weak = weak_from_this();
    // A later failure counts only if the counter still has this value: read as 2 here, it must
    // still be 2 when the failure arrives, otherwise another sign-in has succeeded since.
    const quint64 succeededBefore = signInsSucceeded_;
    // Made a closure because it runs either at once or from the answer of the keyring check.
    auto exchangeToken = [weak, users, token, key, succeededBefore] {
        const auto service = users.lock();
        if (!service)
            return;
        sinkUntilDone<RequestResult<AuthenticationResponse>, Never>(
            service->authenticate(token),
            [weak, users, key, succeededBefore](const RequestResult<AuthenticationResponse>& exchange) {
                // An error without a clientError is taken as the back-end's refusal of the link
                // and passed on as linkRefused. With a clientError the trouble arose on this side,
                // and the alert describes that error instead.
                if (exchange.isFailure()) {
                    auto self = weak.lock();
                    if (!self)
                        return;
                    // Not taken: the same link may be tried again (a network failure, say).
                    self->tokensTaken_.remove(key);
                    // The stored session, if any, is kept: only a link that works replaces it.
                    if (self->signInsSucceeded_ == succeededBefore)
                        self->handleSignInFailure(exchange.error(), false,
                                                  !exchange.error().clientError.has_value());
                    self->finishExchange();
                    return;
                }
                const auto service = users.lock();
                if (!service)
                    return;
                // The key is not passed on to this answer: the link is spent by now, so its digest
                // stays in tokensTaken_ even if the profile does not come.
                sinkUntilDone<RequestResult<UserProfile>, Never>(
                    service->fetchProfile(QStringLiteral("ApplicationStateObserver-observeDeeplinks")),
                    [weak, succeededBefore](const RequestResult<UserProfile>& profile) {
                        auto self = weak.lock();
                        if (!self)
                            return;
                        if (profile.isSuccess())
                            ++self->signInsSucceeded_;
                        // A success is handled in any case. A failure would wipe the stored
                        // tokens, so it is handled only while no other sign-in has succeeded since
                        // this exchange began.
                        if (profile.isSuccess() || self->signInsSucceeded_ == succeededBefore)
                            self->handleSignInProfileResult(profile);
                        self->finishExchange();
                    });
            });
    };
    // With no token storage there is nothing to check first.
    if (!services_.tokenStorage) {
        exchangeToken();
        return;
    }
    // The exchange spends the link: first make sure the new session can be kept.
    sinkUntilDone<Unit, TokenStoreError>(
        services_.tokenStorage->checkWritable(), nullptr,
        [weak, key, exchangeToken](const Completion<TokenStoreError>& completion) {
            auto self = weak.lock();
            if (!self)
                return;
            if (completion.isFinished()) {
                exchangeToken();
                return;
            }
            // Forgotten so that the user can open the same link again once the keyring works;
            // signIn() would otherwise ignore it as a repeat.
            self->tokensTaken_.remove(key);
            self->handleUnusableTokenStore(completion.error());
            self->finishExchange();
        });
}

// Last step of a sign-in link, reached once the exchange has succeeded. On success the
// onboardingCompleted preference decides the ending: if unfinished, onboarding moves to its first
// walkthrough page and the method stops there; if finished, the onboarding window closes and the
// status bar menu opens.
void ApplicationStateObserver::handleSignInProfileResult(const RequestResult<UserProfile>& result) {
    if (result.isFailure()) {
        // The session is ended because the exchange may already have stored tokens for a user
        // whose profile is unknown. The link itself did work, so it is not reported as refused.
        handleSignInFailure(result.error(), true, false);
        return;
    }
    // A notice that the session expired is settled by this sign-in.
    if (services_.alerts)
        services_.alerts->dismiss(QLatin1String(sessionExpiredTitle));
    if (services_.loginRouter)
        services_.loginRouter->closeLoginWindow();
    // The profile has just been fetched, so only the other loads run.
    loadSignedInData(false);
    if (services_.metaService && services_.pushToken && services_.pushToken->current()) {
        sinkUntilDone<EmptyResponse, NetworkingError>(
            services_.metaService->registerPushToken(*services_.pushToken->current()), nullptr);
    }
    // The application comes forward: here, the onboarding window the sign-in continues in.
    if (services_.onboardingRouter)
        if (QWidget* window = services_.onboardingRouter->window()) {
            window->raise();
            window->activateWindow();
        }
    if (!Preferences::get(PreferenceKeys::onboardingCompleted)) {
        // Onboarding goes on with its walkthrough; its window stays open.
        Preferences::set(PreferenceKeys::onboardingCurrentStep,
                         qint64(OnboardingStepCode::firstWalkthroughPage));
        return;
    }
    if (services_.onboardingRouter)
        services_.onboardingRouter->closeOnboardingWindow();
    if (services_.statusBar)
        services_.statusBar->showMenu();
}

// `endSession`: the exchange worked but the profile did not come: the new session is dropped
// and the user asked to log in again. Otherwise a signed-in user stays signed in.
// `linkRefused`: the back-end answered that the link cannot be exchanged (used or unknown).
void ApplicationStateObserver::handleSignInFailure(const NetworkingError& error, bool endSession,
                                                   bool linkRefused) {
    if (endSession && services_.tokenStorage)
        services_.tokenStorage->wipeTokens();
    // The login window opens when the session was dropped or none was stored. A user whose earlier
    // session still stands sees only the alert.
    if ((endSession || !hasStoredSession()) && services_.loginRouter)
        services_.loginRouter->openLoginWindow();
    std::weak_ptr<ApplicationStateObserver> weak = weak_from_this();
    // The error is copied into the callback because the reference belongs to the caller and may be
    // gone when the alert is shown.
    services_.clock->post([weak, error, linkRefused] {
        if (auto self = weak.lock())
            self->showLoginFailedAlert(error, linkRefused);
    });
    logAnalyticsEvent(QStringLiteral("getAccessTokenFailed"),
                      {{QStringLiteral("value"), errorDescription(error)}});
}

namespace {

// What to do about a keyring that cannot be used, ending with `then`.
Alert keyringAlert(const KeychainStatus& status, const QString& then, const QStringList& buttons) {
    // Only a locked keyring gets the advice to unlock; any other problem gets the advice to
    // install or start one. The text in then finishes the sentence, so it begins in lower case and
    // brings its own full stop.
    if (status.problem == KeychainStatus::Problem::locked)
        return {QStringLiteral("Your keyring is locked"),
                QStringLiteral("Kavri keeps your sign-in in the desktop's keyring, and it stayed locked. "
                               "Unlock it (in your keyring or password manager, or by accepting its "
                               "prompt), then %1")
                    .arg(then),
                buttons};
    return {QStringLiteral("A keyring is needed to sign in"),
            QStringLiteral("Kavri keeps your sign-in in the desktop's keyring (the Secret Service), and "
                           "none could be used. Install and start one, for example gnome-keyring "
                           "(\"gnome-keyring-daemon --start --components=secrets\") or KeePassXC with "
                           "its Secret Service integration switched on, then %1")
                .arg(then),
            buttons};
}

} // namespace

// The link was not exchanged: it still works once the keyring does.
void ApplicationStateObserver::handleUnusableTokenStore(const KeychainStatus& status) {
    presentSignInAlert(
        keyringAlert(status, QStringLiteral("open the sign-in link again. The link has not been used."),
                     {localized(QStringLiteral("general_ok"))}));
}

// The keyring is the truth about the session: "loggedIn" may have been lost with a configuration
// folder that could not be written, and a pair found there signs the user in again.
void ApplicationStateObserver::checkStoredSession(bool retry) {
    const auto tokens = services_.tokenStorage;
    if (!tokens)
        return;
    // Read before the load starts, so the answer is judged by what was recorded at the time of the
    // call.
    const bool recorded = Preferences::get(PreferenceKeys::loggedIn);
    std::weak_ptr<ApplicationStateObserver> weak = weak_from_this();
    sinkUntilDone<Unit, TokenStoreError>(
        tokens->load(), nullptr, [weak, retry, recorded](const Completion<TokenStoreError>& completion) {
            auto self = weak.lock();
            if (!self)
                return;
            if (completion.isFinished()) {
                // If no login was recorded but tokens turn up, the flag is restored and the loads
                // run again. If a login was recorded, a first check ends here without reloading,
                // while a retry reloads, because the earlier loads had no readable session.
                const bool found = !recorded && self->hasStoredSession();
                if (found)
                    Preferences::set(PreferenceKeys::loggedIn, true);
                // The start's loads ran without the session: run them again with it.
                if (retry || found)
                    self->loadSignedInData(true);
                return;
            }
            // Nobody was recorded as signed in, so an unusable keyring is not mentioned until a
            // sign-in link needs it.
            if (!recorded)
                return;
            self->presentSignInAlert(
                keyringAlert(completion.error(), QStringLiteral("choose Try Again."),
                             {QStringLiteral("Try Again"), localized(QStringLiteral("general_ok"))}),
                [weak](int chosen) {
                    // The number is the button's index: 0 is Try Again, 1 is the OK button, which
                    // leaves things as they are. The retry passes true so that a session readable
                    // by then also brings the data in.
                    if (auto self = weak.lock(); self && chosen == 0)
                        self->checkStoredSession(true);
                });
        });
}

void ApplicationStateObserver::loadSignedInData(bool withProfile) {
    if (withProfile)
        startProfile_->fetch();
    if (services_.eventsAggregator)
        services_.eventsAggregator->refreshEvents(false, false);
    // Called one after another in the order they were given. Each entry must hold a function, as
    // calling an empty std::function throws.
    for (const auto& load : services_.signedInLoads)
        load();
}

void ApplicationStateObserver::showLoginFailedAlert(const NetworkingError& error, bool linkRefused) {
    // The link was exchanged, and the keyring then refused the new session.
    if (error.clientError && error.clientError->kind == ClientError::Kind::tokenStoreUnavailable) {
        presentSignInAlert({QStringLiteral("The sign-in could not be saved"),
                            error.message + QStringLiteral(" Make sure the desktop's keyring runs and is "
                                                           "unlocked, then ask for a new sign-in link in "
                                                           "the sign-in window: this one has been used."),
                            {localized(QStringLiteral("general_ok"))}});
        return;
    }
    presentSignInAlert({QStringLiteral("Login Failed"),
                        linkRefused
                            ? QStringLiteral("This sign-in link has already been used or is no longer "
                                             "valid. Ask for a new link in the sign-in window.")
                            : errorDescription(error),
                        {localized(QStringLiteral("general_ok"))}});
}

// Common way out for the sign-in alerts. When an alert is dropped its chosen callback is not
// called either, so nothing that must happen may depend on it.
void ApplicationStateObserver::presentSignInAlert(Alert alert, std::function<void(int chosen)> chosen) {
    if (!services_.alerts || signInAlertUp_)
        return;
    // Set before present(), so that an answer given from inside that call still leaves the flag
    // cleared.
    signInAlertUp_ = true;
    std::weak_ptr<ApplicationStateObserver> weak = weak_from_this();
    services_.alerts->present(alert, [weak, chosen = std::move(chosen)](int index) {
        // Cleared before chosen runs, because the callback may lead to the next alert, as Try
        // Again does when the keyring is still locked. The callback runs even if the observer is
        // gone, so it has to check its own pointers.
        if (auto self = weak.lock())
            self->signInAlertUp_ = false;
        if (chosen)
            chosen(index);
    });
}

// Either token is enough: a refresh token alone can still obtain a new access token.
// checkStoredSession() asks only after load() has finished.
bool ApplicationStateObserver::hasStoredSession() const {
    const auto& tokens = services_.tokenStorage;
    return tokens && (tokens->accessToken() || tokens->refreshToken());
}

void ApplicationStateObserver::observeSessionExpiry() {
    const auto clock = services_.clock;
    // The callbacks below capture the collaborators they need instead of the observer, so they
    // have no weak pointer to lock.
    if (services_.tokenRefresher) {
        services_.tokenRefresher->tokenRefreshFailurePublisher()
            .sink([clock, tokens = services_.tokenStorage, login = services_.loginRouter,
                   alerts = services_.alerts](const Unit&) {
                clock->post([tokens, login, alerts] {
                    // Without tokens there is no session to end. This also keeps one expiry to one
                    // notice: after the wipe, a further refresh failure finds nothing and stops
                    // here.
                    if (!tokens || (!tokens->accessToken() && !tokens->refreshToken()))
                        return;
                    tokens->wipeTokens();
                    if (!alerts)
                        return;
                    // Not modal: the reminders and the menu stay usable, and a sign-in closes it.
                    Alert expired{QLatin1String(sessionExpiredTitle),
                                  QStringLiteral("Please login again"),
                                  {QStringLiteral("Login")}};
                    expired.modal = false;
                    // Presented directly and not through presentSignInAlert(), so it does not set
                    // signInAlertUp_ and a sign-in alert can still appear while it is up. Login is
                    // button 0; any other result leaves the login window closed.
                    alerts->present(expired, [login](int chosen) {
                        if (chosen == 0 && login)
                            login->openLoginWindow();
                    });
                });
            })
            .store(cancellables_);
    }
    // Covers each announced wipe, whether it follows an expired session or a sign-in whose profile
    // did not come.
    if (services_.tokenStorage) {
        services_.tokenStorage->tokensWipedPublisher()
            .sink([clock](const Unit&) {
                clock->post([] {
                    // If this stayed true, the next start would take the user for signed in, and
                    // checkStoredSession() would warn about a locked keyring although no session
                    // is kept.
                    Preferences::set(PreferenceKeys::loggedIn, false);
                    Preferences::remove(PreferenceKeys::userProfile);
                    setAnalyticsUserProperty(QStringLiteral("emailAddress"), std::nullopt);
                });
            })
            .store(cancellables_);
    }
}

} // namespace kavri
