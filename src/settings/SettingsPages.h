#pragma once

#include "core/routing/SettingsElement.h"

class QWidget;

namespace kavri {

class Container;

// The page of `element` with a model made anew from the container's services; an empty page
// for the pages that are not part of the application yet.
QWidget* makeSettingsPage(Container& container, SettingsElement element);

} // namespace kavri
