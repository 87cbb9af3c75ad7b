#include "menu/focus/FocusPanelRegistrations.h"

#include "menu/focus/FocusActionView.h"
#include "menu/focus/FocusActionWrapperView.h"
#include "menu/focus/FocusCelebrationViews.h"
#include "menu/focus/MenuFocusViewModel.h"
#include "platform/Container.h"

namespace kavri {

namespace {

template <class T> std::shared_ptr<T> resolveIfRegistered(Container& c) {
    return c.isRegistered<T>() ? c.resolve<T>() : nullptr;
}

} // namespace

void registerFocusPanels(Container& container) {
    container
        .add<MenuFocusViewModel>([](Container& c) {
            return std::make_shared<MenuFocusViewModel>(MenuFocusViewModel::Dependencies{
                c.resolve<FocusDurationObserving>(), c.resolve<FocusSessionRegistering>(),
                resolveIfRegistered<EventsAggregating>(c), resolveIfRegistered<EventInfoExtracting>(c),
                c.resolve<Clock>()});
        })
        .lifetime(Lifetime::shared);
    container
        .add<FocusJustEndedViewModel>([](Container& c) {
            return std::make_shared<FocusJustEndedViewModel>(c.resolve<FocusSessionRegistering>());
        })
        .lifetime(Lifetime::perResolution);
}

FocusActionWrapperView* makeFocusActionWrapperView(Container& container,
                                                   std::shared_ptr<IntegrationStatusReading> integrations,
                                                   SettingsPageOpener openSettings, QWidget* parent) {
    Container* c = &container;
    FocusActionWrapperView::Factories factories;
    factories.focusEvent = [c, integrations, openSettings](const QColor& color) -> QWidget* {
        return new FocusActionView({c->resolve<FocusActionViewModel>(), c->resolve<FocusSessionRegistering>(),
                                    integrations, openSettings},
                                   color);
    };
    factories.justEnded = [c]() -> QWidget* {
        return new FocusJustEndedView(c->resolve<FocusJustEndedViewModel>());
    };
    return new FocusActionWrapperView(std::move(factories), parent);
}

} // namespace kavri
