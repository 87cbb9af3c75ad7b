#pragma once

// The links a note written in Markdown makes, as its reader sees them: inline links
// ("[text](target)") and reference links ("[text][ref]", "[text][]", "[text]") whose target is
// the reference definition they name ("[ref]: target" or "[ref]: <target>", the first of one
// name winning). A definition starts a line of its own, at the top or inside a list item or a
// quote; its target stands on that line or at the start of the next, and only a title follows
// it (MarkdownBlocks.h: the lines of a note, HTML's included). An address in a link's visible
// text is shown, not opened, and one that only names the definition of "[text][name]" is no
// address of its own: the notes view and the join link detection both read notes so.

#include "core/LinksInText.h"

#include <optional>
#include <vector>

namespace kavri {

struct MarkdownLink {
    // The visible text, between the brackets.
    TextRange text;
    // The address the link opens: its inline target or its definition's; nothing when that is
    // no address or no definition names the link.
    std::optional<TextRange> target;
    // Whether the target is written right after the text ("(…)"), not in a definition.
    bool inlineTarget = false;
    // Where the link's own syntax ends: after its ")" or its "[ref]".
    qsizetype end = 0;
    // The name between the second brackets of "[text][name]" when a definition gives it: its
    // reader sees only the text.
    std::optional<TextRange> name;
};

struct MarkdownSyntax {
    // The outermost links, in order: a link inside another's text (a linked image,
    // "[![alt](image)](target)") is part of that text. A link lies on one line; the lines of a
    // definition hold none.
    std::vector<MarkdownLink> links;
    // The names of the reference definitions, between the brackets of "[name]:", in order. A
    // reader sees none of them: a name that is an address only names the definition's target.
    std::vector<TextRange> definitionNames;
};

// The links and definitions of `text`. Linear in the text's length.
MarkdownSyntax markdownSyntax(QStringView text);
// Only its links.
std::vector<MarkdownLink> markdownLinks(QStringView text);

} // namespace kavri
