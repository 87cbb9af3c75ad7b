#pragma once

#include "account/ProfileFocusSession.h"
#include "calendar/contracts/ActionViewType.h"
#include "calendar/contracts/FocusSuggestion.h"
#include "calendar/contracts/ReflectionJustSentHandling.h"
#include "calendar/events/EventInfoExtracting.h"
#include "core/contracts/FeatureSetupObserving.h"
#include "platform/Reactive.h"

#include <optional>

namespace kavri {

// The popover's action-card decision.
class ActionViewStateObservable : public ReflectionJustSentHandling {
public:
    ~ActionViewStateObservable() override = default;
    // The event the card considers: a meeting to join, or a solo event now or soon; null for none.
    virtual const CurrentValueSubject<AnyEventPtr>& actionEventPipeline() const = 0;
    // Whether a connected account has a subscribed calendar; written by the calendar accounts'
    // settings after each load, read at each decision.
    virtual const CurrentValueSubject<bool>& actionableCalendarExists() const = 0;
    // Shows the reflection-sent confirmation for a moment (7 s).
    void reflectionJustSent() override = 0;
    // An initial decision, then a decision for every change of its inputs (equal ones too).
    // Each call builds a new publisher; the observer must outlive its subscriptions.
    virtual Publisher<ActionViewDisplayPreferences> actionViewStatePipeline() const = 0;
    // The decision itself, at the present moment.
    virtual ActionViewType actionViewType(const AnyEventPtr& event,
                                          const std::optional<ProfileActiveFocusSession>& focusSession,
                                          const FeatureSetupValues& setupValues,
                                          const FocusSuggestion& focusSuggestion, bool focusRecentlyFinished,
                                          bool reflectionJustSent) const = 0;
};

} // namespace kavri
