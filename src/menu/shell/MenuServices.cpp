#include "menu/shell/MenuServices.h"

#include "core/ShortcutNames.h"

namespace kavri {

namespace {

// The key as the hot-key service shows it: none where the user cleared it.
QString boundKeyText(Container& container, const HotKeyName& (ShortcutNames::*name)()) {
    const auto names = resolveIfRegistered<ShortcutNames>(container);
    const auto service = resolveIfRegistered<HotKeyServicing>(container);
    return names && service ? service->displayText(((*names).*name)()) : QString();
}

} // namespace

QString joinEventShortcutText(Container& container) {
    return boundKeyText(container, &ShortcutNames::joinEventShortcut);
}

QString createMeetingShortcutText(Container& container) {
    return boundKeyText(container, &ShortcutNames::createMeetingShortcut);
}

} // namespace kavri
