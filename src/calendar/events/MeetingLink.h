#pragma once

// The join link of an online meeting, found in an event's location, address or notes.

#include "core/MeetingServices.h"

#include <QRegularExpression>
#include <QString>
#include <QUrl>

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

// HTML's escaped ampersand and quotes ("&amp;", "&quot;", "&#39;") as the characters they stand
// for, each read once: a link copied from an HTML attribute or text keeps its parameters, and
// an escaped quote ends a link as the quote itself does.
QString withHtmlEscapesRead(QString text);

// The address a pattern's match at text[start, start + length) stands for: without the sentence
// punctuation, unopened closing brackets, closing quote or emphasis that follow a link in running
// text, and ending where a Markdown link's syntax ends it (addressLengthInText), parsed strictly (invalid
// when it does not parse); a schemeless join address over "https://".
QUrl joinLinkURL(QStringView text, qsizetype start, qsizetype length);

// The labels of a text's Markdown links, as the notes view links them: an address that ends a
// link's visible text while the link's target is an address opens that target, so it is no join
// link itself. Found at the first question, once for every service: most texts hold none.
class MarkdownLabels {
public:
    explicit MarkdownLabels(const QString& text);
    // Whether the address starting at `at` lies in a label.
    bool holds(qsizetype at);

private:
    struct Label {
        qsizetype start;
        qsizetype targetStart;
    };
    const QString& text_;
    std::optional<std::vector<Label>> labels_;
};

// The join link that `pattern` finds for `service` in `text` from `from` on: its first match
// that does not start inside another address (a redirect left wrapped; a Markdown link's target
// is an address of its own) or in a Markdown link's label (`labels`, found for `text` when
// null), is no static asset (an attribute's "src", a path ending in an image, style sheet,
// script or font type) and opens a room (no bare home page, no placeholder Zoom id); of several
// links to one Zoom meeting, the first that carries the passcode. An invalid URL when that match
// is no address; nothing without a match.
std::optional<QUrl> joinLinkOf(MeetingServices service, const QRegularExpression& pattern,
                               const QString& text, qsizetype from = 0, MarkdownLabels* labels = nullptr);

// Strict percent-decoding: every "%" must start two hexadecimal digits and the bytes must be
// UTF-8; otherwise nothing.
std::optional<QString> percentDecodeStrict(const QString& text);

// The first link in `text` by service order (an earlier service wins wherever it stands;
// within one service the earliest match wins). HTML escapes are read and redirects unwrapped
// first.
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
