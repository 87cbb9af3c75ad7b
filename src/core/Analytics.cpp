#include "core/Analytics.h"

namespace kavri {

// Events go nowhere until the analytics facade is in place.
void logAnalyticsEvent(const QString&, const AnalyticsProperties&) {}

} // namespace kavri
