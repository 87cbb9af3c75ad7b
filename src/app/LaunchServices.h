#pragma once

namespace kavri {

// Start-up chores that belong to the shared utilities: reporting, version bookkeeping and
// browser discovery.
class LaunchServicing {
public:
    virtual ~LaunchServicing() = default;
    // The analytics clients and error reporters.
    virtual void startReportingServices() = 0;
    virtual void storeAppVersionAndMigrateBrowsers() = 0;
    virtual void discoverInstalledBrowsers() = 0;
};

} // namespace kavri
