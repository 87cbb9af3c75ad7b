#pragma once

// A page showing every design-system control in each of its states, in one colour scheme.

#include "design/tokens/ColorScheme.h"

#include <QImage>
#include <QWidget>

#include <memory>

namespace kavri {

std::unique_ptr<QWidget> makeDesignGallery(ColorScheme scheme);

// The gallery drawn off screen at `scale` device pixels per point, hover and press states
// settled.
QImage grabDesignGallery(ColorScheme scheme, qreal scale = 1.0);
// Any gallery page drawn the same way.
QImage grabGalleryPage(QWidget& page, qreal scale);

} // namespace kavri
