#pragma once

#include "core/Analytics.h"

#include <functional>
#include <memory>

namespace kavri {

class FocusSessionRegistering;

using AnalyticsLogger = std::function<void(const QString& name, const AnalyticsProperties& properties)>;

// Every quit action: logs "quitClicked" with the screen it came from, ends a running focus
// session as completed and quits once the back-end answered, success or failure alike (at
// once when no session runs, or without a focus-session owner).
void runQuitSequence(const QString& page, const std::shared_ptr<FocusSessionRegistering>& focus,
                     const std::function<void()>& terminate, const AnalyticsLogger& log = &logAnalyticsEvent);

} // namespace kavri
