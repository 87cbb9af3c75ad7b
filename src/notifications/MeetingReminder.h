#pragma once

// Shows the meeting's reminder toast at start − lead, closes it ten minutes later, and joins the
// meeting from its buttons: at once, or by itself at the start. Its title follows the time.
// A reminder whose moment just passed, or passed while the machine slept before the meeting
// started, is shown late rather than never; each meeting and start is reminded once.

#include "calendar/contracts/ToastDispatching.h"
#include "notifications/MeetingReminding.h"
#include "platform/Clock.h"
#include "platform/Reactive.h"

#include <QMap>

#include <memory>
#include <vector>

namespace kavri {

class MeetingLinkRouting;

class MeetingReminder final : public MeetingReminding, public std::enable_shared_from_this<MeetingReminder> {
public:
    static constexpr std::chrono::seconds autoCloseDelay{600};
    // How long before its show the reminder's toast is built.
    static constexpr std::chrono::seconds prepareLead{3};
    // How long after its moment a reminder is still shown.
    static constexpr std::chrono::seconds lateGrace{60};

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
    MeetingReminder(const MeetingReminder&) = delete;
    MeetingReminder& operator=(const MeetingReminder&) = delete;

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
    struct Armed {
        AnyEventPtr event;
        EventNotificationPromptPreferences preferences;
    };
    // One toast's title as the start nears and passes: its own subject, so no other toast hears
    // it, and the steps that feed it, which end with the toast.
    struct ToastTitle {
        QString eventId;
        PassthroughSubject<QString> updates;
        std::vector<AnyCancellable> steps;
        ToastIdentity toast = 0;
    };

    void arm(const Armed& armed, qint64 delayMs);
    void disarm();
    void wallClockJumped(const WallClockJump& jump);
    // Shows it now when its moment passed a moment ago or during the last jump of the clock.
    void showLateIfDue(const Armed& armed, const QDateTime& moment);
    MeetingReminderActions actionsFor(const AnyEventPtr& event, const ToastTitle& title);
    // The title built with the prepared toast of `event`, or a new one.
    std::shared_ptr<ToastTitle> titleFor(const AnyEventPtr& event);
    QString armTitleUpdates(const std::shared_ptr<ToastTitle>& title, const AnyEventPtr& event,
                            JoinEventNotificationTime lead);
    void stepTitleAt(const std::shared_ptr<ToastTitle>& title, qint64 delayMs, const QString& text);

    Dependencies d_;
    std::shared_ptr<ToastDispatching> toastDispatcher_;
    AnyCancellable joinMeetingReminderToastTimer_;
    AnyCancellable prepareTimer_;
    AnyCancellable autoJoinMeetingTimer_;
    std::shared_ptr<ToastTitle> preparedTitle_;
    std::shared_ptr<ToastTitle> shownTitle_;
    std::optional<Armed> armed_;
    std::optional<WallClockJump> lastJump_;
    // The meeting and start reminded last.
    std::optional<std::pair<QString, QDateTime>> shownFor_;
    AnyCancellable jumps_;
};

} // namespace kavri
