/*
 * Registers the focus view models and gives the menu the functions that build its focus panel and
 * focus cards. registerFocusPanels adds the models and then fills the slots; views are built only
 * when a slot or factory is called, and resolve their models at that moment. The stored functions
 * hold the container by raw pointer, so it must outlive them.
 */
#include "menu/focus/FocusPanelRegistrations.h"

#include "menu/focus/FocusActionView.h"
#include "menu/focus/FocusActionWrapperView.h"
#include "menu/focus/FocusCelebrationViews.h"
#include "menu/focus/MenuFocusView.h"
#include "menu/focus/MenuFocusViewModel.h"
#include "menu/goals/FocusSuggestionCards.h"
#include "menu/shell/MenuNeighbourViewSlots.h"
#include "menu/shell/MenuRouting.h"
#include "menu/tour/FocusTourRegistrations.h"
#include "menu/tour/FocusTourTooltipViewModel.h"
#include "platform/Container.h"

#include <QPointer>

namespace kavri {

namespace {

// The settings window on a page, through the menu's router once the menu exists.
SettingsPageOpener settingsOpener(Container* c) {
    return [c](SettingsElement page) {
        // Checked on each call, so an opener made before the menu is registered works later; until
        // then a call does nothing.
        if (!c->isRegistered<MenuRouting>())
            return;
        const auto router = c->resolve<MenuRouting>();
        router->openSettingsWindow();
        router->settingsPipeline().send(page);
    };
}

// The slots must be registered before this runs; otherwise it returns and neither slot is filled.
void setMenuSlots(Container& container) {
    if (!container.isRegistered<MenuNeighbourViewSlots>())
        return;
    Container* c = &container;
    const auto viewSlots = menuNeighbourViewSlots(container);
    viewSlots->focusPanel = [c]() -> QWidget* {
        const auto tour = resolveFocusTour(*c);
        // Stays empty when there is no tour, so the panel then gets no start callback to run.
        std::function<void()> startedFromButton;
        if (tour)
            startedFromButton = [tour] {
                tour->setCurrentStep(FocusTourTooltipViewModel::FocusToorStep::thirdStep);
            };
        auto* view =
            new MenuFocusView({c->resolve<MenuFocusViewModel>(), settingsOpener(c), startedFromButton});
        if (tour) {
            // The tour's third step starts a session from the panel's settings.
            QPointer<MenuFocusView> weak(view);
            // The order of the two operators matters. From false, false, true this passes on only
            // true; dropping the first value before removing duplicates would also pass on the
            // second false.
            auto* watch =
                new AnyCancellable(tour->showThirdStep().publisher().removeDuplicates().dropFirst().sink(
                    [weak](const bool& shown) {
                        if (weak)
                            weak->tourThirdStepShown(shown);
                    }));
            // Nothing else owns the subscription, so it is deleted with the view; without this,
            // one would be left behind for each panel built.
            QObject::connect(view, &QObject::destroyed, [watch] { delete watch; });
        }
        return view;
    };
    viewSlots->focusCard = [c](const FocusActionViewType& viewType) -> QWidget* {
        // Read when the card is built: the integration settings may register after the menu.
        auto* wrapper = makeFocusActionWrapperView(*c, resolveIfRegistered<IntegrationStatusReading>(*c),
                                                   settingsOpener(c));
        wrapper->setViewType(viewType);
        return wrapper;
    };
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
    // Not shared like the panel's model: each card resolves its own, so a start error kept in one
    // does not show in the next.
    container
        .add<FocusJustEndedViewModel>([](Container& c) {
            return std::make_shared<FocusJustEndedViewModel>(c.resolve<FocusSessionRegistering>());
        })
        .lifetime(Lifetime::perResolution);
    setMenuSlots(container);
}

// Relies on the shared lifetime of MenuFocusViewModel: the panel resolves the same model, so a
// state set here reaches it.
void showFocusPanel(Container& container, const QString& goal) {
    container.resolve<MenuFocusViewModel>()->setFocusViewState(FocusMenuViewState::show(goal));
}

FocusActionWrapperView* makeFocusActionWrapperView(Container& container,
                                                   std::shared_ptr<IntegrationStatusReading> integrations,
                                                   SettingsPageOpener openSettings, QWidget* parent) {
    Container* c = &container;
    FocusActionWrapperView::Factories factories;
    // integrations and openSettings are fixed when the wrapper is made, while the models are
    // resolved again for each card.
    factories.focusEvent = [c, integrations, openSettings](const QColor& color) -> QWidget* {
        return new FocusActionView({c->resolve<FocusActionViewModel>(), c->resolve<FocusSessionRegistering>(),
                                    integrations, openSettings},
                                   color);
    };
    factories.justEnded = [c]() -> QWidget* {
        return new FocusJustEndedView(c->resolve<FocusJustEndedViewModel>());
    };
    // Registration is checked at each build, so a suggestion model added later is picked up; a
    // null return means there is no card to show.
    factories.suggestForEvent = [c](const AnyEventPtr& event) -> QWidget* {
        if (!c->isRegistered<FocusSuggestionViewModel>())
            return nullptr;
        return new FocusSuggestionView(c->resolve<FocusSuggestionViewModel>(), event);
    };
    factories.suggestDaily = [c]() -> QWidget* {
        if (!c->isRegistered<FocusDailySuggestionViewModel>())
            return nullptr;
        return new FocusDailySuggestionView(c->resolve<FocusDailySuggestionViewModel>());
    };
    return new FocusActionWrapperView(std::move(factories), parent);
}

} // namespace kavri
