/*
 * Holds the plan for the next focus session (length, split into cycles, breaks, goal) and hands it
 * to the focus repository when the user starts. Input arrives two ways: through the setters and
 * selection methods, and through the subscriptions made in the constructor, which bring start
 * states, sessions, duration preferences and calendar events. Picking the single or double chip
 * only writes a preference; the resulting length comes back through applyDurationPreferences. A
 * typed length may therefore disagree with the chosen chip, and choiceCoversLength decides whether
 * the stored split still fits or bestFocusCycle has to make a new one.
 */
#include "menu/focus/MenuFocusViewModel.h"

#include "calendar/events/AnyEvent.h"
#include "core/Analytics.h"
#include "core/Localization.h"
#include "core/PreferenceKeys.h"
#include "core/SettingChange.h"
#include "platform/Preferences.h"

#include <QPointer>

namespace kavri {

namespace {

const QString page = QStringLiteral("menuFocusView");
// Equals 180 minutes, the longest length the until-next-meeting choice gives and the one it falls
// back to when no next start is known.
constexpr qint64 untilNextMeetingCap = 10800; // seconds

} // namespace

MenuFocusViewModel::MenuFocusViewModel(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , d_(std::move(dependencies))
    , meetingConflict_{localized(QStringLiteral("menu_focus_view_calendar_conflict_warning_title")),
                       localized(QStringLiteral("menu_focus_view_calendar_conflict_warning_ongoing_event"))} {
    const auto stored = storedFocusDurationPreferences();
    // Any stored count other than 1 selects the double chip. The length is not set here: it stays
    // 0, which startFocus refuses, until a plan arrives from the observer or a setter supplies
    // one.
    selectedCycle_ = stored.focusCycle == 1 ? SelectedCycle::singleCycle : SelectedCycle::doubleCycle;
    focusWithBreaks_ = stored.focusWithBreaks;
    fullTimeVM_ = stored.fullTime;
    fullBreakTimeVM_ = stored.fullBreakTime;
    focusCycle_ = stored.focusCycle;

    // The callbacks hold a QPointer instead of this, so a value delivered after the model is
    // destroyed finds null and is dropped.
    QPointer<MenuFocusViewModel> weak(this);
    d_.focusRepository->startStateSubject()
        .publisher()
        .sink([weak](FocusStartState state) {
            if (!weak || weak->startState_ == state)
                return;
            weak->startState_ = state;
            // The message of a refused start is kept when the state returns to none; only a new
            // pending state wipes it.
            if (state != FocusStartState::none)
                weak->startError_.clear();
            emit weak->changed();
        })
        .store(cancellables_);
    // A session that shows while the panel is open (a late start read back, another device's)
    // leaves nothing for the panel to start.
    d_.focusRepository->currentFocusSessionSubject()
        .publisher()
        .sink([weak](const auto& session) {
            // While this panel's own start is in flight the reset is skipped, because the answer
            // to that start is handled by the callback in startFocus.
            if (weak && session && weak->focusViewState_.shown && !weak->doingAPICall_)
                weak->resetPanel();
        })
        .store(cancellables_);
    d_.focusDurationObserver->focusDurationPublisher()
        .sink([weak](const FocusDurationPreferences& p) {
            if (weak)
                weak->applyDurationPreferences(p);
        })
        .store(cancellables_);
    // applyEvents calls the utilities without a check, so both must exist. Without the
    // subscription nextEvent_ stays null and no conflict is reported.
    if (d_.eventsRepository && d_.eventUtilities)
        d_.eventsRepository->events()
            .sink([weak](const std::vector<AnyEventPtr>& events) {
                if (weak)
                    weak->applyEvents(events);
            })
            .store(cancellables_);
}

void MenuFocusViewModel::setFocusViewState(const FocusMenuViewState& state) {
    // Showing the panel without a goal clears the previous one; hiding it leaves currentGoal as it
    // is.
    if (state.shown)
        currentGoal = state.goal.value_or(QString());
    focusViewState_ = state;
    emit changed();
}

void MenuFocusViewModel::setFocusDurationInMin(qint64 minutes) {
    // Changes the length alone. The chip follows through updateSelectedCycle and the warning
    // through updateMeetingConflict, which are separate calls.
    focusDurationInMin_ = minutes;
    emit changed();
}

QString MenuFocusViewModel::singleCycleLabel() const {
    // Reads the stored times because applySplit can overwrite the VM fields with the split of some
    // other length. With 25 and 5 stored and breaks on, this label says 30m and the double one
    // 60m.
    const qint64 m = Preferences::get(PreferenceKeys::focusFullTime) +
                     (focusWithBreaks_ ? Preferences::get(PreferenceKeys::focusFulBreakTime) : 0);
    return QString::number(m) + QLatin1Char('m');
}

QString MenuFocusViewModel::doubleCycleLabel() const {
    const qint64 m = Preferences::get(PreferenceKeys::focusFullTime) +
                     (focusWithBreaks_ ? Preferences::get(PreferenceKeys::focusFulBreakTime) : 0);
    return QString::number(2 * m) + QLatin1Char('m');
}

void MenuFocusViewModel::applyDurationPreferences(const FocusDurationPreferences& p) {
    fullTimeVM_ = p.fullTime;
    fullBreakTimeVM_ = p.fullBreakTime;
    focusCycle_ = p.focusCycle;
    focusWithBreaks_ = p.focusWithBreaks;
    // Only these two chips derive their length from the plan, for example 2 * (25 + 5) = 60. An
    // until-next-meeting or custom length survives a change of preferences.
    if (selectedCycle_ == SelectedCycle::singleCycle || selectedCycle_ == SelectedCycle::doubleCycle)
        focusDurationInMin_ = p.focusCycle * (p.fullTime + (p.focusWithBreaks ? p.fullBreakTime : 0));
    emit changed();
    updateMeetingConflict();
}

void MenuFocusViewModel::applyEvents(const std::vector<AnyEventPtr>& events) {
    nextEvent_ = d_.eventUtilities->nextEvent(events);
    ongoingEvent_ = nullptr;
    const auto upcoming = d_.eventUtilities->upcomingEvents(events);
    if (!upcoming.empty()) {
        const auto& first = upcoming.front();
        // secsTo is zero or negative once the start is reached, so an event beginning this very
        // second already counts as ongoing. An event without a start date never does.
        if (first->startDate() && d_.clock->now().secsTo(*first->startDate()) <= 0)
            ongoingEvent_ = first;
    }
    emit changed();
    updateMeetingConflict();
}

void MenuFocusViewModel::updateMeetingConflict() {
    // An ongoing event is a conflict whatever the length, so it is tested before the next event.
    if (ongoingEvent_)
        noMeetingConflict_ = false;
    else if (!nextEvent_)
        noMeetingConflict_ = true;
    else {
        // A next event without a start date gives -1, which even a length of 0 exceeds, so it
        // reports a conflict. Touching is allowed: with 1500 s left, 25 minutes fits and 26
        // minutes (1560 s) conflicts.
        const double s = nextEvent_->startDate()
                             ? double(d_.clock->utcNow().msecsTo(*nextEvent_->startDate())) / 1000.0
                             : -1.0;
        noMeetingConflict_ = !(double(focusDurationInMin_) * 60.0 > s);
    }
    emit changed();
}

void MenuFocusViewModel::applySplit(qint64 minutes) {
    // A split without a break also turns focusWithBreaks_ off, so the length check and the time
    // frames agree with it. The preference is not written, and the next plan from the observer
    // sets the flag again.
    const FocusCycle split = bestFocusCycle(minutes, focusWithBreaks_);
    fullTimeVM_ = split.focusMinutes;
    fullBreakTimeVM_ = split.breakMinutes;
    focusCycle_ = split.cycles;
    focusWithBreaks_ = split.breakMinutes > 0;
}

// A length typed without Return keeps the chip chosen before; it is not that chip's length.
bool MenuFocusViewModel::choiceCoversLength() const {
    // With 25 + 5 and a focusCycle_ of 2, only a length of 60 is covered; 45 typed under the same
    // chip is not.
    const qint64 cycle = fullTimeVM_ + (focusWithBreaks_ ? fullBreakTimeVM_ : 0);
    switch (selectedCycle_) {
    case SelectedCycle::singleCycle:
    case SelectedCycle::doubleCycle:
        return focusDurationInMin_ == focusCycle_ * cycle;
    case SelectedCycle::untilNextMeeting:
        return focusDurationInMin_ == untilNextMeetingLength_;
    case SelectedCycle::customValue:
        return false;
    }
    return false;
}

// Computes the same split that startFocus stores through applySplit, but changes nothing, so it
// can be called at any time for display.
FocusCycle MenuFocusViewModel::plannedCycle() const {
    if (choiceCoversLength())
        return {fullTimeVM_, fullBreakTimeVM_, focusCycle_, focusWithBreaks_ && fullBreakTimeVM_ > 0};
    return bestFocusCycle(focusDurationInMin_, focusWithBreaks_);
}

void MenuFocusViewModel::untilNextMeetingSelected() {
    qint64 s = untilNextMeetingCap;
    // A start already passed gives 0 and one beyond the cap gives the cap.
    if (nextEvent_ && nextEvent_->startDate())
        s = std::clamp<qint64>(d_.clock->now().secsTo(*nextEvent_->startDate()), 0, untilNextMeetingCap);
    // Rounds down so that the length does not run into the meeting: 2870 s gives 47 minutes, not
    // 48.
    focusDurationInMin_ = s / 60;
    // Remembered so that choiceCoversLength can tell this length from one typed afterwards.
    untilNextMeetingLength_ = focusDurationInMin_;
    applySplit(focusDurationInMin_);
    selectedCycle_ = SelectedCycle::untilNextMeeting;
    emit changed();
    updateMeetingConflict();
    logAnalyticsEvent(QStringLiteral("FocusMenuUntilNextMeetingSelected"),
                      {{QStringLiteral("newValue"), QStringLiteral("true")}, {QStringLiteral("page"), page}});
}

void MenuFocusViewModel::selectCycle(SelectedCycle cycle, qint64 count, bool logEvent) {
    // Must precede the preference writes: applyDurationPreferences recomputes the length only if
    // the chip is already single or double. Coming from until next meeting, the old length would
    // otherwise remain.
    selectedCycle_ = cycle;
    emit changed();
    // Writing the other value first makes the plan arrive again even when it is unchanged.
    if (Preferences::get(PreferenceKeys::focusCycle) == count)
        Preferences::set(PreferenceKeys::focusCycle, count == 1 ? qint64(2) : qint64(1));
    // Has to be the last write, as its value is the one that stays. Picking double with 2 already
    // stored writes 1 and then 2.
    Preferences::set(PreferenceKeys::focusCycle, count);
    if (logEvent)
        logAnalyticsEvent(
            QStringLiteral("FocusMenuCycleSelected"),
            {{QStringLiteral("newValue"), QString::number(focusCycle_)}, {QStringLiteral("page"), page}});
}

void MenuFocusViewModel::singleCycleSelected(bool logEvent) {
    selectCycle(SelectedCycle::singleCycle, 1, logEvent);
}

void MenuFocusViewModel::doubleCycleSelected(bool logEvent) {
    selectCycle(SelectedCycle::doubleCycle, 2, logEvent);
}

void MenuFocusViewModel::updateSelectedCycle() {
    // With 25 + 5, a length of 30 selects the single chip, 60 the double one and 45 the custom
    // one. Until next meeting is kept even if the length changes. Only the chip moves: focusCycle_
    // and the preference stay, so choiceCoversLength still compares against the old count.
    const qint64 cycle = fullTimeVM_ + (focusWithBreaks_ ? fullBreakTimeVM_ : 0);
    if (selectedCycle_ != SelectedCycle::untilNextMeeting) {
        if (focusDurationInMin_ == cycle)
            selectedCycle_ = SelectedCycle::singleCycle;
        else if (focusDurationInMin_ == 2 * cycle)
            selectedCycle_ = SelectedCycle::doubleCycle;
        else
            selectedCycle_ = SelectedCycle::customValue;
    }
    emit changed();
}

void MenuFocusViewModel::setFocusWithBreaks(bool value) {
    if (Preferences::get(PreferenceKeys::focusWithBreaks) == value)
        return;
    // The field is not written here; it follows, together with the length, when the observer
    // publishes the changed plan.
    Preferences::set(PreferenceKeys::focusWithBreaks, value);
    logAnalyticsEvent(
        QStringLiteral("setFocusWithBreak"),
        {{QStringLiteral("newValue"), boolText(focusWithBreaks_)}, {QStringLiteral("page"), page}});
}

void MenuFocusViewModel::toggleBreakToolTip() {
    isBreakToolTipShown_ = !isBreakToolTipShown_;
    emit changed();
    logAnalyticsEvent(QStringLiteral("FocusMenuBreakTooltipClicked"),
                      {{QStringLiteral("newValue"), boolText(isBreakToolTipShown_)}});
}

void MenuFocusViewModel::toggleFocusWarning() {
    isFocusWarningShown_ = !isFocusWarningShown_;
    emit changed();
    logAnalyticsEvent(
        QStringLiteral("FocusWarningButtonClicked"),
        {{QStringLiteral("newValue"), boolText(isFocusWarningShown_)}, {QStringLiteral("page"), page}});
}

void MenuFocusViewModel::setBreakToolTipShown(bool shown) {
    if (isBreakToolTipShown_ == shown)
        return;
    isBreakToolTipShown_ = shown;
    emit changed();
}

void MenuFocusViewModel::setFocusWarningShown(bool shown) {
    if (isFocusWarningShown_ == shown)
        return;
    isFocusWarningShown_ = shown;
    emit changed();
}

void MenuFocusViewModel::resetPanel() {
    currentGoal.clear();
    // Passing false keeps the reset out of analytics.
    if (Preferences::get(PreferenceKeys::focusCycle) == 1)
        singleCycleSelected(false);
    else
        doubleCycleSelected(false);
    // The chip call has normalised the stored count by now: a stored 3 selected double and was
    // rewritten as 2, so the length here is two cycles.
    focusDurationInMin_ = Preferences::get(PreferenceKeys::focusCycle) *
                          (fullTimeVM_ + (focusWithBreaks_ ? fullBreakTimeVM_ : 0));
    focusViewState_ = FocusMenuViewState::hidden();
    emit changed();
}

void MenuFocusViewModel::startFocus(std::function<void()> completion) {
    if (closeScreen) {
        // Spent before the other checks, so it blocks exactly one call, and completion is not run
        // for that call.
        closeScreen = false;
        return;
    }
    // This panel's own start is on its way.
    if (doingAPICall_ || focusDurationInMin_ <= 0)
        return;
    // The session runs the plan the break row shows.
    if (!choiceCoversLength())
        applySplit(focusDurationInMin_);
    // Raised before the repository is called: the session sink in the constructor then leaves the
    // panel alone, and a second startFocus returns early.
    doingAPICall_ = true;
    startError_.clear();
    emit changed();
    logAnalyticsEvent(QStringLiteral("focusMenuFocusStarted"),
                      {{QStringLiteral("currentGoal"), currentGoal},
                       {QStringLiteral("totalDuration"), QString::number(focusDurationInMin_)},
                       {QStringLiteral("focusDuration"), QString::number(fullTimeVM_)},
                       {QStringLiteral("breakDuration"), QString::number(fullBreakTimeVM_)},
                       {QStringLiteral("focusCycle"), QString::number(focusCycle_)}});
    // Built after applySplit may have replaced the split, so the frames match the length being
    // sent.
    const auto frames = makeFocusTimeFrames(focusCycle_, fullTimeVM_, fullBreakTimeVM_, focusWithBreaks_);
    QPointer<MenuFocusViewModel> weak(this);
    // A session that shows takes the panel's place as a started one does.
    d_.focusRepository->startFocusSession(currentGoal, focusDurationInMin_, frames,
                                          [weak, completion](FocusStartOutcome outcome) {
                                              const bool shows = outcome == FocusStartOutcome::started ||
                                                                 outcome == FocusStartOutcome::sessionShows;
                                              // Comes before the QPointer check, so the caller
                                              // hears of a showing session even if the model is
                                              // gone. If completion itself deletes the model, weak
                                              // is null by the next test.
                                              if (shows && completion)
                                                  completion();
                                              if (weak)
                                                  weak->startAnswered(outcome);
                                          });
}

void MenuFocusViewModel::startAnswered(FocusStartOutcome outcome) {
    // Lowered for every outcome; otherwise the guard in startFocus would turn down all later
    // starts.
    doingAPICall_ = false;
    // Not answered in time, the start may have been carried out: its own line says so meanwhile;
    // one not taken shows the other start's state.
    if (outcome == FocusStartOutcome::failed)
        startError_ = localized(QStringLiteral("menu_focus_view_start_failed"));
    emit changed();
}

QString MenuFocusViewModel::startError() const {
    // Trying again could start twice: the start is not taken until the back-end shows the session
    // or is no longer read for it.
    if (startState_ == FocusStartState::unanswered)
        return localized(QStringLiteral("menu_focus_view_start_unconfirmed"));
    return startError_;
}

} // namespace kavri
