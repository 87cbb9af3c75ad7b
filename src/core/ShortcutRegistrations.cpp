#include "core/ShortcutRegistrations.h"

#include "core/Analytics.h"
#include "core/KeyboardShortcutObserver.h"
#include "platform/Container.h"
#include "platform/hotkeys/HotKeyService.h"

namespace kavri {

void registerShortcuts(Container& container) {
    container
        .add<HotKeyService>(
            [](Container&) { return std::make_shared<HotKeyService>(makeSystemKeyGrabber()); })
        .as<HotKeyServicing>()
        .lifetime(Lifetime::process);
    container
        .add<ShortcutNames>(
            [](Container& c) { return std::make_shared<ShortcutNames>(c.resolve<HotKeyServicing>()); })
        .lifetime(Lifetime::process);
    container
        .add<KeyboardShortcutObserver>([](Container& c) {
            return std::make_shared<KeyboardShortcutObserver>(
                c.resolve<HotKeyServicing>(), c.resolve<ShortcutNames>(),
                [](const QString& name, const AnalyticsProperties& properties) {
                    logAnalyticsEvent(name, properties);
                });
        })
        .as<ShortcutObservable>()
        .lifetime(Lifetime::shared);
}

} // namespace kavri
