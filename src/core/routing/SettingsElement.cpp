#include "core/routing/SettingsElement.h"

#include "core/Localization.h"

namespace kavri {

QString settingsTitleKey(SettingsElement element) {
    if (element == SettingsElement::referAFriend)
        return QStringLiteral("settings_sidemenu_refer_a_friend_title");
    return QStringLiteral("settings_sidemenu_%1_title").arg(toRaw(element));
}

QString settingsTitle(SettingsElement element) {
    return localized(settingsTitleKey(element));
}

} // namespace kavri
