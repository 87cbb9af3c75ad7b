/*
 * Registers one object for the views that neighbours supply, under its own type and as
 * MenuNeighbourViews, for the process's lifetime.
 */
#include "menu/MenuViewRegistrations.h"

#include "menu/shell/MenuNeighbourViewSlots.h"

namespace kavri {

void registerMenuViews(Container& container) {
    container
        .add<MenuNeighbourViewSlots>([](Container&) { return std::make_shared<MenuNeighbourViewSlots>(); })
        .as<MenuNeighbourViews>()
        .lifetime(Lifetime::process);
}

} // namespace kavri
