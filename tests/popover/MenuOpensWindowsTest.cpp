#include "PopoverWorld.h"

#include "core/routing/SettingsWindowRouting.h"
#include "menu/shell/MenuRouting.h"

namespace {

using namespace kavri;
using namespace kavri::test;

class MenuOpensWindows : public PopoverWorld {};

// The settings window the menu's gear (or its letter key) opens stays open once the menu has gone:
// its router is shared only while someone holds it, and the menu's controller does.
TEST_F(MenuOpensWindows, TheSettingsWindowTheMenuOpensStays) {
    serve("popover-day.json");
    signIn();
    open();
    container.resolve<MenuRouting>()->openSettingsWindow();
    close();
    const auto settings = container.resolve<SettingsWindowRouting>();
    ASSERT_TRUE(settings->window());
    EXPECT_TRUE(settings->window()->isVisible());
    settings->window()->close();
}

} // namespace
