#pragma once

#include "core/StoredRecords.h"
#include "platform/RawEnum.h"
#include "platform/Reactive.h"

namespace kavri {

// The features that have a set-up card.
enum class Feature { macDND, slack, updateApp, inviteFriend };
template <> struct RawValues<Feature> {
    using V = Feature;
    static constexpr std::array<std::pair<V, const char*>, 4> table{{{V::macDND, "macDND"},
                                                                     {V::slack, "slack"},
                                                                     {V::updateApp, "updateApp"},
                                                                     {V::inviteFriend, "inviteFriend"}}};
};

// What decides which set-up card is due. Times are seconds since 1970: the earliest moments
// for the update, do-not-disturb and chat-workspace cards (`featureSetup`) and for the
// invite-a-friend card (`askInviteFriend`).
struct FeatureSetupValues {
    double featureSetup = 0;
    double askInviteFriend = 0;
    bool demoEvent = false;
    bool slackIntegrated = false;
    DNDShortcutState totalDNDShortcutState;
    qint64 latestBuild = 0;
    bool operator==(const FeatureSetupValues&) const = default;

    // From the stored preferences and the stored profile's chat-workspace flag, with the
    // do-not-disturb shortcut counted as not installed. The composition root builds it once.
    static FeatureSetupValues initial();
};

class FeatureSetupObserving {
public:
    virtual ~FeatureSetupObserving() = default;
    // Sent again whenever one of its inputs changes; on the main thread.
    virtual const CurrentValueSubject<FeatureSetupValues>& featureSetupPipeline() const = 0;
};

} // namespace kavri
