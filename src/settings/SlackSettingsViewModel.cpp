/*
 * Keeps the page's values in step with the user profile and sends the user's own choices to the
 * back-end. Values come in by two ways, the profile's publisher and the setters; the setters show
 * a choice at once, before the back-end has confirmed it. When a save fails, the failure stream
 * puts the option back and sets the error text. The page learns of all this through changed() and
 * then reads the getters.
 */
#include "settings/SlackSettingsViewModel.h"

#include "settings/SignedWebPage.h"

#include "account/MetaServicing.h"
#include "account/SlackConnection.h"
#include "account/UserService.h"
#include "api/TokenStoring.h"
#include "core/Analytics.h"
#include "core/Localization.h"
#include "core/PreferenceKeys.h"
#include "core/SettingChange.h"
#include "core/UrlOpening.h"
#include "core/WebAddresses.h"
#include "platform/Preferences.h"
#include "settings/PreferencesSettingsViewModel.h"
#include "settings/SettingsUpdateSending.h"

#include <QPointer>

namespace kavri {

namespace {

const QString pageProperty = QStringLiteral("page");
const QString slackSettingsScreen = QStringLiteral("slackSettingsScreen");

// Each value of the profile the page shows, absent when the profile does not carry it.
struct ProfileValues {
    std::optional<bool> pause;
    std::optional<bool> shareGoal;
    std::optional<bool> integrated;
    std::optional<bool> subscribedCalendar;
};

// Without a profile all four values are absent; a profile without settings leaves just the two
// options absent. Absent means "keep what is shown", not false.
ProfileValues valuesOf(const std::optional<UserProfile>& profile) {
    ProfileValues values;
    if (!profile)
        return values;
    values.integrated = profile->slackIntegration;
    values.subscribedCalendar = profile->hasSubscribedCalendar;
    if (profile->settings) {
        values.pause = profile->settings->slack_pauseNotificationsInFocus;
        values.shareGoal = profile->settings->slack_shareFocusGoalInStatus;
    }
    return values;
}

} // namespace

SlackSettingsViewModel::SlackSettingsViewModel(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , d_(std::move(dependencies)) {
    followProfile();
    followFailures();
}

void SlackSettingsViewModel::followProfile() {
    // Each value is taken when the profile carries it and it differs from the one taken before.
    // The profile's own values are shown, never sent back: opening the page sends nothing.
    auto last = std::make_shared<ProfileValues>();
    // Becomes null when the model is destroyed, so a late delivery finds no object and returns.
    QPointer<SlackSettingsViewModel> self(this);
    d_.userService->currentUserProfilePublisher()
        .sink([self, last](const std::optional<UserProfile>& profile) {
            if (!self)
                return;
            const ProfileValues now = valuesOf(profile);
            // Compares with the last profile value, not with the field, so a repeated old profile
            // cannot undo a newer choice. Say the profile brings false: before and field become
            // false. The user picks true; another profile with false equals before and is skipped.
            // When true arrives, before is updated, but the field already matches and nothing is
            // reported.
            const auto take = [](std::optional<bool> value, std::optional<bool>& before, bool& field) {
                if (!value || value == before)
                    return false;
                before = value;
                if (field == *value)
                    return false;
                field = *value;
                return true;
            };
            bool changed = false;
            // The |= form runs each take() even after an earlier one returned true; a
            // short-circuiting || would skip the remaining values.
            changed |= take(now.pause, last->pause, self->slackPauseNotifications_);
            changed |= take(now.shareGoal, last->shareGoal, self->shareFocusGoalOnSlack_);
            changed |= take(now.integrated, last->integrated, self->slackIntegrated_);
            changed |= take(now.subscribedCalendar, last->subscribedCalendar, self->showAdvanceSettings_);
            if (changed)
                Q_EMIT self->changed();
        })
        .store(cancellables_);
}

void SlackSettingsViewModel::followFailures() {
    using Setting = SettingsUpdateSending::Setting;
    QPointer<SlackSettingsViewModel> self(this);
    d_.updates->failures()
        .sink([self](Setting setting) {
            // The stream carries failures of other settings too; only the two on this page matter
            // here.
            if (!self ||
                (setting != Setting::slackPauseNotifications && setting != Setting::slackShareFocusGoal))
                return;
            const bool pause = setting == Setting::slackPauseNotifications;
            // A newer choice still on its way is what the page shows; otherwise the back-end's value.
            if (!self->d_.updates->onItsWay(setting)) {
                const ProfileValues server = valuesOf(self->d_.userService->currentUserProfile());
                // If the profile does not carry the value, the option stays as the user left it.
                if (const auto value = pause ? server.pause : server.shareGoal)
                    (pause ? self->slackPauseNotifications_ : self->shareFocusGoalOnSlack_) = *value;
            }
            self->saveError_ = localized(QStringLiteral("settings_change_not_saved"));
            // Emitted without comparing, since the error text may be the only thing that changed.
            Q_EMIT self->changed();
        })
        .store(cancellables_);
}

// The field is written before the signal, so a slot that reads the getter sees the new value.
void SlackSettingsViewModel::setPublished(bool& field, bool value) {
    if (field == value)
        return;
    field = value;
    Q_EMIT changed();
}

void SlackSettingsViewModel::setSlackPauseNotifications(bool value) {
    if (value == slackPauseNotifications_)
        return;
    // Clearing the old error emits nothing by itself; the setPublished() call at the end announces
    // the cleared text and the new value together.
    saveError_.clear();
    d_.updates->sendSlackPauseNotificationsInFocus(value);
    logAnalyticsEvent(QStringLiteral("slackPauseNotificationsInFocusSetting"),
                      {{QStringLiteral("newValue"), boolText(value)}});
    setPublished(slackPauseNotifications_, value);
}

void SlackSettingsViewModel::setShareFocusGoalOnSlack(bool value) {
    if (value == shareFocusGoalOnSlack_)
        return;
    saveError_.clear();
    d_.updates->sendSlackShareFocusGoalInStatus(value);
    logAnalyticsEvent(QStringLiteral("slackShareGoalSetting"),
                      {{QStringLiteral("newValue"), boolText(value)}});
    setPublished(shareFocusGoalOnSlack_, value);
}

void SlackSettingsViewModel::connectSlack() {
    // The qualifier is needed: inside the class the plain name finds this member, not the free
    // function.
    kavri::connectSlack(d_.tokenStorage.get(), d_.urlOpener.get(), {{pageProperty, slackSettingsScreen}});
}

// Only the progress flag changes here. slackIntegrated_ is written by followProfile() alone, so
// the page shows the workspace as connected until a profile says otherwise.
void SlackSettingsViewModel::disconnectSlack() {
    setPublished(requestInProgress_, true);
    QPointer<SlackSettingsViewModel> self(this);
    kavri::disconnectSlack(*d_.slackService, {{pageProperty, slackSettingsScreen}}, [self] {
        if (self)
            self->setPublished(self->requestInProgress_, false);
    }).store(cancellables_);
}

void SlackSettingsViewModel::openSlackSettingsOnWeb() {
    // The returned cancellable is stored with the model's subscriptions, so the request does not
    // depend on this call's scope.
    openSignedWebPage(*d_.metaService, WebAppPages::slackSettings, d_.urlOpener,
                      QStringLiteral("slackSettingsOnWeb"))
        .store(cancellables_);
}

} // namespace kavri
