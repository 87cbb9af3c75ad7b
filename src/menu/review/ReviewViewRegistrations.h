#pragma once

namespace kavri {

class Container;

// The popover's review views: the summary card of a variation (its model resolved from the
// container with the variation) and the reflection-sent confirmation. Needs the review and the
// menu's view registrations.
void registerReviewViews(Container& container);

} // namespace kavri
