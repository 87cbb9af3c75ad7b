/*
 * Wires sign-in, onboarding, the focus pop-up, forced updates and the application state observer
 * into the container. Routers receive factories for their views instead of the views, so what a
 * window needs is looked up when its view is built. The observer comes last and gathers the rest:
 * it takes the login, onboarding and forced-update routers, the update handler and the push token
 * registered here, along with services registered elsewhere. Many of the lambdas keep a reference
 * or pointer to the container, which must outlive the objects that hold them.
 */
#include "app/SignInRegistrations.h"

#include "account/FocusSessionRegistering.h"
#include "account/MetaServicing.h"
#include "account/UserServiceHTTPHandling.h"
#include "api/TokenRefreshing.h"
#include "api/TokenStoring.h"
#include "app/AppUpdateHandler.h"
#include "app/ApplicationStateObserver.h"
#include "app/FocusPopupRouter.h"
#include "app/ForceUpdateRouter.h"
#include "app/ForceUpdateView.h"
#include "app/JackpotPopupView.h"
#include "app/LoginRouter.h"
#include "app/OnboardingRouter.h"
#include "app/PushRegistrationToken.h"
#include "app/QuitSequence.h"
#include "calendar/EventsAggregating.h"
#include "calendar/events/DayFetchOutcomes.h"
#include "core/MailComposing.h"
#include "core/NonFatalError.h"
#include "core/RemoteNotificationObserving.h"
#include "core/TimerScheduling.h"
#include "core/UrlOpening.h"
#include "core/UrlSchemeObserver.h"
#include "core/routing/StatusBarControlling.h"
#include "focus/GoalsRepository.h"
#include "onboarding/LoginView.h"
#include "onboarding/LoginViewModel.h"
#include "onboarding/OnboardingDemoMeetingView.h"
#include "onboarding/OnboardingStepContainerView.h"
#include "platform/Clock.h"
#include "platform/Container.h"
#include "platform/session/AlertPresenting.h"
#include "platform/session/X11InputMonitor.h"

#include <QApplication>

