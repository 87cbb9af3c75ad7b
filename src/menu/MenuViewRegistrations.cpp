#include "menu/MenuViewRegistrations.h"

#include "menu/shell/PlaceholderMenuViews.h"

namespace kavri {

void registerMenuViews(Container& container) {
    container.add<PlaceholderMenuViews>([](Container&) { return std::make_shared<PlaceholderMenuViews>(); })
        .as<MenuNeighbourViews>()
        .lifetime(Lifetime::process);
}

} // namespace kavri
