#pragma once

#include "platform/tray/StatusItem.h"

#include <QIcon>
#include <QSize>
#include <QString>

namespace kavri {

// The status item's images are drawn in a 16 x 16 box, whatever the panel's own size.
inline constexpr QSize statusBarImageSize{16, 16};

// The name under which scripts/install-desktop-entry installs the plain icon's symbolic form
// (resources/images/<name>-symbolic.svg) into the user's icon theme.
inline const QString installedSymbolicIconName = QStringLiteral("kavri-symbolic");

// The image named `name` among the application's images (resources/images/<name>.svg;
// a "<name>-dark-panel" beside it is the variant for dark panels, and then each variant is
// outlined in the other's colour), resized to the status item's box. A null icon when there is
// no image of that name.
StatusIcon statusBarImage(const QString& name);

// `glyph` drawn into `size` over a halo of `halo` one pixel wide, at single and double density.
QIcon outlined(const QIcon& glyph, const QIcon& halo, const QSize& size);

// A new icon holding `icon` drawn into `size` with smooth scaling, at single and double
// density.
QIcon resized(const QIcon& icon, const QSize& size);

} // namespace kavri
