/*
 * Builds one container from the core, URL scheme, session, menu and onboarding registrations plus
 * a fake user service, then resolves the login, onboarding and force-update routers from it. Each
 * router is told to open its window, and the expected view is looked up among that window's
 * children. The preference store is global state, so it is replaced before the container is built
 * and again at the end.
 */
#include "app/SignInRegistrations.h"
#include "app/ApplicationStateObserving.h"
#include "app/FocusPopupRouting.h"
#include "app/ForceUpdateRouter.h"
#include "app/ForceUpdateView.h"
#include "app/LoginRouter.h"
#include "app/OnboardingRouter.h"
#include "core/CoreRegistrations.h"
#include "core/PreferenceKeys.h"
#include "core/UrlSchemeRegistrations.h"
#include "core/routing/AppUpdateHandling.h"
#include "menu/MenuViewRegistrations.h"
#include "onboarding/LoginView.h"
#include "onboarding/OnboardingRegistrations.h"
#include "onboarding/WelcomeView.h"
#include "support/FakeUserService.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace kavri;

TEST(SignInRegistrationsTest, TheRoutersBuildTheirWindowsFromTheContainer) {
    Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
    Container container([](Container& c) {
        registerCoreServices(c);
        registerUrlScheme(c);
        registerSignInAndSession(c);
        registerMenuViews(c);
        registerOnboarding(c, nullptr);
        c.add<test::FakeUserService>([](Container&) { return std::make_shared<test::FakeUserService>(); })
            .as<UserServicing>()
            .lifetime(Lifetime::process);
    });
    EXPECT_NE(container.resolve<ApplicationStateObserving>(), nullptr);
    EXPECT_NE(container.resolve<AppUpdateHandling>(), nullptr);
    EXPECT_NE(container.resolve<FocusPopupRouting>(), nullptr);

    auto login = container.resolve<LoginRouter>();
    login->openLoginWindow();
    // A fatal check, because the next line dereferences the window.
    ASSERT_NE(login->window(), nullptr);
    EXPECT_NE(login->window()->findChild<LoginView*>(), nullptr);
    // The first router is still held here, so a new one cannot reuse its address.
    EXPECT_NE(container.resolve<LoginRouter>(), login) << "a new router for each resolution";

    auto onboarding = container.resolve<OnboardingRouter>();
    onboarding->showOnboardingIfNeeded();
    ASSERT_NE(onboarding->window(), nullptr);
    // A fresh profile starts on the welcome screen.
    EXPECT_NE(onboarding->window()->findChild<WelcomeView*>(), nullptr);
    EXPECT_EQ(container.resolve<OnboardingWindowRouting>().get(), onboarding.get()) << "shared while held";

    auto forceUpdate = container.resolve<ForceUpdateRouter>();
    forceUpdate->openForceUpdateWindow();
    ASSERT_NE(forceUpdate->window(), nullptr);
    EXPECT_NE(forceUpdate->window()->findChild<ForceUpdateView*>(), nullptr);

    // deleteLater() only queues an event, and no event loop runs in this test, so queued deletions
    // are delivered by hand; a null receiver covers all objects.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
}
