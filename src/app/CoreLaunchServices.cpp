#include "app/CoreLaunchServices.h"

#include "core/ReportingServices.h"
#include "core/VersionBookkeeping.h"

namespace kavri {

CoreLaunchServices::CoreLaunchServices(std::shared_ptr<Clock> clock,
                                       std::shared_ptr<NetworkReachability> reachability)
    : clock_(std::move(clock))
    , reachability_(std::move(reachability)) {}

void CoreLaunchServices::startReportingServices() {
    kavri::startReportingServices(clock_, reachability_);
}

void CoreLaunchServices::storeAppVersionAndMigrateBrowsers() {
    kavri::storeAppVersionAndMigrateBrowsers();
}

void CoreLaunchServices::discoverInstalledBrowsers() {
    kavri::discoverInstalledBrowsers();
}

} // namespace kavri
