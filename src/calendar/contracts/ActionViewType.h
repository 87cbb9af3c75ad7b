#pragma once

#include "calendar/contracts/FocusActionViewType.h"
#include "calendar/events/EventInfoExtracting.h"
#include "core/contracts/FeatureSetupObserving.h"

#include <optional>

namespace kavri {

// The card the menu shows on top. Equality compares the case only: two meetings with
// different events are equal, and so are two focus cards or two set-up cards.
class ActionViewType {
public:
    enum class Case { focus, meeting, featureSetup, demoEvent, idle, focusBelatedTour, reflectionJustSent };

    ActionViewType() = default;
    static ActionViewType focus(FocusActionViewType viewType) {
        ActionViewType t(Case::focus);
        t.focus_ = std::move(viewType);
        return t;
    }
    static ActionViewType meeting(AnyEventPtr event) {
        ActionViewType t(Case::meeting);
        t.event_ = std::move(event);
        return t;
    }
    static ActionViewType featureSetup(Feature feature) {
        ActionViewType t(Case::featureSetup);
        t.feature_ = feature;
        return t;
    }
    static ActionViewType demoEvent() { return ActionViewType(Case::demoEvent); }
    static ActionViewType idle() { return ActionViewType(Case::idle); }
    static ActionViewType focusBelatedTour() { return ActionViewType(Case::focusBelatedTour); }
    static ActionViewType reflectionJustSent() { return ActionViewType(Case::reflectionJustSent); }

    Case kind() const { return case_; }
    // The payloads: the focus card's kind, the meeting's event, the set-up card's feature.
    const std::optional<FocusActionViewType>& focusViewType() const { return focus_; }
    const AnyEventPtr& event() const { return event_; }
    const std::optional<Feature>& feature() const { return feature_; }

    bool operator==(const ActionViewType& other) const { return case_ == other.case_; }

private:
    explicit ActionViewType(Case c)
        : case_(c) {}

    Case case_ = Case::idle;
    std::optional<FocusActionViewType> focus_;
    AnyEventPtr event_;
    std::optional<Feature> feature_;
};

// One decision as the decision pipeline publishes it.
struct ActionViewDisplayPreferences {
    ActionViewType actionType;
};

} // namespace kavri
