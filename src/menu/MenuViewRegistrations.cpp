#include "menu/MenuViewRegistrations.h"

#include "menu/focus/MenuFocusViewModel.h"
#include "menu/shell/PlaceholderMenuViews.h"

namespace kavri {

void registerMenuViews(Container& container) {
    container.add<MenuFocusViewModel>([](Container&) { return std::make_shared<MenuFocusViewModel>(); })
        .lifetime(Lifetime::process);
    container.add<PlaceholderMenuViews>([](Container&) { return std::make_shared<PlaceholderMenuViews>(); })
        .as<MenuNeighbourViews>()
        .lifetime(Lifetime::process);
}

} // namespace kavri
