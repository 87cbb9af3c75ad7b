#pragma once

// The join link of an online meeting, found in an event's location, address or notes.

#include "core/MarkdownLinks.h"
#include "core/MeetingServices.h"

#include <QRegularExpression>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

namespace kavri {

class EventInfoExtracting;

struct MeetingLink {
    std::optional<MeetingServices> service;
    QUrl url;
    bool operator==(const MeetingLink&) const = default;
};

// A kind of wrapper that mail providers, mail gateways and search engines put around a link.
struct LinkWrapper {
    const QRegularExpression* pattern;
    // A text every wrapper of this kind holds.
    QLatin1String marker;
    // The address a match of the pattern wraps; nothing when it does not decode.
    std::optional<QString> (*target)(const QRegularExpressionMatch& match);
};
// Every kind of wrapper, in the order they are tried.
const std::vector<LinkWrapper>& linkWrappers();

// Removes mail-provider safe-links wrappers, mail gateways' URL defence and search-engine
// redirects, one layer per pass, so that the address underneath can be recognised. A wrapped
// address that does not decode is left as it stands.
QString unwrapRedirects(QString text);

// The address a pattern's match at text[start, start + length) stands for: without the sentence
// punctuation, unopened closing brackets, closing quote or emphasis that follow a link in running
// text, and ending where a Markdown link's syntax ends it (addressLengthInText), parsed strictly (invalid
// when it does not parse); a schemeless join address over "https://".
QUrl joinLinkURL(QStringView text, qsizetype start, qsizetype length);

// The Markdown links and definitions of a text, as the notes view reads them (markdownSyntax),
// found at the first question: most texts hold none. An address in a link's visible text is no
// join link of its own when the link's target is one (it is the label of that target: a
// placeholder, a shortened address); otherwise it is, up to the text's end, as its reader sees it
// (the target is then a click tracker or a wrapper nobody unwraps). An address that names a
// definition, on the definition's line or as the name of "[text][name]", is none either: its
// reader clicks the definition's target.
class MarkdownLabels {
public:
    using Patterns = std::function<const QRegularExpression*(MeetingServices)>;
    // `text` must outlive this; `patterns` tell a target that is a join link.
    MarkdownLabels(const QString& text, Patterns patterns);
    // The link whose visible text holds `at`, or null.
    const MarkdownLink* linkAround(qsizetype at);
    // Whether `at` lies in a definition's name or in the name of a link's "[text][name]".
    bool namesDefinition(qsizetype at);
    // Whether the target of a link linkAround gave is itself a join link. Decided once per link.
    bool targetJoins(const MarkdownLink& link);

private:
    const QString& text_;
    Patterns patterns_;
    const MarkdownSyntax& syntax();
    // The last link whose text starts at or before `at`, or null.
    const MarkdownLink* lastLinkFrom(qsizetype at);

    std::optional<MarkdownSyntax> syntax_;
    std::vector<std::optional<bool>> targetJoins_;
};

// The join link that `pattern` finds for `service` in `text` from `from` on: its first match
// that does not start inside another address (a redirect left wrapped; a Markdown link's target
// is an address of its own), names no definition and is no label of a link whose target joins
// (`labels`, made for `text`), is no static asset (an attribute's "src", a path ending in an
// image, style sheet, script or font type) and opens a room (no bare home page, no placeholder
// Zoom id); of several links to one Zoom meeting, the first that carries the passcode. An invalid
// URL when that match is no address; nothing without a match.
std::optional<QUrl> joinLinkOf(MeetingServices service, const QRegularExpression& pattern,
                               const QString& text, MarkdownLabels& labels, qsizetype from = 0);

// Strict percent-decoding: every "%" must start two hexadecimal digits and the bytes must be
// UTF-8; otherwise nothing.
std::optional<QString> percentDecodeStrict(const QString& text);

// The first link in `text` by service order (an earlier service wins wherever it stands;
// within one service the earliest match wins). HTML's character references are read and
// redirects unwrapped first.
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
