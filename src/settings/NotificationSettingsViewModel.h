#pragma once

// The notifications page's state: the reminder switches, the sound, the meeting reminder's
// lead time (a server-side setting) and whether a notification server runs.

#include "core/Constants.h"
#include "design/controls/DropdownView.h"
#include "platform/Preferences.h"
#include "platform/Reactive.h"

#include <QObject>

#include <memory>

namespace kavri {

class SoundPlaying;
class UserNotificationsHandling;
class SettingsUpdateSending;
class UserServicing;

class NotificationSettingsViewModel final : public QObject {
    Q_OBJECT
public:
    NotificationSettingsViewModel(std::shared_ptr<UserServicing> userService,
                                  std::shared_ptr<SettingsUpdateSending> updates,
                                  std::shared_ptr<UserNotificationsHandling> notificationsHandler,
                                  std::shared_ptr<SoundPlaying> soundPlayer, QObject* parent = nullptr);

    bool showFocusNotifications() const { return showFocusNotifications_; }
    bool eventNotificationsEnabled() const { return eventNotificationsEnabled_; }
    bool reflectionNotificationEnabled() const { return reflectionNotificationEnabled_; }
    bool goalSettingNotificationEnabled() const { return goalSettingNotificationEnabled_; }
    bool playSoundForNotificationsEnabled() const { return playSoundForNotificationsEnabled_; }
    NotificationSoundOptions selectedSoundForNotification() const { return selectedSoundForNotification_; }
    JoinEventNotificationTime eventNotificationTiming() const { return eventNotificationTiming_; }
    bool userNotificationsEnabled() const { return userNotificationsEnabled_; }
    // Set when a lead time did not save (the choice went back to the back-end's), until the next
    // choice.
    QString saveError() const { return saveError_; }

    // Each stores and logs a real change only.
    void setShowFocusNotifications(bool value);
    void setEventNotificationsEnabled(bool value);
    void setReflectionNotificationEnabled(bool value);
    void setGoalSettingNotificationEnabled(bool value);
    void setPlaySoundForNotificationsEnabled(bool value);
    void setSelectedSoundForNotification(NotificationSoundOptions value);
    // Also sends the lead time to the back-end.
    void setEventNotificationTiming(JoinEventNotificationTime value);

    Binding<DropdownView::ItemSelection> eventNotificationTimingSelection();
    // Picking a sound also plays it while sounds are on.
    Binding<DropdownView::ItemSelection> soundSelection();

    void checkNotificationPermission();
    void playSoundPreview();
    // The link of the permission tip: asks for permission and opens the desktop's settings.
    void requestAuthorization();

Q_SIGNALS:
    // Any published value changed.
    void changed();

private:
    bool storeBool(bool& field, bool value, const PreferenceKey<bool>& key, const QString& event);

    std::shared_ptr<UserServicing> userService_;
    std::shared_ptr<SettingsUpdateSending> updates_;
    std::shared_ptr<UserNotificationsHandling> notificationsHandler_;
    std::shared_ptr<SoundPlaying> soundPlayer_;
    bool showFocusNotifications_;
    bool eventNotificationsEnabled_;
    bool reflectionNotificationEnabled_;
    bool goalSettingNotificationEnabled_;
    bool playSoundForNotificationsEnabled_;
    NotificationSoundOptions selectedSoundForNotification_;
    JoinEventNotificationTime eventNotificationTiming_;
    bool userNotificationsEnabled_ = true;
    QString saveError_;
    AnyCancellable failures_;
};

// The names analytics uses for the two choices: their case names.
QString caseName(JoinEventNotificationTime value);
QString caseName(NotificationSoundOptions value);

} // namespace kavri
