/*
 * Supplies a set-up card's texts and carries out its two buttons. Taking the action runs the
 * feature's step and postpones the card after a short delay; dismissing postpones it at once and
 * raises a stored count that lengthens later postponements. Postponing writes a moment to the
 * featureSetup preference, which FeatureSetupObserver follows, so the new value reaches its
 * pipeline without a direct link between the two.
 */
#include "settings/FeatureSetupViewModel.h"

#include "account/SlackConnection.h"
#include "api/TokenStoring.h"
#include "core/Analytics.h"
#include "core/Localization.h"
#include "core/PreferenceKeys.h"
#include "core/UrlOpening.h"
#include "core/contracts/FocusDNDHandling.h"
#include "core/routing/AppUpdateHandling.h"
#include "core/routing/SettingsWindowRouting.h"
#include "platform/Clock.h"
#include "platform/Preferences.h"

#include <QPointer>

namespace kavri {

namespace {

const AnalyticsProperties actionBarPage{{QStringLiteral("page"), QStringLiteral("featureSetupActionBar")}};

} // namespace

FeatureSetupViewModel::FeatureSetupViewModel(Feature feature, Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , feature_(feature)
    , d_(std::move(dependencies)) {
    switch (feature_) {
    case Feature::macDND:
        actionButtonTitle_ = localized(QStringLiteral("feature_setup_mac_dnd_title"));
        description_ = localized(QStringLiteral("feature_setup_mac_dnd_description"));
        break;
    case Feature::slack:
        actionButtonTitle_ = localized(QStringLiteral("feature_setup_slack_title"));
        description_ = localized(QStringLiteral("feature_setup_slack_description"));
        break;
    case Feature::updateApp:
        actionButtonTitle_ = localized(QStringLiteral("feature_setup_update_kavri_title"));
        description_ = localized(QStringLiteral("feature_setup_update_kavri_description"));
        break;
    // Both texts stay unset; the registered card factory uses another view for this feature.
    case Feature::inviteFriend:
        break;
    }
}

FeatureSetupViewModel::~FeatureSetupViewModel() = default;

void FeatureSetupViewModel::performAction() {
    switch (feature_) {
    case Feature::macDND:
        installDNDShortcut();
        break;
    case Feature::slack:
        connectSlack();
        break;
    case Feature::updateApp:
        logAnalyticsEvent(QStringLiteral("checkForUpdatesClicked"), actionBarPage);
        if (d_.updateHandler)
            d_.updateHandler->checkForUpdates();
        break;
    case Feature::inviteFriend:
        // Returns instead of breaking, so nothing is scheduled or postponed.
        return;
    }
    // Ends with the model: a card gone before the delay leaves the moment unchanged.
    QPointer<FeatureSetupViewModel> self(this);
    delayedPostpone_ = d_.clock->after(postponeDelay, [self] {
        if (self)
            self->postpone();
    });
}

void FeatureSetupViewModel::installDNDShortcut() {
    // Both the function and the helper it returns may be missing; the event is logged and the
    // settings page opened all the same.
    if (d_.dndHelper)
        if (const auto helper = d_.dndHelper())
            helper->installShortcut();
    logAnalyticsEvent(QStringLiteral("installShortcutsAppHelper"), actionBarPage);
    if (d_.settingsRouter)
        openSettingsPage(*d_.settingsRouter, SettingsElement::focus);
}

void FeatureSetupViewModel::connectSlack() {
    // The qualification is needed: inside the class the plain name finds this member, which hides
    // the free function.
    kavri::connectSlack(d_.tokenStorage.get(), d_.urlOpener.get(), actionBarPage);
}

void FeatureSetupViewModel::dismiss() {
    logAnalyticsEvent(QStringLiteral("featureSetupDismissClicked"),
                      {{QStringLiteral("page"), QStringLiteral("featureSetupActionBar")},
                       {QStringLiteral("value"), toRaw(feature_)}});
    // Postpones before counting, so the delay is based on the earlier dismissals only.
    // performAction() leaves the count alone.
    postpone();
    Preferences::set(PreferenceKeys::featureSetupPostponedCount,
                     Preferences::get(PreferenceKeys::featureSetupPostponedCount) + 1);
}

void FeatureSetupViewModel::postpone() {
    const qint64 count = Preferences::get(PreferenceKeys::featureSetupPostponedCount);
    const double now = double(d_.clock->utcNow().toMSecsSinceEpoch()) / 1000.0;
    // One day for counts 0 to 2, seven days for 3 to 7, thirty days from 8 on. As dismiss() raises
    // the count afterwards, the first three dismissals give a day each, the fourth to eighth a
    // week, the ninth and later thirty days.
    const double delay = count <= 2 ? 86400.0 : count <= 7 ? 604800.0 : 2592000.0;
    // Stored as seconds since the epoch, hence the division of the clock's milliseconds above.
    Preferences::set(PreferenceKeys::featureSetup, now + delay);
}

} // namespace kavri
