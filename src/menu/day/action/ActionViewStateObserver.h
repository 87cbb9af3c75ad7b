#pragma once

#include "account/FocusSessionRegistering.h"
#include "calendar/contracts/ActionViewStateObservable.h"
#include "calendar/contracts/FocusSuggestionRegistering.h"
#include "platform/Clock.h"

#include <chrono>
#include <functional>
#include <memory>

namespace kavri {

// Decides which card the menu shows on top, from the focus session, the focus suggestion,
// the set-up values, the event at hand and the reflection-sent flag.
class ActionViewStateObserver final : public ActionViewStateObservable,
                                      public std::enable_shared_from_this<ActionViewStateObserver> {
public:
    // How long the reflection-sent confirmation holds.
    static constexpr std::chrono::milliseconds animationDuration{7000};

    // An index in 0 ..< count, each equally likely.
    using RandomIndex = std::function<qsizetype(qsizetype count)>;

    struct Dependencies {
        // Absent while no focus subsystem is registered: then no session ever runs.
        std::shared_ptr<FocusSessionRegistering> focusRepository;
        std::shared_ptr<FocusSuggestionRegistering> focusSuggestionRepository;
        std::shared_ptr<FeatureSetupObserving> featureSetupObserver;
        // The set-up values read once at launch; the initial decision is made on them.
        FeatureSetupValues initialSetupValues;
        std::shared_ptr<Clock> clock;
        // The system's generator unless a test seeds one.
        RandomIndex randomIndex;
    };

    explicit ActionViewStateObserver(Dependencies dependencies);
    ActionViewStateObserver(const ActionViewStateObserver&) = delete;
    ActionViewStateObserver& operator=(const ActionViewStateObserver&) = delete;

    const CurrentValueSubject<AnyEventPtr>& actionEventPipeline() const override {
        return actionEventPipeline_;
    }
    const CurrentValueSubject<bool>& actionableCalendarExists() const override {
        return actionableCalendarExists_;
    }
    const CurrentValueSubject<bool>& reflectionJustSentSubject() const { return reflectionJustSentSubject_; }
    void reflectionJustSent() override;
    Publisher<ActionViewDisplayPreferences> actionViewStatePipeline() const override;
    ActionViewType actionViewType(const AnyEventPtr& event,
                                  const std::optional<ProfileActiveFocusSession>& focusSession,
                                  const FeatureSetupValues& setupValues,
                                  const FocusSuggestion& focusSuggestion, bool focusRecentlyFinished,
                                  bool reflectionJustSent) const override;
    // The set-up card among those due, drawn at random; none when none is due.
    std::optional<Feature> featureSetupCard(const FeatureSetupValues& setupValues) const;

private:
    double nowSeconds() const;

    Dependencies deps_;
    CurrentValueSubject<AnyEventPtr> actionEventPipeline_{nullptr};
    CurrentValueSubject<bool> reflectionJustSentSubject_{false};
    CurrentValueSubject<bool> actionableCalendarExists_{false};
    // Stands for the focus session while no focus subsystem is registered.
    CurrentValueSubject<FocusSessionStatus> noFocusSession_{FocusSessionStatus{}};
    CancellableSet resets_;
};

} // namespace kavri
