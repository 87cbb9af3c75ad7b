/*
 * Orders and titles attendee replies, and converts a participant to and from JSON.
 */
#include "calendar/Participant.h"

#include "core/Localization.h"
#include "platform/Json.h"

namespace kavri {

// Pending and unknown tie at 4, so a stable sort keeps their order; a missing reply comes after
// declined.
int participationRank(const std::optional<ParticipantStatus>& status) {
    if (!status)
        return 10;
    switch (*status) {
    case ParticipantStatus::accepted:
        return 1;
    case ParticipantStatus::tentative:
        return 2;
    case ParticipantStatus::pending:
    case ParticipantStatus::unknown:
        return 4;
    case ParticipantStatus::declined:
        return 6;
    }
    return 10;
}

QString simplifiedTitle(ParticipantStatus status) {
    // The raw value is part of the key: accepted gives
    // "status_bar_submenu_status_accepted_simplified".
    return localized(QStringLiteral("status_bar_submenu_status_") + toRaw(status) +
                     QStringLiteral("_simplified"));
}

QJsonValue toJson(const Participant& participant) {
    QJsonObject o;
    json::write(o, "isCurrentUser", participant.isCurrentUser);
    json::write(o, "name", participant.name);
    json::write(o, "participantStatus", participant.participantStatus);
    return o;
}

bool fromJson(const QJsonValue& json, Participant& out) {
    const QJsonObject o = json.toObject();
    // Reading stops at the first field that fails, so `out` may be partly filled when this returns
    // false.
    return json.isObject() && json::read(o, "isCurrentUser", out.isCurrentUser) &&
           json::read(o, "name", out.name) && json::read(o, "participantStatus", out.participantStatus);
}

} // namespace kavri
