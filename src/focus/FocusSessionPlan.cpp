/*
 * Keeps two records in the preferences for a restart: the frames of one session, stored under its
 * id, and the session named in the stored profile. Each write is preceded by a read, so an
 * unchanged value is not written again.
 */
#include "focus/FocusSessionPlan.h"

#include "account/UserProfilePreference.h"
#include "platform/Json.h"
#include "platform/Preferences.h"

namespace kavri {

QJsonValue toJson(const FocusSessionPlan& value) {
    QJsonObject o;
    json::write(o, "sessionId", value.sessionId);
    json::write(o, "frames", value.frames);
    return o;
}

// A value that is not an object turns into an empty one, so isObject is what rejects it; on false,
// out may be partly filled.
bool fromJson(const QJsonValue& json, FocusSessionPlan& out) {
    const QJsonObject o = json.toObject();
    return json.isObject() && json::read(o, "sessionId", out.sessionId) &&
           json::read(o, "frames", out.frames);
}

std::optional<std::vector<FocusTimeFrame>> takeKeptPlan(const ProfileActiveFocusSession& session) {
    const auto plan = Preferences::get(PreferenceKeys::focusSessionPlan);
    if (!plan)
        return std::nullopt;
    if (plan->sessionId != session.id) {
        forgetKeptPlan();
        return std::nullopt;
    }
    qint64 length = 0;
    for (const auto& frame : plan->frames)
        length += frame.duration;
    // Frames of 1500, 300 and 1500 fit a session of 3300 seconds only; at 3000 nothing is
    // returned, yet the plan stays stored.
    if (length != session.durationInSeconds)
        return std::nullopt;
    return plan->frames;
}

void keepPlan(const QString& sessionId, const std::vector<FocusTimeFrame>& frames) {
    if (frames.empty()) {
        forgetKeptPlan();
        return;
    }
    const std::optional<FocusSessionPlan> plan = FocusSessionPlan{sessionId, frames};
    if (Preferences::get(PreferenceKeys::focusSessionPlan) != plan)
        Preferences::set(PreferenceKeys::focusSessionPlan, plan);
}

void forgetKeptPlan() {
    if (Preferences::get(PreferenceKeys::focusSessionPlan))
        Preferences::remove(PreferenceKeys::focusSessionPlan);
}

void keepInStoredProfile(const std::optional<ProfileActiveFocusSession>& session) {
    auto profile = Preferences::get(PreferenceKeys::userProfile);
    // Without a stored profile nothing is written: a session alone never creates one.
    if (!profile || profile->focusMode == session)
        return;
    profile->focusMode = session;
    Preferences::set(PreferenceKeys::userProfile, profile);
}

} // namespace kavri
