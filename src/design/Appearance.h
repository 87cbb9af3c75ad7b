#pragma once

// The application's effective light or dark scheme: the stored choice
// (selectedAppearanceScheme), where "system" follows the desktop. Every change is applied to
// the application (setApplicationColorScheme) and published.

#include "core/Constants.h"
#include "design/tokens/ColorScheme.h"
#include "platform/DesktopAppearance.h"
#include "platform/Reactive.h"

#include <QObject>

#include <memory>

namespace kavri {

class Appearance final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isDark READ isDark NOTIFY colorSchemeChanged)
public:
    explicit Appearance(std::shared_ptr<DesktopAppearance> desktop, QObject* parent = nullptr);

    ColorScheme colorScheme() const { return scheme_.value(); }
    bool isDark() const { return colorScheme() == ColorScheme::dark; }
    // The current scheme at subscription, then every change.
    Publisher<ColorScheme> colorSchemePublisher() const { return scheme_.publisher(); }

    static ColorScheme resolve(AppearanceScheme choice, bool desktopIsDark);

Q_SIGNALS:
    void colorSchemeChanged(kavri::ColorScheme scheme);

private:
    std::shared_ptr<DesktopAppearance> desktop_;
    CurrentValueSubject<ColorScheme> scheme_;
    AnyCancellable subscription_;
};

} // namespace kavri
