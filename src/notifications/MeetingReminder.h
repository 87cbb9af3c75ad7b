#pragma once

// Shows the meeting's reminder toast at start − lead, closes it ten minutes later, and joins the
// meeting from its buttons: at once, or by itself at the start. Its title follows the time.

#include "calendar/contracts/ToastDispatching.h"
#include "notifications/MeetingReminding.h"
#include "platform/Reactive.h"

#include <QMap>

#include <memory>
#include <vector>

namespace kavri {

class Clock;
class MeetingLinkRouting;

class MeetingReminder final : public MeetingReminding, public std::enable_shared_from_this<MeetingReminder> {
public:
    static constexpr std::chrono::seconds autoCloseDelay{600};
    // How long before its show the reminder's toast is built.
    static constexpr std::chrono::seconds prepareLead{3};

    struct Dependencies {
        std::shared_ptr<Clock> clock;
        // Resolved on first use.
        std::function<std::shared_ptr<ToastDispatching>()> toastDispatcher;
        std::shared_ptr<MeetingLinkRouting> meetingLinkRouter;
        // The meeting joined last through the router; null when none.
        std::function<AnyEventPtr()> currentJoinedMeeting;
        std::function<void(const QString& event, const QMap<QString, QString>& properties)> logEvent;
    };

    explicit MeetingReminder(Dependencies dependencies);

    void scheduleJoinReminder(const AnyEventPtr& event,
                              const EventNotificationPromptPreferences& preferences) override;
    void showJoinReminder(const AnyEventPtr& event, const QString& title,
                          const EventNotificationPromptPreferences& preferences);
    void join(const AnyEventPtr& event);
    void autoJoin(const AnyEventPtr& event);

    std::shared_ptr<ToastDispatching> toastDispatcher();
    bool reminderArmed() const { return joinMeetingReminderToastTimer_.isActive(); }
    bool autoJoinArmed() const { return autoJoinMeetingTimer_.isActive(); }

    static QString titleKey(JoinEventNotificationTime lead);
    // The buttons' actions: the analytics event always, the rest only while the reminder lives.
    std::function<void()> joinClicked(const AnyEventPtr& event);
    std::function<void()> autoJoinClicked(const AnyEventPtr& event);

private:
    MeetingReminderActions actionsFor(const AnyEventPtr& event);
    QString armTitleUpdates(const AnyEventPtr& event, JoinEventNotificationTime lead);
    void stepTitleAt(qint64 delayMs, const QString& text);

    Dependencies d_;
    std::shared_ptr<ToastDispatching> toastDispatcher_;
    AnyCancellable joinMeetingReminderToastTimer_;
    AnyCancellable prepareTimer_;
    AnyCancellable autoJoinMeetingTimer_;
    std::vector<AnyCancellable> titleSteps_;
    PassthroughSubject<QString> titleUpdates_;
};

} // namespace kavri
