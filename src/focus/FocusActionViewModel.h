#pragma once

#include "account/FocusSessionRegistering.h"
#include "calendar/EventsAggregating.h"
#include "calendar/events/EventInfoExtracting.h"
#include "core/UserNotificationsHandling.h"
#include "focus/FocusBreakSkipping.h"
#include "focus/FocusStatusBarTitling.h"
#include "platform/Clock.h"
#include "platform/dnd/DoNotDisturbSwitching.h"
#include "platform/sound/SoundPlaying.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace kavri {

// The one model of the running focus session: remaining time, progress, the current frame and
// its breaks (with sounds and notifications), the goal, calendar conflicts and the status text.
class FocusActionViewModel final : public QObject, public FocusStatusBarTitling, public FocusBreakSkipping {
    Q_OBJECT
    Q_PROPERTY(qint64 currentTimeRemaining READ currentTimeRemaining NOTIFY changed)
    Q_PROPERTY(float progressValue READ progressValue NOTIFY changed)
    Q_PROPERTY(bool isErrorToolTipShown READ isErrorToolTipShown WRITE setErrorToolTipShown NOTIFY changed)
    Q_PROPERTY(bool currentlyInBreakSession READ currentlyInBreakSession NOTIFY changed)
    Q_PROPERTY(bool timerIsPaused READ timerIsPaused NOTIFY changed)
    Q_PROPERTY(bool noMeetingConflict READ noMeetingConflict NOTIFY changed)
    Q_PROPERTY(QString focusGoalString READ focusGoalString WRITE setFocusGoalString NOTIFY changed)
    Q_PROPERTY(QString focusGoal READ focusGoal NOTIFY changed)
    Q_PROPERTY(qint64 totalTime READ totalTime NOTIFY changed)

public:
    enum class FocusGoalEditMode { idle, hovered, editing };

    struct Dependencies {
        std::shared_ptr<FocusSessionRegistering> focusRepository;
        // Null while those subsystems are not registered.
        std::shared_ptr<EventsAggregating> eventsRepository;
        std::shared_ptr<EventInfoExtracting> eventUtilities;
        std::shared_ptr<UserNotificationsHandling> userNotificationsHandler;
        std::shared_ptr<SoundPlaying> sound;
        std::shared_ptr<Clock> clock;
        // Opens the menu popover, where the break shows when no notification can.
        std::function<void()> showMenu;
        // The desktop's switch our sessions silence; null when none is registered.
        std::shared_ptr<DoNotDisturbSwitching> doNotDisturb = nullptr;
    };

    explicit FocusActionViewModel(Dependencies dependencies, QObject* parent = nullptr);

    const std::optional<ProfileActiveFocusSession>& focusSession() const { return focusSession_; }
    qint64 currentTimeRemaining() const { return currentTimeRemaining_; }
    float progressValue() const { return progressValue_; }
    bool isErrorToolTipShown() const { return isErrorToolTipShown_; }
    void setErrorToolTipShown(bool shown);
    const std::vector<FocusTimeFrame>& timeFrames() const { return timeFrames_; }
    bool currentlyInBreakSession() const { return currentlyInBreakSession_; }
    bool timerIsPaused() const { return timerIsPaused_; }
    bool noMeetingConflict() const { return noMeetingConflict_; }
    QString focusGoalString() const { return focusGoalString_; }
    void setFocusGoalString(const QString& goal);
    FocusGoalEditMode editMode() const { return editMode_; }
    void setEditMode(FocusGoalEditMode mode);
    const std::pair<QString, QString>& meetingConflict() const { return meetingConflict_; }
    // What the session's owner takes now of the card's acts.
    const FocusSessionActs& acts() const { return acts_; }
    QString focusGoal() const { return focusGoal_; }
    qint64 totalTime() const { return totalTime_; }

    std::optional<int> currentTimeFrameIndex() const;
    // The current frame and the share of it already spent.
    std::optional<std::pair<int, float>> currentFrameProgress() const;

    QString statusBarTitle(qint64 length) const override;
    void skipBreakOrEndSession() override;
    // Stops (`completed`) or pauses the session; a failure is told by actionError() until the
    // next one or another session, and the session stays as the back-end still holds it.
    void endSession(bool completed);
    // Resumes the paused session; a refusal is told by actionError() as a failed pause is.
    void resume();
    QString actionError() const;
    void skipBreak();
    void updateGoal();

    // "01:05", "01:02:05".
    static QString timerText(double seconds);
    // "(<1m left)", "(25m left)", "(1h left)", "(1h 31m left)"; empty for no time.
    static QString timeLeftText(double seconds);

signals:
    void changed();

private:
    using EventsValue = std::optional<std::vector<AnyEventPtr>>;
    void applySession(const std::optional<ProfileActiveFocusSession>& session);
    void timeFrameTick(qint64 remaining, const EventsValue& events);
    void setBreakActive(bool value);
    void takeCurrentFrameQuietly();
    bool checkNoMeetingConflict(const EventsValue& events) const;
    void sendBreakNotification(bool start);
    void deliverBreakNotice(bool start, bool critical);
    void withdrawBreakNotices(const QStringList& identifiers);
    void showMenuSoon();
    static bool sessionSilencesDesktop();
    void play(const QString& name);

    Dependencies d_;
    std::optional<ProfileActiveFocusSession> focusSession_;
    qint64 currentTimeRemaining_ = 0;
    // The session's seconds left at the countdown's last publication.
    qint64 tickedRemaining_ = 0;
    float progressValue_ = 0;
    bool isErrorToolTipShown_ = false;
    std::vector<FocusTimeFrame> timeFrames_;
    bool currentlyInBreakSession_ = false;
    bool timerIsPaused_ = false;
    bool noMeetingConflict_ = true;
    QString focusGoalString_;
    FocusGoalEditMode editMode_ = FocusGoalEditMode::idle;
    std::pair<QString, QString> meetingConflict_;
    FocusSessionActs acts_;
    QString focusGoal_;
    qint64 totalTime_ = 0;
    QString actionError_;
    FocusStartState startState_ = FocusStartState::none;
    CancellableSet cancellables_;
};

} // namespace kavri
