/*
 * Stands in for what the menu's action card reads and turns its decision into text a test can
 * compare. The fakes hold their current-value subjects as public members, so a test sends a value
 * straight into one and readers see it through the const accessor. ActionWorld joins a focus
 * session, a suggestion, set-up values and the manual clock in one ActionViewStateObserver, and
 * its helpers place events relative to that clock. A test arranges the subjects, takes the
 * observer's choice and passes it to describe. Commands on the session and goals fakes change
 * nothing they publish.
 */
#pragma once

// Doubles of what the menu's models read, and a small world of events on the manual clock
// (2024-03-05 09:00 UTC).

#include "calendar/events/EventsRepresentationObserving.h"
#include "calendar/fakes/EventTestKit.h"
#include "calendar/fakes/FlowDoubles.h"
#include "core/contracts/FeatureSetupObserving.h"
#include "focus/GoalsAggregating.h"
#include "menu/day/action/ActionViewStateObserver.h"
#include "platform/Preferences.h"
#include "support/InertFocusSessions.h"

#include <QRandomGenerator>

#include <limits>

namespace kavri::test {

// Set-up values that change only when a test sends them.
class FixedFeatureSetupObserver final : public FeatureSetupObserving {
public:
    explicit FixedFeatureSetupObserver(const FeatureSetupValues& values)
        : pipeline(values) {}
    const CurrentValueSubject<FeatureSetupValues>& featureSetupPipeline() const override { return pipeline; }
    CurrentValueSubject<FeatureSetupValues> pipeline;
};

class FakeFocusSession final : public InertFocusSessions {
public:
    // Neither callback runs and status keeps its value, so a session's end shows up only when a
    // test sends a new status.
    void endFocusSession(bool, std::function<void()>, std::function<void()>) override {}
    const CurrentValueSubject<FocusSessionStatus>& focusSessionStatusSubject() const override {
        return status;
    }
    CurrentValueSubject<FocusSessionStatus> status{FocusSessionStatus{}};
};

class FakeGoals final : public GoalsAggregating {
public:
    const CurrentValueSubject<std::vector<GoalResponse>>& goalsPipeline() const override { return goals; }
    const CurrentValueSubject<bool>& requestInProgressSubject() const override { return requestInProgress; }
    void resetGoalsIfDayChanged() override {}
    // Runs the callback before it returns, as if today's goals had already arrived; the returned
    // handle is empty.
    AnyCancellable whenTodayFetched(std::function<void()> then) override {
        then();
        return {};
    }
    // The three changes below drop both callbacks and leave the list alone, so a caller hears of
    // neither success nor failure.
    void addGoal(const QString&, std::function<void()>, std::function<void()>) override {}
    void updateGoal(const QString&, const QString&, std::function<void()>, std::function<void()>) override {}
    void checkOffGoal(const QString&, std::function<void()>, std::function<void()>) override {}
    CurrentValueSubject<std::vector<GoalResponse>> goals{{}};
    CurrentValueSubject<bool> requestInProgress{false};
};

constexpr double farFuture = 4102444800.0; // 2100-01-01

// Set-up values under which no set-up card and no demo meeting is due.
inline FeatureSetupValues nothingToSetUp() {
    // The times count in seconds since 1970, so with the clock in 2024 both dates lie about 76
    // years ahead. Fields not set here keep their defaults.
    FeatureSetupValues v;
    v.featureSetup = farFuture;
    v.askInviteFriend = farFuture;
    v.demoEvent = false;
    v.slackIntegrated = true;
    v.totalDNDShortcutState = {true, true, true};
    v.latestBuild = 83;
    return v;
}

// Ten minutes into a 25-minute session on the manual clock: it began at 08:50, the clock starts at
// 09:00, and 1500 seconds run out at 09:15.
inline ProfileActiveFocusSession runningSession() {
    ProfileActiveFocusSession s;
    s.id = QStringLiteral("fs-1");
    s.startTime = QStringLiteral("2024-03-05T08:50:00.000Z");
    s.durationInSeconds = 1500;
    return s;
}

// The action card's decision on fakes: no session, an old not-before time for suggestions.
struct ActionWorld {
    ActionWorld() {
        suggestion->suggestion.send(FocusSuggestion{});
        // Built in the body, once the members it takes exist and a first suggestion is in place.
        // The lambda holds this, so a copied ActionWorld would share an observer that still draws
        // from the first one's generator.
        observer = std::make_shared<ActionViewStateObserver>(ActionViewStateObserver::Dependencies{
            focus, suggestion, setup, nothingToSetUp(), world.clock, [this](qsizetype count) {
                // bounded leaves out its upper limit, so a count of 3 gives an index from 0 to 2.
                return static_cast<qsizetype>(random.bounded(static_cast<qint64>(count)));
            }});
    }

    // Events relative to now: `start`/`end` in seconds from now.
    AnyEventPtr event(const QString& id, qint64 start, qint64 end) const {
        return world.make(withTimes(eventRecord(id), world.at(start), world.at(end)));
    }
    AnyEventPtr meeting(const QString& id, qint64 start, qint64 end) const {
        // Same times as event makes; the meeting link in the location is the one difference.
        return world.make(withLocation(withTimes(eventRecord(id), world.at(start), world.at(end)),
                                       QStringLiteral("https://meet.google.com/abc-defg-hij")));
    }
    double nowSeconds() const { return static_cast<double>(world.now().toSecsSinceEpoch()); }

    EventWorld world;
    // The fixed seed repeats the same picks on each run.
    QRandomGenerator random{20240305};
    std::shared_ptr<FakeFocusSession> focus = std::make_shared<FakeFocusSession>();
    std::shared_ptr<FakeFocusSuggestion> suggestion = std::make_shared<FakeFocusSuggestion>();
    std::shared_ptr<FixedFeatureSetupObserver> setup =
        std::make_shared<FixedFeatureSetupObserver>(nothingToSetUp());
    // Declared last, so it is released before the generator its lambda uses.
    std::shared_ptr<ActionViewStateObserver> observer;
};

// "meeting(e1)", "focus.justEnded", "featureSetup(slack)", "idle", ...
inline QString describe(const ActionViewType& type) {
    using C = ActionViewType::Case;
    using K = FocusActionViewType::Kind;
    // A null event gives empty brackets, as in "meeting()".
    const auto eventId = [](const AnyEventPtr& e) { return e ? e->identifier() : QString(); };
    // There is no default label, so a compiler that checks switches can point at a kind added
    // later. The empty string at the end covers a value outside the enum.
    switch (type.kind()) {
    case C::focus: {
        // Dereferenced only under its own kind, as the feature is further down; check kind()
        // before reading either.
        const auto& f = *type.focusViewType();
        switch (f.kind()) {
        case K::focusEvent:
            return "focus.focusEvent(" + eventId(f.event()) + ")";
        case K::suggestForEvent:
            return "focus.suggestForEvent(" + eventId(f.event()) + ")";
        case K::justEnded:
            return "focus.justEnded";
        case K::suggestDaily:
            return "focus.suggestDaily";
        }
        return {};
    }
    case C::meeting:
        return "meeting(" + eventId(type.event()) + ")";
    case C::featureSetup:
        return "featureSetup(" + toRaw(*type.feature()) + ")";
    case C::demoEvent:
        return "demoEvent";
    case C::idle:
        return "idle";
    case C::focusBelatedTour:
        return "focusBelatedTour";
    case C::reflectionJustSent:
        return "reflectionJustSent";
    }
    return {};
}

} // namespace kavri::test
