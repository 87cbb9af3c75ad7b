#pragma once

#include "account/SettingsResponse.h"
#include "platform/Reactive.h"

#include <QtGlobal>

#include <optional>

namespace kavri {

// Changes of the server-side settings, owned by the process rather than by a page: they go one at
// a time, in the order made, each as soon as the one before was answered or failed, so an older
// answer never overtakes a newer change and a page rebuilt meanwhile loses none.
class SettingsUpdateSending {
public:
    enum class Setting { showEvents, eventNotificationTime, slackPauseNotifications, slackShareFocusGoal };

    virtual ~SettingsUpdateSending() = default;
    // All six flags of the event list.
    virtual void sendShowEvents(const EventDisplayPreferences& flags) = 0;
    // The meeting reminder's lead time.
    virtual void sendEventNotificationTime(qint64 seconds) = 0;
    // The two focus options of the chat workspace.
    virtual void sendSlackPauseNotificationsInFocus(bool value) = 0;
    virtual void sendSlackShareFocusGoalInStatus(bool value) = 0;
    // Whether a change of `setting` is still waiting or on its way.
    virtual bool onItsWay(Setting setting) const = 0;
    // The flags of the newest flag change not yet answered or failed; none when none is on its way.
    virtual std::optional<EventDisplayPreferences> showEventsOnTheirWay() const = 0;
    // A change that did not save, once it is no longer on its way: the back-end keeps what it
    // held, and so does what was stored here of it.
    virtual Publisher<Setting> failures() const = 0;
};

} // namespace kavri
