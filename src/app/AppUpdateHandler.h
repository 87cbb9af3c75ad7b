#pragma once

#include "core/routing/AppUpdateHandling.h"

#include <QUrl>

#include <memory>

namespace kavri {

class NonFatalErrorLogging;
class UrlOpening;

// Updates on this platform come through the package manager, so the updater is an adapter:
// the published version file decides when an update is due (or forced), and the user-visible
// check sends the user to the download page. Without a download page configured, or before
// the updater started, no check can be made; that is reported, and the user sees nothing.
class AppUpdateHandler final : public AppUpdateHandling {
public:
    AppUpdateHandler(std::shared_ptr<UrlOpening> urlOpener, std::shared_ptr<NonFatalErrorLogging> errors,
                     QUrl downloadPage = defaultDownloadPage());

    void startUpdater() override;
    void checkForUpdates() override;

    bool canCheckForUpdates() const;
    // The build's download page (empty when none is configured).
    static QUrl defaultDownloadPage();

private:
    std::shared_ptr<UrlOpening> urlOpener_;
    std::shared_ptr<NonFatalErrorLogging> errors_;
    QUrl downloadPage_;
    bool started_ = false;
};

} // namespace kavri
