#pragma once

// One attendee or the organizer of a calendar event, with the attendee's reply.

#include "platform/RawEnum.h"

#include <QJsonValue>
#include <QString>

#include <optional>

namespace kavri {

enum class ParticipantStatus { accepted, declined, tentative, pending, unknown };
template <> struct RawValues<ParticipantStatus> {
    using S = ParticipantStatus;
    static constexpr std::array<std::pair<S, const char*>, 5> table{{{S::accepted, "accepted"},
                                                                     {S::declined, "declined"},
                                                                     {S::tentative, "tentative"},
                                                                     {S::pending, "pending"},
                                                                     {S::unknown, "unknown"}}};
};

// Where events or attendees are ordered by reply, a lower rank comes first; a participant
// without a reply ranks 10.
int participationRank(const std::optional<ParticipantStatus>& status);

// The short display title of a reply ("status_bar_submenu_status_<raw>_simplified").
QString simplifiedTitle(ParticipantStatus status);

struct Participant {
    using Status = ParticipantStatus;

    bool isCurrentUser = false;
    QString name;
    std::optional<Status> participantStatus;

    bool operator==(const Participant&) const = default;
};

QJsonValue toJson(const Participant& participant);
bool fromJson(const QJsonValue& json, Participant& out);

} // namespace kavri
