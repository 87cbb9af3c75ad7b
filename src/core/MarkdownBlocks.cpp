/*
 * Splits text that may mix Markdown and HTML into lines, and finds where the content of a line
 * starts. Positions are offsets into the whole text, and the helpers take an end they don't read
 * past. The tag reader serves both halves: tags that break a line separate lines, while the tags
 * left inside a line are stepped over together with spaces and block markers.
 */
#include "core/MarkdownBlocks.h"

#include <QChar>
#include <QLatin1String>

#include <algorithm>
#include <iterator>
#include <optional>

namespace kavri {

namespace {

bool isLineEnd(QChar c) {
    return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

bool isSpaceOrTab(QChar c) {
    return c == u' ' || c == u'\t';
}

qsizetype afterSpaces(QStringView text, qsizetype at, qsizetype end) {
    while (at < end && isSpaceOrTab(text.at(at)))
        ++at;
    return at;
}

bool isAsciiLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// The name is a view into the scanned text without the "/" of a closing tag, so "</li>" and "<li>"
// both give "li".
struct Tag {
    qsizetype end; // after its ">"
    QStringView name;
};

// The tag starting at `at` ("<name …>", "</name>", "<name/>"), if one does: "<https://…>" and
// "< 3" are text. Reads on to the next "<" at most, so reading every tag of a text reads it once.
std::optional<Tag> tagAt(QStringView text, qsizetype at, qsizetype end) {
    // Expects a "<" at `at`, which callers check first.
    qsizetype nameStart = at + 1;
    if (nameStart < end && text.at(nameStart) == u'/')
        ++nameStart;
    qsizetype nameEnd = nameStart;
    // Digits count after the first letter, so "h1" is a name and "<3" has none.
    while (nameEnd < end &&
           (isAsciiLetter(text.at(nameEnd)) || (nameEnd > nameStart && isAsciiDigit(text.at(nameEnd)))))
        ++nameEnd;
    if (nameEnd == nameStart || nameEnd >= end)
        return std::nullopt;
    const QChar after = text.at(nameEnd);
    if (after != u'>' && after != u'/' && !after.isSpace())
        return std::nullopt;
    qsizetype close = nameEnd;
    while (close < end && text.at(close) != u'>' && text.at(close) != u'<')
        ++close;
    if (close >= end || text.at(close) != u'>')
        return std::nullopt;
    return Tag{close + 1, text.mid(nameStart, nameEnd - nameStart)};
}

// Whether HTML starts a line at a tag of this name: a line break, a paragraph, a list or its
// item, a quote, a heading, a table's row or cell.
bool breaksLine(QStringView name) {
    static const QLatin1String names[] = {
        QLatin1String("br"), QLatin1String("p"),          QLatin1String("div"),   QLatin1String("li"),
        QLatin1String("ul"), QLatin1String("ol"),         QLatin1String("dl"),    QLatin1String("dt"),
        QLatin1String("dd"), QLatin1String("blockquote"), QLatin1String("pre"),   QLatin1String("hr"),
        QLatin1String("h1"), QLatin1String("h2"),         QLatin1String("h3"),    QLatin1String("h4"),
        QLatin1String("h5"), QLatin1String("h6"),         QLatin1String("table"), QLatin1String("tr"),
        QLatin1String("td"), QLatin1String("th")};
    return std::any_of(std::begin(names), std::end(names),
                       [name](QLatin1String n) { return name.compare(n, Qt::CaseInsensitive) == 0; });
}

qsizetype afterTags(QStringView text, qsizetype at, qsizetype end) {
    // Stops at a "<" that starts no tag and leaves it as content.
    while (at < end && text.at(at) == u'<') {
        const auto tag = tagAt(text, at, end);
        if (!tag)
            break;
        at = tag->end;
    }
    return at;
}

// Where a list item's marker starting at `at` and the spaces after it end; -1 when none starts
// there, or when its content is indented as code (five spaces or more).
qsizetype afterListMarker(QStringView text, qsizetype at, qsizetype end) {
    qsizetype marker = at;
    // The limit leaves a tenth digit in `c`, which is neither "." nor ")", so "1234567890. x" is
    // no item.
    while (marker < end && marker - at < 9 && isAsciiDigit(text.at(marker)))
        ++marker;
    const QChar c = marker < end ? text.at(marker) : QChar();
    const bool bullet = marker == at && (c == u'-' || c == u'*' || c == u'+');
    const bool ordered = marker > at && (c == u'.' || c == u')');
    if (!bullet && !ordered)
        return -1;
    const qsizetype content = afterSpaces(text, marker + 1, end);
    // For "-  a" at 0 the content is at 3, which makes two spaces. "**b**" has none after its
    // first "*", so it stays text.
    const qsizetype spaces = content - marker - 1;
    return spaces >= 1 && spaces <= 4 ? content : -1;
}

qsizetype afterQuoteMarker(QStringView text, qsizetype at, qsizetype end) {
    if (at >= end || text.at(at) != u'>')
        return -1;
    // Takes one space at most; any others count as indentation of what follows.
    return at + 1 < end && isSpaceOrTab(text.at(at + 1)) ? at + 2 : at + 1;
}

} // namespace

// There is at least one line, and lines may be empty: "<p>a</p>" gives [0, 0), [3, 4) and [8, 8).
std::vector<TextLine> readerLines(QStringView text) {
    std::vector<TextLine> lines;
    qsizetype start = 0;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text.at(at);
        if (isLineEnd(c)) {
            lines.push_back({start, at});
            if (c == u'\r' && at + 1 < text.size() && text.at(at + 1) == u'\n')
                ++at;
            start = at + 1;
        } else if (c == u'<') {
            const auto tag = tagAt(text, at, text.size());
            // Other tags, such as "<b>", stay inside the line for later steps to skip.
            if (!tag || !breaksLine(tag->name))
                continue;
            lines.push_back({start, at});
            start = tag->end;
            // One short of the tag's end, because the loop's own step adds one.
            at = tag->end - 1;
        }
    }
    lines.push_back({start, text.size()});
    return lines;
}

// Each round takes one marker, so nesting can be of any depth: "> - [a]" goes from 0 to 2 past the
// quote, to 4 past the bullet, and returns 4.
qsizetype contentStart(QStringView text, TextLine line) {
    qsizetype at = line.start;
    for (;;) {
        at = afterTags(text, at, line.end);
        const qsizetype indented = afterSpaces(text, at, line.end);
        // Measured again after each marker. In ">     x" the quote takes one of five spaces, and
        // the four left mean code.
        if (indented - at > 3)
            return -1;
        at = indented;
        if (const qsizetype quoted = afterQuoteMarker(text, at, line.end); quoted >= 0)
            at = quoted;
        else if (const qsizetype item = afterListMarker(text, at, line.end); item >= 0)
            at = item;
        else
            return at;
    }
}

// Tags and spaces may alternate, as in "</b> <i> x", so both are skipped until a round moves
// nothing.
qsizetype afterTagsAndSpaces(QStringView text, qsizetype at, qsizetype end) {
    for (qsizetype before = -1; at != before;) {
        before = at;
        at = afterSpaces(text, afterTags(text, at, end), end);
    }
    return at;
}

// Unlike contentStart, this sets no limit on indentation and has no failure value; a blank line
// gives its end.
qsizetype continuationStart(QStringView text, TextLine line) {
    qsizetype at = line.start;
    for (;;) {
        at = afterTagsAndSpaces(text, at, line.end);
        const qsizetype quoted = afterQuoteMarker(text, at, line.end);
        if (quoted < 0)
            return at;
        at = quoted;
    }
}

} // namespace kavri
