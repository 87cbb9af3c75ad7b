#pragma once

#include <memory>

namespace kavri {

class Container;
class FocusTourTooltipViewModel;

// The focus tour's one model and the rule that ends the session its third step started; the
// menu's belated tour card and the demo meeting's join tool-tip. Call after registerMenuViews.
void registerFocusTour(Container& container);

// The tour's model, with its session rule in place.
std::shared_ptr<FocusTourTooltipViewModel> resolveFocusTour(Container& container);

} // namespace kavri
