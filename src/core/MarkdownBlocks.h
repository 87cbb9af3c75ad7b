#pragma once

// The lines of a note and the blocks they stand in, as a Markdown reader sees them, so that a
// reference definition in a list item or a quote is read like one at the top. A note written in
// HTML is read as its text is laid out: its line breaks, paragraphs, list items and table cells
// start lines, and its tags are no part of a line's text.

#include <QStringView>

#include <vector>

namespace kavri {

struct TextLine {
    qsizetype start;
    qsizetype end;
};

// The lines of `text`, in order: ended by a line break ("\r\n" is one) or by a tag that starts a
// line of its own in HTML ("<br>", "<p>", "</li>", "<td>", …), which belongs to neither line.
// Linear in the text's length.
std::vector<TextLine> readerLines(QStringView text);

// Where the content of `line` starts inside the blocks it stands in: after the tags before it, up
// to three spaces, and any block quote markers (">" and a space) and list item markers ("-", "*",
// "+", or up to nine digits and "." or ")", each followed by one to four spaces). -1 when the
// content is indented as code.
qsizetype contentStart(QStringView text, TextLine line);

// Where the content of `line` starts when it goes on with the block of the line before: after the
// tags, spaces and block quote markers before it (a list marker would start an item of its own).
qsizetype continuationStart(QStringView text, TextLine line);

// Where the text after `at` goes on in a line that ends at `end`: after the tags and spaces there.
qsizetype afterTagsAndSpaces(QStringView text, qsizetype at, qsizetype end);

} // namespace kavri
