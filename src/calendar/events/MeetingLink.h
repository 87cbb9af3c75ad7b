#pragma once

// The join link of an online meeting, found in an event's location, address or notes.

#include "core/MeetingServices.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace kavri {

class EventInfoExtracting;

struct MeetingLink {
    std::optional<MeetingServices> service;
    QUrl url;
    bool operator==(const MeetingLink&) const = default;
};

// Removes mail-provider safe-links wrappers, one layer per pass, so that the address
// underneath can be recognised. A wrapped address that is not valid percent-encoding stops
// the unwrapping and leaves the text as it stands.
QString unwrapSafeLinks(QString text);

// Strict percent-decoding: every "%" must start two hexadecimal digits and the bytes must be
// UTF-8; otherwise nothing.
std::optional<QString> percentDecodeStrict(const QString& text);

// The first link in `text` by service order (an earlier service wins wherever it stands;
// within one service the earliest match wins). Safe links are unwrapped first.
std::optional<MeetingLink> findMeetingLink(const QString& text, const EventInfoExtracting& patterns);

// Searches the location, then the address, then the raw notes; the first text with a link
// decides. A Meet link on the host meet.google.com gets "?authuser=" and the calendar account;
// a Meet link on any other host is kept as it is.
std::optional<MeetingLink> detectMeetingLink(const std::optional<QString>& location,
                                             const std::optional<QUrl>& url,
                                             const std::optional<QString>& rawNotes,
                                             const QString& calendarAccount,
                                             const EventInfoExtracting& patterns);

} // namespace kavri
