#pragma once

#include "platform/hotkeys/HotKeyServicing.h"

#include <memory>
#include <optional>

namespace kavri {

// The application's four hot-key names, each created through the hot-key service on first use
// (which stores its default where nothing is stored yet). One instance per process.
class ShortcutNames {
public:
    static inline const QString openMenuText = QStringLiteral("openMenuShortcut");
    static inline const QString joinEventText = QStringLiteral("joinEventShortcut");
    static inline const QString createMeetingText = QStringLiteral("createMeetingShortcut");
    static inline const QString launchFocusText = QStringLiteral("launchFocusMode");

    // Super+Alt+B, Super+Alt+J: always the defaults of their names.
    static KeyCombination openMenuDefault();
    static KeyCombination joinEventDefault();
    // Super+Alt+M, Super+Alt+F: defaults only once the user enabled all hot keys.
    static KeyCombination createMeetingDefault();
    static KeyCombination launchFocusDefault();

    // The localised title of a name, as the desktop shows it where it keeps the keys.
    static QString title(const QString& text);

    // Earlier versions stored Alt+letter defaults, which take menus from every application: a
    // stored earlier default moves to the current one, once.
    explicit ShortcutNames(std::shared_ptr<HotKeyServicing> service);

    const HotKeyName& openMenuShortcut();
    const HotKeyName& joinEventShortcut();
    // Carry their defaults when `onboardingAllShortcutsEnabled` is true at their first use.
    const HotKeyName& createMeetingShortcut();
    const HotKeyName& launchFocusMode();

    // Replaces the two conditional names by names with or without their defaults.
    void replaceConditionalNames(bool withDefaults);

private:
    static void moveEarlierDefaults();

    std::shared_ptr<HotKeyServicing> service_;
    std::optional<HotKeyName> openMenu_;
    std::optional<HotKeyName> joinEvent_;
    std::optional<HotKeyName> createMeeting_;
    std::optional<HotKeyName> launchFocus_;
};

} // namespace kavri
