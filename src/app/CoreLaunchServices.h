#pragma once

#include "app/LaunchServices.h"
#include "platform/Clock.h"
#include "platform/NetworkReachability.h"

#include <memory>

namespace kavri {

// The launch chores of the shared utilities.
class CoreLaunchServices final : public LaunchServicing {
public:
    CoreLaunchServices(std::shared_ptr<Clock> clock, std::shared_ptr<NetworkReachability> reachability);

    void startReportingServices() override;
    void storeAppVersionAndMigrateBrowsers() override;
    void discoverInstalledBrowsers() override;

private:
    std::shared_ptr<Clock> clock_;
    std::shared_ptr<NetworkReachability> reachability_;
};

} // namespace kavri
