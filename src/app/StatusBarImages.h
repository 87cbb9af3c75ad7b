#pragma once

#include "platform/tray/StatusItem.h"

#include <QIcon>
#include <QSize>
#include <QString>

namespace kavri {

// The status item's images are drawn in a 16 x 16 box, whatever the panel's own size.
inline constexpr QSize statusBarImageSize{16, 16};

// The image named `name` among the application's images (":/images/<name>.svg"; a
// "<name>-dark-panel.svg" beside it is the variant for dark panels), resized to the status
// item's box. A null icon when there is no image of that name.
StatusIcon statusBarImage(const QString& name);

// A new icon holding `icon` drawn into `size` with smooth scaling, at single and double
// density.
QIcon resized(const QIcon& icon, const QSize& size);

} // namespace kavri
