#pragma once

// The menu's cards that have no place in the menu yet, in each of their states, in one colour
// scheme: the invite-a-friend card; and the images the focus cards, tool-tips and settings pages
// draw, as they draw them.

#include "design/tokens/ColorScheme.h"

#include <QWidget>

#include <memory>

namespace kavri {

std::unique_ptr<QWidget> makeMenuCardsGallery(ColorScheme scheme);

} // namespace kavri
