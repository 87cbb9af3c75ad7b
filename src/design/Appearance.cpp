#include "design/Appearance.h"

#include "core/PreferenceKeys.h"
#include "platform/Preferences.h"

namespace kavri {

Appearance::Appearance(std::shared_ptr<DesktopAppearance> desktop, QObject* parent)
    : QObject(parent)
    , desktop_(std::move(desktop))
    , scheme_(resolve(Preferences::get(PreferenceKeys::selectedAppearanceScheme), desktop_->isDark())) {
    setApplicationColorScheme(scheme_.value());
    subscription_ = combineLatest(Preferences::publisher(PreferenceKeys::selectedAppearanceScheme),
                                  desktop_->isDarkPublisher())
                        .map([](const std::tuple<AppearanceScheme, bool>& values) {
                            return resolve(std::get<0>(values), std::get<1>(values));
                        })
                        .sink([this](const ColorScheme& scheme) {
                            if (scheme == scheme_.value())
                                return;
                            scheme_.send(scheme);
                            setApplicationColorScheme(scheme);
                            Q_EMIT colorSchemeChanged(scheme);
                        });
}

ColorScheme Appearance::resolve(AppearanceScheme choice, bool desktopIsDark) {
    switch (choice) {
    case AppearanceScheme::light:
        return ColorScheme::light;
    case AppearanceScheme::dark:
        return ColorScheme::dark;
    case AppearanceScheme::system:
        break;
    }
    return desktopIsDark ? ColorScheme::dark : ColorScheme::light;
}

} // namespace kavri
