#include "core/ShortcutNames.h"

#include "core/Localization.h"
#include "core/PreferenceKeys.h"
#include "platform/hotkeys/HotKeyStorage.h"

namespace kavri {

namespace {
// Virtual key codes of B, J, M and F.
constexpr int keyB = 11, keyJ = 38, keyM = 46, keyF = 3;
// Super+Alt: Alt+letter opens menus in Linux applications, and Ctrl+Alt+letter is taken by
// desktops (Xfce's Ctrl+Alt+F, T, L, D) and by IDEs. GNOME, Plasma and Xfce bind Super+Alt
// only to a few other keys (S, K, 8, arrows), never to B, J, M or F.
constexpr int superAlt = CarbonModifiers::command | CarbonModifiers::option;
// Defaults of earlier versions: Alt alone.
constexpr int earlierModifiers = CarbonModifiers::option;
// Set once the earlier defaults still stored were moved to the current ones, so a combination
// the user records later is never touched.
const QString movedMarker = QStringLiteral("KeyboardShortcuts_defaultsMovedToSuperAlt");

std::optional<KeyCombination> whenAllEnabled(const KeyCombination& combination) {
    if (Preferences::get(PreferenceKeys::onboardingAllShortcutsEnabled))
        return combination;
    return std::nullopt;
}
} // namespace

KeyCombination ShortcutNames::openMenuDefault() {
    return {keyB, superAlt};
}

KeyCombination ShortcutNames::joinEventDefault() {
    return {keyJ, superAlt};
}

KeyCombination ShortcutNames::createMeetingDefault() {
    return {keyM, superAlt};
}

KeyCombination ShortcutNames::launchFocusDefault() {
    return {keyF, superAlt};
}

QString ShortcutNames::title(const QString& text) {
    static const QHash<QString, QString> keys{
        {openMenuText, QStringLiteral("settings_shortcuts_menu")},
        {joinEventText, QStringLiteral("settings_shortcuts_join_next_meeting")},
        {createMeetingText, QStringLiteral("settings_shortcuts_ad_hoc_meeting")},
        {launchFocusText, QStringLiteral("settings_shortcuts_start_focus_mode")},
    };
    const auto key = keys.constFind(text);
    return key == keys.constEnd() ? text : localized(*key);
}

ShortcutNames::ShortcutNames(std::shared_ptr<HotKeyServicing> service)
    : service_(std::move(service)) {
    moveEarlierDefaults();
}

void ShortcutNames::moveEarlierDefaults() {
    auto& store = Preferences::store();
    if (store.value(movedMarker).toBool())
        return;
    const std::pair<const QString&, KeyCombination> names[] = {
        {openMenuText, openMenuDefault()},
        {joinEventText, joinEventDefault()},
        {createMeetingText, createMeetingDefault()},
        {launchFocusText, launchFocusDefault()},
    };
    for (const auto& [text, current] : names)
        if (HotKeyStorage::stored(text) == KeyCombination{current.carbonKeyCode, earlierModifiers})
            HotKeyStorage::store({text, current}, current);
    store.setValue(movedMarker, true);
}

const HotKeyName& ShortcutNames::openMenuShortcut() {
    if (!openMenu_)
        openMenu_ = service_->createName(openMenuText, openMenuDefault());
    return *openMenu_;
}

const HotKeyName& ShortcutNames::joinEventShortcut() {
    if (!joinEvent_)
        joinEvent_ = service_->createName(joinEventText, joinEventDefault());
    return *joinEvent_;
}

const HotKeyName& ShortcutNames::createMeetingShortcut() {
    if (!createMeeting_)
        createMeeting_ = service_->createName(createMeetingText, whenAllEnabled(createMeetingDefault()));
    return *createMeeting_;
}

const HotKeyName& ShortcutNames::launchFocusMode() {
    if (!launchFocus_)
        launchFocus_ = service_->createName(launchFocusText, whenAllEnabled(launchFocusDefault()));
    return *launchFocus_;
}

void ShortcutNames::replaceConditionalNames(bool withDefaults) {
    const auto withDefault = [withDefaults](const KeyCombination& c) {
        return withDefaults ? std::optional<KeyCombination>(c) : std::nullopt;
    };
    createMeeting_ = service_->createName(createMeetingText, withDefault(createMeetingDefault()));
    launchFocus_ = service_->createName(launchFocusText, withDefault(launchFocusDefault()));
}

} // namespace kavri
