/*
 * Answers a request for an update check by opening the download page in the user's default
 * browser. The check goes ahead only after startUpdater() has run and with a usable page URL;
 * otherwise a non-fatal error is captured and no browser opens.
 */
#include "app/AppUpdateHandler.h"

#include "core/NonFatalError.h"
#include "core/UrlOpening.h"
#include "platform/BuildConfig.h"

namespace kavri {

AppUpdateHandler::AppUpdateHandler(std::shared_ptr<UrlOpening> urlOpener,
                                   std::shared_ptr<NonFatalErrorLogging> errors, QUrl downloadPage)
    : urlOpener_(std::move(urlOpener))
    , errors_(std::move(errors))
    , downloadPage_(std::move(downloadPage)) {}

QUrl AppUpdateHandler::defaultDownloadPage() {
    return QUrl(QString::fromUtf8(build::downloadPageUrl));
}

void AppUpdateHandler::startUpdater() {
    // Starts no background work; the flag just unlocks checkForUpdates().
    started_ = true;
}

bool AppUpdateHandler::canCheckForUpdates() const {
    return started_ && downloadPage_.isValid() && !downloadPage_.isEmpty();
}

void AppUpdateHandler::checkForUpdates() {
    if (!canCheckForUpdates()) {
        errors_->capture(NonFatalErrorCode::updaterCanNotCheckForUpdates,
                         QStringLiteral("canCheckForUpdates is false"));
        return;
    }
    urlOpener_->openInDefaultBrowser(downloadPage_);
}

} // namespace kavri
