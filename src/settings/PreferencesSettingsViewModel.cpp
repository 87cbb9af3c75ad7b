#include "settings/PreferencesSettingsViewModel.h"

#include "account/MetaServicing.h"
#include "api/NetworkingError.h"
#include "api/TokenStoring.h"
#include "core/Analytics.h"
#include "core/PreferenceKeys.h"
#include "core/UrlOpening.h"
#include "core/routing/ActivationPolicySetting.h"
#include "settings/SignedWebPage.h"
#include "settings/SigningOut.h"

#include <QPointer>
#include <QUrl>

namespace kavri {

namespace {

QString boolText(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Stores `value` under `key` and logs `event` unless the stored value is the same.
bool storeIfChanged(const PreferenceKey<bool>& key, bool value, const QString& event) {
    if (Preferences::get(key) == value)
        return false;
    Preferences::set(key, value);
    logAnalyticsEvent(event, {{QStringLiteral("newValue"), boolText(value)}});
    return true;
}

} // namespace

PreferencesSettingsViewModel::PreferencesSettingsViewModel(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , d_(std::move(dependencies))
    , openWhenComputerWakesUp_(Preferences::get(PreferenceKeys::openWhenComputerWakesUp))
    , showKavriInDock_(Preferences::get(PreferenceKeys::showKavriInDock))
    , automaticallyUpdate_(Preferences::get(PreferenceKeys::automaticallyUpdate))
    , appVersion_(Preferences::get(PreferenceKeys::appVersion)) {
    Preferences::publisher(PreferenceKeys::appVersion)
        .sink([this](const QString& version) {
            if (version == appVersion_)
                return;
            appVersion_ = version;
            Q_EMIT appVersionChanged(version);
        })
        .store(cancellables_);
}

PreferencesSettingsViewModel::~PreferencesSettingsViewModel() = default;

void PreferencesSettingsViewModel::setOpenWhenComputerWakesUp(bool value) {
    if (openWhenComputerWakesUp_ != value) {
        openWhenComputerWakesUp_ = value;
        Q_EMIT openWhenComputerWakesUpChanged(value);
    }
    storeIfChanged(PreferenceKeys::openWhenComputerWakesUp, value,
                   QStringLiteral("setOpenWhenComputerWakesUp"));
}

void PreferencesSettingsViewModel::setShowKavriInDock(bool value) {
    if (showKavriInDock_ != value) {
        showKavriInDock_ = value;
        Q_EMIT showKavriInDockChanged(value);
    }
    if (Preferences::get(PreferenceKeys::showKavriInDock) == value)
        return;
    Preferences::set(PreferenceKeys::showKavriInDock, value);
    if (d_.activationPolicy)
        d_.activationPolicy->setActivationPolicy(value ? ActivationPolicy::regular
                                                       : ActivationPolicy::accessory);
    logAnalyticsEvent(QStringLiteral("setShowKavriInDock"), {{QStringLiteral("newValue"), boolText(value)}});
}

void PreferencesSettingsViewModel::setAutomaticallyUpdate(bool value) {
    if (automaticallyUpdate_ != value) {
        automaticallyUpdate_ = value;
        Q_EMIT automaticallyUpdateChanged(value);
    }
    // The periodic version check reads the preference itself.
    storeIfChanged(PreferenceKeys::automaticallyUpdate, value, QStringLiteral("setAutomaticallyUpdate"));
}

void PreferencesSettingsViewModel::selectTheme(AppearanceScheme scheme) {
    if (Preferences::get(PreferenceKeys::selectedAppearanceScheme) == scheme)
        return;
    Preferences::set(PreferenceKeys::selectedAppearanceScheme, scheme);
    logAnalyticsEvent(QStringLiteral("selectTheme"), {{QStringLiteral("newValue"), toRaw(scheme)}});
}

void PreferencesSettingsViewModel::openWorkingHoursOnWeb() {
    openSignedWebPage(*d_.metaService, WebAppPages::workingHourSettings, d_.urlOpener,
                      QStringLiteral("workingHoursOnWeb"))
        .store(cancellables_);
}

void PreferencesSettingsViewModel::logout() {
    const auto token = d_.tokenStorage->refreshToken();
    if (!token || requestInProgress_)
        return;
    setRequestInProgress(true);
    d_.signOut->logout(*token, requestFinished());
}

void PreferencesSettingsViewModel::logoutFromAllSessions() {
    if (requestInProgress_)
        return;
    setRequestInProgress(true);
    d_.signOut->logoutFromAllSessions(requestFinished());
}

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
