#pragma once

#include "core/Analytics.h"
#include "core/ShortcutNames.h"
#include "core/ShortcutObservable.h"

#include <functional>
#include <memory>

namespace kavri {

// Turns every key-up of the application's hot keys into its name on `keyUpStream`.
class KeyboardShortcutObserver final : public ShortcutObservable {
public:
    using AnalyticsLogging = std::function<void(const QString& name, const AnalyticsProperties& properties)>;

    // `logEvent` is the analytics call; the container passes logAnalyticsEvent.
    KeyboardShortcutObserver(std::shared_ptr<HotKeyServicing> service, std::shared_ptr<ShortcutNames> names,
                             AnalyticsLogging logEvent);

    void startObserving() override;
    void enableAllShortcuts() override;
    void disableAllShortcuts() override;
    Publisher<HotKeyName> keyUpStream() const override { return keyUpStream_->publisher(); }

private:
    void sendKeyUps(const HotKeyName& name);

    std::shared_ptr<HotKeyServicing> service_;
    std::shared_ptr<ShortcutNames> names_;
    AnalyticsLogging logEvent_;
    // Handlers hold the subject weakly: once the observer is gone they do nothing.
    std::shared_ptr<PassthroughSubject<HotKeyName>> keyUpStream_;
};

} // namespace kavri
