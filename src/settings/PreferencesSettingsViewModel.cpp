/*
 * Keeps the page's switches in step with their stored preferences and runs the two sign-out
 * requests. A switch setter first updates its member and emits its signal, then passes the value
 * to storeAndLog, so the screen check and the storage check are separate. Both sign-outs share
 * requestInProgress_: starting one raises it, the callback from requestFinished() lowers it, and
 * neither can start while it is up.
 */
#include "settings/PreferencesSettingsViewModel.h"

#include "account/MetaServicing.h"
#include "api/NetworkingError.h"
#include "api/TokenStoring.h"
#include "core/Analytics.h"
#include "core/PreferenceKeys.h"
#include "core/SettingChange.h"
#include "core/UrlOpening.h"
#include "core/routing/ActivationPolicySetting.h"
#include "settings/SignedWebPage.h"
#include "settings/SigningOut.h"

#include <QPointer>
#include <QUrl>

namespace kavri {

namespace {

// Stores `value` under `key` and logs `event` unless the stored value is the same.

} // namespace

PreferencesSettingsViewModel::PreferencesSettingsViewModel(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , d_(std::move(dependencies))
    , openWhenComputerWakesUp_(Preferences::get(PreferenceKeys::openWhenComputerWakesUp))
    , showKavriInDock_(Preferences::get(PreferenceKeys::showKavriInDock))
    , automaticallyUpdate_(Preferences::get(PreferenceKeys::automaticallyUpdate))
    , appVersion_(Preferences::get(PreferenceKeys::appVersion)) {
    // The switches are read once above, while the version keeps following its preference. The
    // callback captures this, so the subscription is held in cancellables_ of the same object.
    Preferences::publisher(PreferenceKeys::appVersion)
        .sink([this](const QString& version) {
            // A version equal to the one held is dropped, so appVersionChanged means a real
            // change.
            if (version == appVersion_)
                return;
            appVersion_ = version;
            Q_EMIT appVersionChanged(version);
        })
        .store(cancellables_);
}

PreferencesSettingsViewModel::~PreferencesSettingsViewModel() = default;

void PreferencesSettingsViewModel::setOpenWhenComputerWakesUp(bool value) {
    // Guards the signal alone. Storing still runs when the member already holds the value, because
    // the preference may have been written elsewhere.
    if (openWhenComputerWakesUp_ != value) {
        openWhenComputerWakesUp_ = value;
        Q_EMIT openWhenComputerWakesUpChanged(value);
    }
    storeAndLog(PreferenceKeys::openWhenComputerWakesUp, value, QStringLiteral("setOpenWhenComputerWakesUp"));
}

void PreferencesSettingsViewModel::setShowKavriInDock(bool value) {
    if (showKavriInDock_ != value) {
        showKavriInDock_ = value;
        Q_EMIT showKavriInDockChanged(value);
    }
    // A false result ends the call here, leaving the activation policy as it is.
    if (!storeAndLog(PreferenceKeys::showKavriInDock, value, QStringLiteral("setShowKavriInDock")))
        return;
    if (d_.activationPolicy)
        d_.activationPolicy->setActivationPolicy(value ? ActivationPolicy::regular
                                                       : ActivationPolicy::accessory);
}

void PreferencesSettingsViewModel::setAutomaticallyUpdate(bool value) {
    if (automaticallyUpdate_ != value) {
        automaticallyUpdate_ = value;
        Q_EMIT automaticallyUpdateChanged(value);
    }
    // The periodic version check reads the preference itself.
    storeAndLog(PreferenceKeys::automaticallyUpdate, value, QStringLiteral("setAutomaticallyUpdate"));
}

// No member or signal mirrors the theme in this class; the choice goes straight to the preference.
void PreferencesSettingsViewModel::selectTheme(AppearanceScheme scheme) {
    storeAndLog(PreferenceKeys::selectedAppearanceScheme, scheme, QStringLiteral("selectTheme"),
                toRaw(scheme));
}

void PreferencesSettingsViewModel::openWorkingHoursOnWeb() {
    openSignedWebPage(*d_.metaService, WebAppPages::workingHourSettings, d_.urlOpener,
                      QStringLiteral("workingHoursOnWeb"))
        .store(cancellables_);
}

// Without a stored refresh token the call ends before the flag is raised.
void PreferencesSettingsViewModel::logout() {
    const auto token = d_.tokenStorage->refreshToken();
    if (!token || requestInProgress_)
        return;
    // Raised before the request starts, so a callback that runs at once still leaves the flag
    // lowered.
    setRequestInProgress(true);
    d_.signOut->logout(*token, requestFinished());
}

void PreferencesSettingsViewModel::logoutFromAllSessions() {
    if (requestInProgress_)
        return;
    setRequestInProgress(true);
    d_.signOut->logoutFromAllSessions(requestFinished());
}

// The callback may run after this object is gone; the QPointer is then null and nothing is
// touched.
std::function<void()> PreferencesSettingsViewModel::requestFinished() {
    return [self = QPointer<PreferencesSettingsViewModel>(this)] {
        if (self)
            self->setRequestInProgress(false);
    };
}

void PreferencesSettingsViewModel::setRequestInProgress(bool value) {
    if (requestInProgress_ == value)
        return;
    requestInProgress_ = value;
    Q_EMIT requestInProgressChanged(value);
}

} // namespace kavri
