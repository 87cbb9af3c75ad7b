#pragma once

// Start-up chores that keep the preferences in step with the installed application and the
// machine: the running version and build, the move of older browser choices into
// `meetBrowser`, and the list of installed browsers.

#include "core/Constants.h"

#include <QString>

#include <optional>

namespace kavri {

// The version texts of the running build; both come from the build configuration.
struct BundleVersion {
    std::optional<QString> shortVersion; // "0.41"
    std::optional<QString> buildVersion; // "83"
    static BundleVersion current();
};

// A base-10 integer: an optional sign and digits only.
std::optional<qint64> parseBuildNumber(const QString& text);

// The `meetBrowser` record an older browser choice becomes.
Browser migratedBrowser(DeprecatedBrowser browser);

void storeAppVersionAndMigrateBrowsers(const BundleVersion& bundle = BundleVersion::current());

// Rewrites `browsers` with every installed application that opens https addresses (from the
// XDG desktop entries), sorted by name in code-point order.
void discoverInstalledBrowsers();

} // namespace kavri
