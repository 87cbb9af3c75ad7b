#pragma once

#include "account/UserPreferenceObserving.h"
#include "calendar/events/AnyEvent.h"
#include "platform/Reactive.h"

#include <QtGlobal>

#include <chrono>
#include <functional>

class QWidget;

namespace kavri {

// Names one shown toast, so that a reminder's own timer closes its own toast and never a later
// one that replaced it. 0 names no toast.
using ToastIdentity = quint64;

// What the meeting reminder's buttons run, and the title's later wordings as the start nears and
// passes (none when the title never changes).
struct MeetingReminderActions {
    std::function<void()> joinCTA;
    std::function<void()> autoJoinCTA;
    Publisher<QString> titleUpdates;
};

// The one toast window of the application: showing a toast closes the one that is up.
class ToastDispatching {
public:
    virtual ~ToastDispatching() = default;
    // Whether a toast is on screen now.
    virtual bool shown() const = 0;
    // Whether the toast of that identity is still the one on screen.
    virtual bool isShown(ToastIdentity toast) const = 0;

    virtual ToastIdentity showMeetingReminder(const AnyEventPtr& event, const QString& title,
                                              const EventNotificationPromptPreferences& preferences,
                                              MeetingReminderActions actions) = 0;
    // Builds that reminder's toast ahead, hidden: the show with the same event, title and lead
    // that follows soon only maps it. A later preparation or show replaces it.
    virtual void prepareMeetingReminder(const AnyEventPtr& event, const QString& title,
                                        const EventNotificationPromptPreferences& preferences,
                                        MeetingReminderActions actions) = 0;
    virtual ToastIdentity showGoalSettingReminder(std::function<void()> addGoalsCTA,
                                                  std::function<void()> skipCTA) = 0;
    // Shows a toast of any other kind; `makeContent` builds its content view.
    virtual ToastIdentity showContent(std::function<QWidget*()> makeContent) = 0;

    // Closes whatever toast is up.
    virtual void close() = 0;
    // Closes the toast only while it is still the one on screen.
    virtual void close(ToastIdentity toast) = 0;
    // The stored closure form of close(), for views and reminders.
    virtual std::function<void()> closeAction() = 0;
    // After `delay` of running time, runs `expired` (when given) and closes the toast while it is
    // still the one on screen. Neither an answer nor a later toast cancels it.
    virtual void autoClose(ToastIdentity toast, std::chrono::seconds delay,
                           std::function<void()> expired) = 0;
};

} // namespace kavri
