#pragma once

// The links a reader sees in running text: web addresses with a scheme, "www." hosts, join hosts
// written without their scheme and e-mail addresses, and Markdown links whose visible text ends
// in an address. The notes view links what this finds, and the join link detection skips what
// it finds to be a Markdown link's label, so that both read a note alike.

#include <QStringView>

#include <vector>

namespace kavri {

struct TextRange {
    qsizetype start;
    qsizetype length;
    qsizetype end() const { return start + length; }
};

// A detected link: the text it lies over and the address it opens, the same unless its text is
// a label, an address in a Markdown link's visible text, followed by that link's target.
struct DetectedLink {
    TextRange shown;
    TextRange target;
    bool isLabel() const { return shown.start < target.start; }
};

// The links in `text`, in order. An address runs to the next character no address runs through
// (white space, the characters HTML quotes, invisible marks) or the end of a Markdown link, and
// drops what addressLengthInText drops; an e-mail address runs as far as its domain goes. A
// Markdown link whose visible text ends in an address and whose target is one is a single link
// to its target, from the address in its text to the target's end; the target of a linked
// image ("[![alt](image)](target)") leads on to the link's own. Linear in the text's length.
std::vector<DetectedLink> detectedLinks(QStringView text);

// A letter, digit, "_", connector or non-spacing mark, as "\w" matches with Unicode classes.
bool isWordChar(QChar c);

// Whether text[at, end) starts with a join host written without its scheme ("meet.google.com/…")
// and something after it, as mail clients show such a host as a link.
bool startsSchemelessJoinHost(QStringView text, qsizetype at, qsizetype end);

} // namespace kavri
