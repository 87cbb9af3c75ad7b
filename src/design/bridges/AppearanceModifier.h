#pragma once

// Makes a widget tree draw in the user's appearance choice: the root follows the scheme that
// Appearance resolves (light, dark, or the desktop's for "system") for as long as the root
// lives, so a change of the stored choice restyles every open view that carries it. Appearance
// stays the one source of the scheme.

#include "design/Appearance.h"
#include "platform/Reactive.h"

#include <QObject>
#include <QPointer>

namespace kavri {

class AppearanceModifier final : public QObject {
    Q_OBJECT
public:
    // Lives as long as `root`.
    AppearanceModifier(QWidget* root, const Appearance& appearance);

private:
    QPointer<QWidget> root_;
    AnyCancellable subscription_;
};

} // namespace kavri
