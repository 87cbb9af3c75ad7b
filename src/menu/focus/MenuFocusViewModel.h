#pragma once

#include "account/FocusPlan.h"
#include "account/FocusSessionRegistering.h"
#include "calendar/EventsAggregating.h"
#include "calendar/events/EventInfoExtracting.h"
#include "platform/Clock.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace kavri {

// The length choice of the set-up panel.
enum class SelectedCycle { singleCycle = 1, doubleCycle = 2, untilNextMeeting = 3, customValue = 4 };

// Whether the set-up panel shows; a shown panel may carry the goal to pre-fill.
struct FocusMenuViewState {
    bool shown = false;
    std::optional<QString> goal;

    static FocusMenuViewState hidden() { return {}; }
    static FocusMenuViewState show(std::optional<QString> goal = std::nullopt) {
        return {true, std::move(goal)};
    }
    bool operator==(const FocusMenuViewState&) const = default;
};

// The model of the focus set-up panel: the length of the next session, breaks, the goal, the
// calendar conflict of that length, and the start.
class MenuFocusViewModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(qint64 focusDurationInMin READ focusDurationInMin WRITE setFocusDurationInMin NOTIFY changed)
    Q_PROPERTY(bool doingAPICall READ doingAPICall NOTIFY changed)
    Q_PROPERTY(bool noMeetingConflict READ noMeetingConflict NOTIFY changed)
    Q_PROPERTY(QString startError READ startError NOTIFY changed)

public:
    struct Dependencies {
        std::shared_ptr<FocusDurationObserving> focusDurationObserver;
        std::shared_ptr<FocusSessionRegistering> focusRepository;
        std::shared_ptr<EventsAggregating> eventsRepository; // null while the calendar is not registered
        std::shared_ptr<EventInfoExtracting> eventUtilities;
        std::shared_ptr<Clock> clock;
    };

    explicit MenuFocusViewModel(Dependencies dependencies, QObject* parent = nullptr);

    QString currentGoal;
    // Set by the panel's close action; swallows the next start.
    bool closeScreen = false;

    const FocusMenuViewState& focusViewState() const { return focusViewState_; }
    void setFocusViewState(const FocusMenuViewState& state);
    qint64 focusDurationInMin() const { return focusDurationInMin_; }
    void setFocusDurationInMin(qint64 minutes);
    bool isBreakToolTipShown() const { return isBreakToolTipShown_; }
    bool isFocusWarningShown() const { return isFocusWarningShown_; }
    bool noMeetingConflict() const { return noMeetingConflict_; }
    SelectedCycle selectedCycle() const { return selectedCycle_; }
    bool focusWithBreaks() const { return focusWithBreaks_; }
    qint64 fullTimeVM() const { return fullTimeVM_; }
    qint64 fullBreakTimeVM() const { return fullBreakTimeVM_; }
    qint64 focusCycle() const { return focusCycle_; }
    const AnyEventPtr& nextEvent() const { return nextEvent_; }
    // A start of this panel's, or anyone's (the hot key, a suggestion), is on its way.
    bool doingAPICall() const { return doingAPICall_ || startState_ == FocusStartState::onItsWay; }
    // Where the latest start stands, whoever asked for it: none while no start is pending.
    FocusStartState startState() const { return startState_; }
    // A start is on its way or not settled yet, whoever asked for it: no other is taken.
    bool startPending() const { return doingAPICall_ || startState_ != FocusStartState::none; }
    const std::pair<QString, QString>& meetingConflict() const { return meetingConflict_; }
    // A short text after a start the back-end refused, or while one got no answer in time (until
    // its session shows or the back-end is no longer read for it); empty otherwise.
    QString startError() const;

    QString singleCycleLabel() const;
    QString doubleCycleLabel() const;
    // The split a start would run now: that of the chosen chip while the length is its length,
    // else the typed length's own. The break row shows it, so it reads what the session does.
    FocusCycle plannedCycle() const;

    void singleCycleSelected(bool logEvent);
    void doubleCycleSelected(bool logEvent);
    void untilNextMeetingSelected();
    void updateSelectedCycle();
    void setFocusWithBreaks(bool value);
    void toggleBreakToolTip();
    void toggleFocusWarning();
    // The pop-ups closed by a click elsewhere: no toggle, nothing logged.
    void setBreakToolTipShown(bool shown);
    void setFocusWarningShown(bool shown);
    void resetPanel();
    void startFocus(std::function<void()> completion);
    void updateMeetingConflict();

signals:
    void changed();

private:
    void applyDurationPreferences(const FocusDurationPreferences& p);
    void applyEvents(const std::vector<AnyEventPtr>& events);
    void selectCycle(SelectedCycle cycle, qint64 count, bool logEvent);
    void applySplit(qint64 minutes);
    bool choiceCoversLength() const;
    void startAnswered(FocusStartOutcome outcome);

    Dependencies d_;
    FocusMenuViewState focusViewState_;
    qint64 focusDurationInMin_ = 0;
    bool isBreakToolTipShown_ = false;
    bool isFocusWarningShown_ = false;
    bool noMeetingConflict_ = true;
    SelectedCycle selectedCycle_ = SelectedCycle::singleCycle;
    bool focusWithBreaks_ = true;
    qint64 fullTimeVM_ = 25;
    qint64 fullBreakTimeVM_ = 5;
    qint64 focusCycle_ = 1;
    // The length the until-next-meeting choice split.
    qint64 untilNextMeetingLength_ = 0;
    AnyEventPtr nextEvent_;
    AnyEventPtr ongoingEvent_;
    bool doingAPICall_ = false;
    FocusStartState startState_ = FocusStartState::none;
    QString startError_;
    std::pair<QString, QString> meetingConflict_;
    CancellableSet cancellables_;
};

} // namespace kavri
