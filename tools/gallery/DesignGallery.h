#pragma once

// A page showing every design-system control in each of its states, in one colour scheme.

#include "design/tokens/ColorScheme.h"
#include "design/tokens/NamedColor.h"
#include "design/tokens/TextStyling.h"

#include <QImage>
#include <QLabel>
#include <QWidget>

#include <memory>

namespace kavri {

std::unique_ptr<QWidget> makeDesignGallery(ColorScheme scheme);

// A label in a text style and named colour, and a control with a caption under it, as every
// gallery page shows them.
QLabel* text(const QString& content, const TextStyle& style, NamedColor color);
QWidget* captioned(QWidget* control, const QString& caption);

// The gallery drawn off screen at `scale` device pixels per point, hover and press states
// settled.
QImage grabDesignGallery(ColorScheme scheme, qreal scale = 1.0);
// Any gallery page drawn the same way.
QImage grabGalleryPage(QWidget& page, qreal scale);

} // namespace kavri
