/*
 * Tells the container how to build the settings window's router, the sign-out service, the sender
 * of settings updates and the taskbar policy. The router's factory leads to makeSettingsView,
 * which joins the side menu's quit action, the view model fed by the router's pipeline and a page
 * maker that asks the container for each page. The lambdas kept by the router and the view refer
 * to the container, so it must outlive both.
 */
#include "app/SettingsRouterRegistrations.h"

#include "account/FocusSessionRegistering.h"
#include "account/UserServiceHTTPHandling.h"
#include "api/HTTPServicing.h"
#include "api/TokenStoring.h"
#include "app/QuitSequence.h"
#include "app/SettingsRouter.h"
#include "core/routing/ActivationPolicySetting.h"
#include "platform/Container.h"
#include "platform/session/AlertPresenting.h"
#include "platform/taskbar/X11TaskbarVisibility.h"
#include "settings/SettingsPages.h"
#include "settings/SettingsSideMenuView.h"
#include "settings/SettingsUpdateSender.h"
#include "settings/SettingsView.h"
#include "settings/SettingsViewModel.h"
#include "settings/SignOutService.h"

#include <QCoreApplication>

namespace kavri {

namespace {

// The taskbar stands in for the Dock: an accessory application is left out of it.
class TaskbarActivationPolicy final : public ActivationPolicySetting {
public:
    // Regular shows the application in the taskbar; every other policy leaves it out.
    void setActivationPolicy(ActivationPolicy policy) override {
        taskbar_.setShownInTaskbar(policy == ActivationPolicy::regular);
    }

private:
    X11TaskbarVisibility taskbar_;
};

QWidget* makeSettingsView(Container& c, const SettingsWindowRouting& router) {
    // Looked up once per view; the quit action holds the result, which may be empty, and
    // runQuitSequence then terminates at once.
    auto focus = resolveIfRegistered<FocusSessionRegistering>(c);
    SettingsSideMenuViewModel sideMenu([focus] {
        runQuitSequence(QStringLiteral("settingssidemenu"), focus, [] { QCoreApplication::quit(); });
    });
    return new SettingsView(std::make_unique<SettingsViewModel>(router.settingsPipeline().publisher()),
                            std::move(sideMenu),
                            [&c](SettingsElement element) { return makeSettingsPage(c, element); });
}

} // namespace

void registerSettingsWindow(Container& container) {
    container
        .add<SettingsRouter>([](Container& c) {
            // Made without a factory first, because the factory needs the finished router to reach
            // its pipeline.
            auto router = std::make_shared<SettingsRouter>(nullptr);
            // A raw pointer, since a shared one stored in the router's own factory would keep the
            // router alive for good. It stays valid as long as only the router calls the factory.
            router->setRootViewFactory([&c, raw = router.get()] { return makeSettingsView(c, *raw); });
            return router;
        })
        .as<SettingsWindowRouting>()
        .lifetime(Lifetime::shared);
    container
        .add<SignOutService>([](Container& c) {
            SignOutService::Dependencies d;
            d.userService = c.resolve<UserServiceHTTPHandling>();
            d.tokenStorage = c.resolve<TokenStoring>();
            d.settingsRouter = c.resolve<SettingsWindowRouting>();
            // The focus owner and the alerts are optional and may be empty, unlike the three
            // services above, which are resolved outright.
            d.focusRepository = resolveIfRegistered<FocusSessionRegistering>(c);
            d.alerts = resolveIfRegistered<AlertPresenting>(c);
            return std::make_shared<SignOutService>(std::move(d));
        })
        .as<SigningOut>()
        .lifetime(Lifetime::process);
    container
        .add<SettingsUpdateSender>([](Container& c) {
            return std::make_shared<SettingsUpdateSender>(c.resolve<HTTPServicing>(),
                                                          c.resolve<UserProfileManagement>());
        })
        .as<SettingsUpdateSending>()
        .lifetime(Lifetime::process);
    container
        .add<TaskbarActivationPolicy>([](Container&) { return std::make_shared<TaskbarActivationPolicy>(); })
        .as<ActivationPolicySetting>()
        .lifetime(Lifetime::process);
}

} // namespace kavri
