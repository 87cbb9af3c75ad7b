#include "menu/shell/MenuServices.h"

#include "core/ShortcutNames.h"

namespace kavri {

QString joinEventShortcutText(Container& container) {
    const auto names = resolveIfRegistered<ShortcutNames>(container);
    const auto service = resolveIfRegistered<HotKeyServicing>(container);
    if (names && service) {
        const QString text = service->displayText(names->joinEventShortcut());
        if (!text.isEmpty())
            return text;
    }
    return displayText(ShortcutNames::joinEventDefault());
}

QString createMeetingShortcutText(Container& container) {
    const auto names = resolveIfRegistered<ShortcutNames>(container);
    const auto service = resolveIfRegistered<HotKeyServicing>(container);
    return names && service ? service->displayText(names->createMeetingShortcut()) : QString();
}

} // namespace kavri
