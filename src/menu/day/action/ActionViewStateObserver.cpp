/*
 * Decides which card the menu's action area shows. The pipeline combines the set-up values, focus
 * status, action event, just-sent flag and focus suggestion, and passes each new combination to
 * actionViewType, which returns the first case that holds. Time is read from the clock at each
 * decision but is not an input, so time passing alone brings no new decision.
 */
#include "menu/day/action/ActionViewStateObserver.h"

#include "calendar/events/AnyEvent.h"
#include "calendar/events/EventUtility.h"
#include "core/PreferenceKeys.h"

#include <QRandomGenerator>

#include <vector>

namespace kavri {

ActionViewStateObserver::ActionViewStateObserver(Dependencies dependencies)
    : deps_(std::move(dependencies)) {
    // The default source answers from 0 to count - 1; a caller can supply its own for a
    // predictable pick.
    if (!deps_.randomIndex)
        deps_.randomIndex = [](qsizetype count) { return QRandomGenerator::global()->bounded(count); };
}

// Seconds since the epoch with a fractional part, the unit in which the suggestion and set-up
// times are compared.
double ActionViewStateObserver::nowSeconds() const {
    return static_cast<double>(deps_.clock->utcNow().toMSecsSinceEpoch()) / 1000.0;
}

void ActionViewStateObserver::reflectionJustSent() {
    reflectionJustSentSubject_.send(true);
    // Each call ends its own hold; a later call does not extend an earlier one.
    std::weak_ptr<ActionViewStateObserver> weak = weak_from_this();
    resets_.insert(deps_.clock->after(animationDuration, [weak] {
        if (const auto self = weak.lock())
            self->reflectionJustSentSubject_.send(false);
    }));
}

// The order of the checks is the priority of the cards. During a session, for instance, a meeting
// with a link that is under way is not offered: the focus card shows, with a null event.
ActionViewType ActionViewStateObserver::actionViewType(
    const AnyEventPtr& event, const std::optional<ProfileActiveFocusSession>& focusSession,
    const FeatureSetupValues& setupValues, const FocusSuggestion& focusSuggestion, bool focusRecentlyFinished,
    bool reflectionJustSent) const {
    const QDateTime now = deps_.clock->utcNow();
    if (focusSession) {
        // The event goes with the session only if it is a focus blocker running now; otherwise the
        // session's card stands without one.
        const bool blockerUnderWay = event && event->isOngoing(now) && EventUtility::isFocusBlocker(*event);
        return ActionViewType::focus(FocusActionViewType::focusEvent(blockerUnderWay ? event : nullptr));
    }
    if (focusRecentlyFinished)
        return ActionViewType::focus(FocusActionViewType::justEnded());
    if (reflectionJustSent)
        return ActionViewType::reflectionJustSent();
    if (setupValues.demoEvent && actionableCalendarExists_.value())
        return ActionViewType::demoEvent();
    // An all-day event with a link falls through to the later checks.
    if (event && event->meetingLink() && (event->isOngoing(now) || event->startsWithinTenMinutes(now)) &&
        !event->isAllDay())
        return ActionViewType::meeting(event);
    // The comparison is strict: at exactly the stored time the suggestion is still held back.
    if (event && event->isSoloEventNowOrSoon(now) &&
        nowSeconds() > focusSuggestion.focusSuggestionRemainingTime)
        return ActionViewType::focus(FocusActionViewType::suggestForEvent(event));
    if (focusSuggestion.showBelatedFocusTour && focusSuggestion.dailyFocusSuggestion)
        return ActionViewType::focusBelatedTour();
    if (focusSuggestion.showDailyFocus && focusSuggestion.dailyFocusSuggestion)
        return ActionViewType::focus(FocusActionViewType::suggestDaily());
    if (const auto feature = featureSetupCard(setupValues))
        return ActionViewType::featureSetup(*feature);
    return ActionViewType::idle();
}

// Collects the cards that are due and picks one at random, or returns nothing when none is.
std::optional<Feature>
ActionViewStateObserver::featureSetupCard(const FeatureSetupValues& setupValues) const {
    const double now = nowSeconds();
    std::vector<Feature> due;
    if (now > setupValues.askInviteFriend)
        due.push_back(Feature::inviteFriend);
    // One time gates all three set-up cards, apart from the invitation's own. With both times
    // past, the build current, the shortcut installed and Slack not integrated, the list is the
    // invitation and Slack.
    if (now > setupValues.featureSetup) {
        if (Preferences::get(PreferenceKeys::buildVersion) < setupValues.latestBuild)
            due.push_back(Feature::updateApp);
        if (!setupValues.totalDNDShortcutState.installed)
            due.push_back(Feature::macDND);
        if (!setupValues.slackIntegrated)
            due.push_back(Feature::slack);
    }
    if (due.empty())
        return std::nullopt;
    const auto count = static_cast<qsizetype>(due.size());
    // For a count of 3, an answer of -1 gives index 2 and an answer of 4 gives 1.
    const qsizetype index = deps_.randomIndex(count);
    // A source that answers out of range is taken modulo the count rather than read past the end.
    return due[static_cast<std::size_t>(((index % count) + count) % count)];
}

Publisher<ActionViewDisplayPreferences> ActionViewStateObserver::actionViewStatePipeline() const {
    using Inputs = std::tuple<FeatureSetupValues, FocusSessionStatus, AnyEventPtr, bool>;
    // combineLatest needs a value from each input, so a subject of the observer's own stands in
    // when there is no session source. Repeated equal statuses are dropped.
    const auto focusStatus =
        (deps_.focusRepository ? deps_.focusRepository->focusSessionStatusSubject() : noFocusSession_)
            .publisher()
            .removeDuplicates();
    const auto inputs =
        combineLatest<Never>(deps_.featureSetupObserver->featureSetupPipeline().publisher(), focusStatus,
                             actionEventPipeline_.publisher(), reflectionJustSentSubject_.publisher());
    const auto combined =
        combineLatest<Never>(inputs, deps_.focusSuggestionRepository->focusSuggestionSubject().publisher());

    // The subscription does not keep the observer alive; once it is gone, compactMap drops the
    // values that still arrive.
    std::weak_ptr<const ActionViewStateObserver> weak = weak_from_this();
    const auto decisions = combined.compactMap([weak](const std::tuple<Inputs, FocusSuggestion>& latest)
                                                   -> std::optional<ActionViewDisplayPreferences> {
        const auto self = weak.lock();
        if (!self)
            return std::nullopt;
        const auto& [setup, status, event, reflection] = std::get<0>(latest);
        return ActionViewDisplayPreferences{self->actionViewType(event, status.focusSession, setup,
                                                                 std::get<1>(latest),
                                                                 status.focusRecentlyFinished, reflection)};
    });

    // Without an event, session or suggestion: the demo meeting, a set-up card or nothing.
    const ActionViewDisplayPreferences initial{
        actionViewType(nullptr, std::nullopt, deps_.initialSetupValues, FocusSuggestion{}, false, false)};
    // Each subscriber gets the initial decision before the combined inputs are subscribed to, so
    // it has a card to show at once. That decision is made when this method is called, not at
    // subscription.
    return Publisher<ActionViewDisplayPreferences>(
        [initial, decisions](Subscriber<ActionViewDisplayPreferences> down) {
            down.receive(initial);
            return decisions.subscribe(std::move(down));
        });
}

} // namespace kavri
