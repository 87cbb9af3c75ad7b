#include "design/bridges/AppearanceModifier.h"

#include <QWidget>

namespace kavri {

AppearanceModifier::AppearanceModifier(QWidget* root, const Appearance& appearance)
    : QObject(root)
    , root_(root) {
    subscription_ = appearance.colorSchemePublisher().sink([this](const ColorScheme& scheme) {
        if (root_)
            overrideColorScheme(root_, scheme);
    });
}

} // namespace kavri
