/*
 * Holds the notification page's values, loaded from Preferences at construction and written back
 * by the setters, which also log the change. The lead time also lives on the server: the server's
 * value wins at the start, later choices go out through the shared sender, and a reported failure
 * makes the page reread the stored value. The permission answer arrives asynchronously and is
 * applied on the main loop. Callbacks and bindings hold a QPointer, so they do nothing to the
 * model once it is destroyed.
 */
#include "settings/NotificationSettingsViewModel.h"

#include "account/UserServiceHTTPHandling.h"
#include "core/Analytics.h"
#include "core/Localization.h"
#include "core/PreferenceKeys.h"
#include "core/UserNotificationsHandling.h"
#include "platform/sound/SoundPlaying.h"
#include "settings/SettingsUpdateSending.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>

namespace kavri {

namespace {

// The lead time of the signed-in profile's server-side settings, if it carries a usable one.
std::optional<JoinEventNotificationTime> serverLeadTime(const UserServicing& users) {
    // Without a profile, or with one that carries no settings, the result is nullopt.
    const auto profile = users.currentUserProfile();
    if (profile && profile->settings)
        return profile->settings->meetings_sendNotificationBeforeMeetingInSec;
    return std::nullopt;
}

} // namespace

QString caseName(JoinEventNotificationTime value) {
    switch (value) {
    case JoinEventNotificationTime::atStart:
        return QStringLiteral("atStart");
    case JoinEventNotificationTime::minuteBefore:
        return QStringLiteral("minuteBefore");
    case JoinEventNotificationTime::threeMinuteBefore:
        return QStringLiteral("threeMinuteBefore");
    case JoinEventNotificationTime::fiveMinuteBefore:
        return QStringLiteral("fiveMinuteBefore");
    }
    // Reached only by a value outside the enumeration. Leaving out a default lets compilers that
    // check switches point at a case added to the enum but not here.
    return {};
}

// Built from the raw value: a raw "bell" is logged as "bellSound".
QString caseName(NotificationSoundOptions value) {
    return toRaw(value) + QStringLiteral("Sound");
}

// `userService` and `updates` are used here unchecked and must not be null. `notificationsHandler`
// and `soundPlayer` may be: the methods that use them test them first.
NotificationSettingsViewModel::NotificationSettingsViewModel(
    std::shared_ptr<UserServicing> userService, std::shared_ptr<SettingsUpdateSending> updates,
    std::shared_ptr<UserNotificationsHandling> notificationsHandler,
    std::shared_ptr<SoundPlaying> soundPlayer, QObject* parent)
    : QObject(parent)
    , userService_(std::move(userService))
    , updates_(std::move(updates))
    , notificationsHandler_(std::move(notificationsHandler))
    , soundPlayer_(std::move(soundPlayer))
    , showFocusNotifications_(Preferences::get(PreferenceKeys::shownotifications))
    , eventNotificationsEnabled_(Preferences::get(PreferenceKeys::joinEventNotification))
    , reflectionNotificationEnabled_(Preferences::get(PreferenceKeys::reflectionNotificationEnabled))
    , goalSettingNotificationEnabled_(Preferences::get(PreferenceKeys::goalSettingNotificationEnabled))
    , playSoundForNotificationsEnabled_(Preferences::get(PreferenceKeys::playSoundForNotificationsEnabled))
    , selectedSoundForNotification_(Preferences::get(PreferenceKeys::selectedSoundForNotification))
    , eventNotificationTiming_(Preferences::get(PreferenceKeys::joinEventNotificationTime)) {
    // The server's lead time wins. Its own value is only stored here, not sent back to it;
    // without a usable one the page falls back to "at start" and sets the server to it.
    if (const auto server = serverLeadTime(*userService_)) {
        eventNotificationTiming_ = *server;
        Preferences::set(PreferenceKeys::joinEventNotificationTime, *server);
    } else {
        setEventNotificationTiming(JoinEventNotificationTime::atStart);
    }
    checkNotificationPermission();
    // The sender also reports failures of other settings, which are passed over. The field is
    // assigned directly, because setEventNotificationTiming() would clear the error and send the
    // value once more. The field and the message are both in place before changed(), since the
    // page reads them from within that signal.
    QPointer<NotificationSettingsViewModel> self(this);
    failures_ = updates_->failures().sink([self](SettingsUpdateSending::Setting setting) {
        if (!self || setting != SettingsUpdateSending::Setting::eventNotificationTime)
            return;
        // What is stored: the back-end's, or a later choice still on its way.
        self->eventNotificationTiming_ = Preferences::get(PreferenceKeys::joinEventNotificationTime);
        self->saveError_ = localized(QStringLiteral("settings_change_not_saved"));
        Q_EMIT self->changed();
    });
}

// The common path of the switch setters. `field` is a reference to the caller's member, so the
// comparison and the update act on the model itself. If the value is already there, nothing is
// stored, logged or signalled and the result is false. The preference is written before changed(),
// so a listener that reads Preferences finds the new value.
bool NotificationSettingsViewModel::storeBool(bool& field, bool value, const PreferenceKey<bool>& key,
                                              const QString& event) {
    if (field == value)
        return false;
    field = value;
    Preferences::set(key, value);
    logAnalyticsEvent(
        event, {{QStringLiteral("newValue"), value ? QStringLiteral("true") : QStringLiteral("false")}});
    Q_EMIT changed();
    return true;
}

void NotificationSettingsViewModel::setShowFocusNotifications(bool value) {
    // Shared with the focus page: the stored value decides, not this page's copy.
    showFocusNotifications_ = Preferences::get(PreferenceKeys::shownotifications);
    // Example: this copy says true, but the focus page has stored false. Without the reread, a
    // request for true would equal the stale copy and be dropped; with it, the copy becomes false
    // first and true is then stored. A request that matches the store ends without a signal.
    storeBool(showFocusNotifications_, value, PreferenceKeys::shownotifications,
              QStringLiteral("setShowFocusNotifications"));
}

// The resulting changed() also makes the page show or hide the lead time dropdown.
void NotificationSettingsViewModel::setEventNotificationsEnabled(bool value) {
    storeBool(eventNotificationsEnabled_, value, PreferenceKeys::joinEventNotification,
              QStringLiteral("joinEventNotification"));
}

void NotificationSettingsViewModel::setReflectionNotificationEnabled(bool value) {
    storeBool(reflectionNotificationEnabled_, value, PreferenceKeys::reflectionNotificationEnabled,
              QStringLiteral("reflectionNotificationEnabled"));
}

void NotificationSettingsViewModel::setGoalSettingNotificationEnabled(bool value) {
    storeBool(goalSettingNotificationEnabled_, value, PreferenceKeys::goalSettingNotificationEnabled,
              QStringLiteral("goalSettingNotificationEnabled"));
}

// The resulting changed() also makes the page show or hide the sound dropdown.
void NotificationSettingsViewModel::setPlaySoundForNotificationsEnabled(bool value) {
    storeBool(playSoundForNotificationsEnabled_, value, PreferenceKeys::playSoundForNotificationsEnabled,
              QStringLiteral("playSoundForNotificationsEnabled"));
}

void NotificationSettingsViewModel::setSelectedSoundForNotification(NotificationSoundOptions value) {
    // Set ahead of the early return, because playSoundPreview() reads this field. The comparison
    // is with the store, so picking the same sound again writes and logs nothing, yet it can still
    // be previewed.
    selectedSoundForNotification_ = value;
    if (Preferences::get(PreferenceKeys::selectedSoundForNotification) == value)
        return;
    Preferences::set(PreferenceKeys::selectedSoundForNotification, value);
    logAnalyticsEvent(QStringLiteral("setSoundForNotification"),
                      {{QStringLiteral("newValue"), caseName(value)}});
}

// Choosing the current value returns at once, so no update goes out for it.
void NotificationSettingsViewModel::setEventNotificationTiming(JoinEventNotificationTime value) {
    if (eventNotificationTiming_ == value)
        return;
    eventNotificationTiming_ = value;
    saveError_.clear();
    // Stored before the send: the failure handler reads this key, so it must hold the newest
    // choice by the time an update can fail.
    Preferences::set(PreferenceKeys::joinEventNotificationTime, value);
    // One at a time through the process's sender: quick picks are answered in the order made.
    updates_->sendEventNotificationTime(toRaw(value));
    logAnalyticsEvent(QStringLiteral("setJoinEventNotificationTime"),
                      {{QStringLiteral("newValue"), caseName(value)}});
    Q_EMIT changed();
}

// Translates between the lead time and its index in allCases. With the cases in the order of the
// page's labels, threeMinuteBefore reads as index 2, and picking index 3 sets fiveMinuteBefore. If
// the model is gone or the value is not among the cases, the getter answers index 0.
Binding<DropdownView::ItemSelection> NotificationSettingsViewModel::eventNotificationTimingSelection() {
    QPointer<NotificationSettingsViewModel> self(this);
    return Binding<DropdownView::ItemSelection>(
        [self] {
            const auto cases = allCases<JoinEventNotificationTime>();
            const auto at =
                self ? std::find(cases.begin(), cases.end(), self->eventNotificationTiming_) : cases.end();
            return DropdownView::ItemSelection::selected(at == cases.end() ? 0 : int(at - cases.begin()));
        },
        [self](const DropdownView::ItemSelection& selection) {
            const auto cases = allCases<JoinEventNotificationTime>();
            // `self` is tested first, and the index before it is used: with four cases, -1 and 4
            // are both ignored, as is a selection of another kind.
            if (!self || selection.kind() != DropdownView::ItemSelection::Kind::selected ||
                selection.index() < 0 || selection.index() >= int(cases.size()))
                return;
            self->setEventNotificationTiming(cases[selection.index()]);
        });
}

Binding<DropdownView::ItemSelection> NotificationSettingsViewModel::soundSelection() {
    QPointer<NotificationSettingsViewModel> self(this);
    return Binding<DropdownView::ItemSelection>(
        [self] {
            const auto cases = allCases<NotificationSoundOptions>();
            const auto at = self ? std::find(cases.begin(), cases.end(), self->selectedSoundForNotification_)
                                 : cases.end();
            return DropdownView::ItemSelection::selected(at == cases.end() ? 0 : int(at - cases.begin()));
        },
        [self](const DropdownView::ItemSelection& selection) {
            const auto cases = allCases<NotificationSoundOptions>();
            if (!self || selection.kind() != DropdownView::ItemSelection::Kind::selected ||
                selection.index() < 0 || selection.index() >= int(cases.size()))
                return;
            // The choice must be set before the preview, which plays whatever sound is selected at
            // that moment.
            self->setSelectedSoundForNotification(cases[selection.index()]);
            if (Preferences::get(PreferenceKeys::playSoundForNotificationsEnabled))
                self->playSoundPreview();
        });
}

void NotificationSettingsViewModel::checkNotificationPermission() {
    // Without a handler no answer comes, and userNotificationsEnabled_ keeps its initial true.
    if (!notificationsHandler_)
        return;
    QPointer<NotificationSettingsViewModel> self(this);
    // The callback only carries `self` along; it is first tested inside the queued call, on the
    // main loop. Queuing also delays an answer given at once, so changed() is not emitted while
    // the constructor is still running.
    notificationsHandler_->getNotificationSettings([self](bool allowed) {
        // The answer may come from another thread: apply it on the main loop.
        QMetaObject::invokeMethod(
            qApp,
            [self, allowed] {
                // An unchanged answer ends here, so repeated checks do not refresh the page.
                if (!self || self->userNotificationsEnabled_ == allowed)
                    return;
                self->userNotificationsEnabled_ = allowed;
                Q_EMIT self->changed();
            },
            Qt::QueuedConnection);
    });
}

// Plays whether or not sounds are switched on; soundSelection() makes that check before calling. A
// raw value of "blip" plays "notification_sound_blip".
void NotificationSettingsViewModel::playSoundPreview() {
    if (soundPlayer_)
        soundPlayer_->play(QStringLiteral("notification_sound_") + toRaw(selectedSoundForNotification_));
}

// The answer is ignored here; userNotificationsEnabled_ changes only through
// checkNotificationPermission().
void NotificationSettingsViewModel::requestAuthorization() {
    if (notificationsHandler_)
        notificationsHandler_->requestAuthorization([](bool) {});
}

} // namespace kavri
