/*
 * Registers the hot-key service, the shortcut names and the observer as factories. The names and
 * the observer both resolve the service from the container, so names are created on the same
 * service the observer is given.
 */
#include "core/ShortcutRegistrations.h"

#include "core/Analytics.h"
#include "core/KeyboardShortcutObserver.h"
#include "core/Localization.h"
#include "platform/Container.h"
#include "platform/hotkeys/HotKeySystem.h"

namespace kavri {

void registerShortcuts(Container& container) {
    container
        .add<HotKeyServicing>([](Container&) {
            // title() is static, so the service needs no ShortcutNames instance; resolving one
            // here would be circular, as its factory resolves this service.
            return makeSystemHotKeyService([](const QString& name) { return ShortcutNames::title(name); });
        })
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