namespace kavri {

namespace {

// The sign-in screen needs the account's user service; a build without it shows none.
QWidget* makeLoginView(Container& c) {
    // Checked first because the login model's factory resolves the user service outright. The
    // caller gets an empty widget, not null, so it has something to show either way.
    if (!c.isRegistered<UserServicing>())
        return new QWidget;
    return new LoginView(c.resolve<LoginViewModel>(), c.resolve<UrlOpening>());
}

} // namespace

void registerSignInAndSession(Container& container) {
    // A new model per resolution, so each login view starts with fresh state instead of what an
    // earlier attempt left behind.
    container
        .add<LoginViewModel>([](Container& c) {
            return std::make_shared<LoginViewModel>(c.resolve<UserServicing>(), c.resolve<MailComposing>(),
                                                    c.resolve<Clock>());
        })
        .lifetime(Lifetime::perResolution);
    container
        .add<LoginRouter>(
            [](Container& c) { return std::make_shared<LoginRouter>([&c] { return makeLoginView(c); }); })
        .as<LoginRouting>()
        .lifetime(Lifetime::perResolution);
    container
        .add<OnboardingRouter>([](Container& c) {
            // Two factories, one for the steps' window and one for the demo meeting's. The router
            // passes itself to the second, so the lambda needs no capture of the router that holds
            // it.
            return std::make_shared<OnboardingRouter>(
                [&c] { return new OnboardingStepContainerView(c); },
                [&c](OnboardingWindowRouting& router) {
                    // The view gets two lookups instead of two windows: each asks the router when
                    // called and so sees the window of that moment, even one made after the view.
                    // The router must outlive the view, as both hold it by reference.
                    return makeOnboardingDemoMeetingView(
                        c, [&router] { return router.window(); },
                        [&router] { return router.demoMeetingWindow(); });
                },
                c.resolve<Clock>());
        })
        .as<OnboardingWindowRouting>()
        .lifetime(Lifetime::shared);
    container
        .add<FocusPopupRouter>([](Container& c) {
            Container* owner = &c;
            return std::make_shared<FocusPopupRouter>(
                [owner]() -> QWidget* {
                    // Asked each time the pop-up's view is built, not when the router is made, so
                    // a model registered in between is still found. Without one the pop-up gets an
                    // empty widget.
                    if (!owner->isRegistered<FocusJustEndedViewModel>())
                        return new QWidget;
                    return new JackpotPopupView(owner->resolve<FocusJustEndedViewModel>());
                },
                c.resolve<Clock>());
        })
        .as<FocusPopupRouting>()
        .lifetime(Lifetime::perResolution);
    container
        .add<AppUpdateHandler>([](Container& c) {
            return std::make_shared<AppUpdateHandler>(c.resolve<UrlOpening>(),
                                                      c.resolve<NonFatalErrorLogging>());
        })
        .as<AppUpdateHandling>()
        .lifetime(Lifetime::process);
    container
        .add<ForceUpdateRouter>([](Container& c) {
            return std::make_shared<ForceUpdateRouter>([&c] {
                // Looked up for each view and held by its quit action, so the focus owner lives
                // until the click. An empty one makes runQuitSequence quit without waiting.
                auto focus = resolveIfRegistered<FocusSessionRegistering>(c);
                return new ForceUpdateView(c.resolve<AppUpdateHandling>(), c.resolve<MailComposing>(),
                                           [focus] {
                                               runQuitSequence(QStringLiteral("forceUpdateWindow"), focus,
                                                               [] { QCoreApplication::quit(); });
                                           });
            });
        })
        .as<ForceUpdateWindowRouting>()
        .lifetime(Lifetime::process);
    // One token object for the process: whoever sets the token and the observer that reads it must
    // share the same instance.
    container.add<PushRegistrationToken>([](Container&) { return std::make_shared<PushRegistrationToken>(); })
        .lifetime(Lifetime::process);
    container
        .add<X11InputMonitor>(
            [](Container& c) { return std::make_shared<X11InputMonitor>(c.resolve<Clock>()); })
        .as<GlobalInputMonitoring>()
        .lifetime(Lifetime::process);
    container
        .add<ApplicationStateObserver>([](Container& c) {
            // Services taken with resolve are required: all but the clock are registered in this
            // function. Those taken with resolveIfRegistered may be empty, and the observer has to
            // cope with each of them missing.
            ApplicationStateObserver::Services s;
            s.remoteNotificationObserving = resolveIfRegistered<RemoteNotificationObserving>(c);
            s.eventsAggregator = resolveIfRegistered<EventsAggregating>(c);
            s.urlSchemeObserver = resolveIfRegistered<URLSchemeObserving>(c);
            s.userService = resolveIfRegistered<UserServicing>(c);
            s.metaService = resolveIfRegistered<MetaServicing>(c);
            // Login routers are made per resolution, so this one is the observer's own; resolving
            // LoginRouting elsewhere gives a different router that knows nothing of this one's
            // window.
            s.loginRouter = c.resolve<LoginRouting>();
            s.tokenRefresher = resolveIfRegistered<TokenRefreshing>(c);
            s.tokenStorage = resolveIfRegistered<TokenStoring>(c);
            s.timerScheduler = resolveIfRegistered<TimerScheduling>(c);
            s.onboardingRouter = c.resolve<OnboardingWindowRouting>();
            s.forceUpdateRouter = c.resolve<ForceUpdateWindowRouting>();
            s.statusBar = resolveIfRegistered<StatusBarControlling>(c);
            s.updateHandler = c.resolve<AppUpdateHandling>();
            s.alerts = resolveIfRegistered<AlertPresenting>(c);
            s.pushToken = c.resolve<PushRegistrationToken>();
            s.clock = c.resolve<Clock>();
            s.dayFetchOutcomes = resolveIfRegistered<DayFetchOutcomes>(c);
            Container* owner = &c;
            // A lookup at each call instead of a held pointer, so building the observer does not
            // create the focus owner, and one registered later is still found.
            s.focusSessions = [owner] { return resolveIfRegistered<FocusSessionRegistering>(*owner); };
            // Resolved when a sign-in happens: created before, the repository would fetch
            // while signed out.
            s.signedInLoads.push_back([owner] {
                // Without a goals repository a sign-in simply skips this load.
                if (auto goals = resolveIfRegistered<GoalsRepository>(*owner))
                    goals->fetchGoals();
            });
            return std::make_shared<ApplicationStateObserver>(std::move(s));
        })
        .as<ApplicationStateObserving>()
        .lifetime(Lifetime::process);
}

} // namespace kavri
