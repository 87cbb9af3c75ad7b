#pragma once

// The links a reader sees in running text: web addresses with a scheme, "www." hosts, join hosts
// written without their scheme and e-mail addresses, and Markdown links whose visible text holds
// an address. The notes view links what this finds, and the join link detection reads Markdown
// links as it does, so that both read a note alike.

#include <QStringView>

#include <vector>

namespace kavri {

struct TextRange {
    qsizetype start;
    qsizetype length;
    qsizetype end() const { return start + length; }
};

// A detected link: the text it lies over and the address it opens, the same unless its text is
// a label, an address in a Markdown link's visible text, which opens that link's target.
struct DetectedLink {
    TextRange shown;
    TextRange target;
    bool isLabel() const { return shown.start != target.start; }
};

// The links in `text`, in order. An address runs to the next character no address runs through
// (white space, the characters HTML quotes, invisible marks), the end of a Markdown link's text
// or target, and drops what addressLengthInText drops; an e-mail address runs as far as its
// domain goes. A Markdown link (markdownLinks) whose visible text holds an address and whose
// target is one is a single link to that target, from the first address in its text to the end
// of its inline target or of its text; when only the name of its "[text][name]" holds one, from
// there to the name's end. An address in such a name is never a link of its own. Linear in the
// text's length. `markdown`, when given, is the text as its Markdown reader sees it, of the same
// length: `text` with the runs that already are links (and hold no new one) written out.
std::vector<DetectedLink> detectedLinks(QStringView text, QStringView markdown = {});

// Whether no address runs through text[at]: white space (a "\n" or "\t" written out too), the
// characters HTML quotes, invisible marks.
bool endsAddressAt(QStringView text, qsizetype at);

// Whether an address, as detectedLinks finds them, starts at `at` in text that ends at `end` (a
// scheme needs a character after it). Reads only the scheme or host there.
bool addressStartsAt(QStringView text, qsizetype at, qsizetype end);

// A letter, digit, "_", connector or non-spacing mark, as "\w" matches with Unicode classes.
bool isWordChar(QChar c);

// Whether text[at, end) starts with a join host written without its scheme ("meet.google.com/…")
// and something after it, as mail clients show such a host as a link.
bool startsSchemelessJoinHost(QStringView text, qsizetype at, qsizetype end);

} // namespace kavri
