#pragma once

// Where an address found in running text really ends: sentence punctuation after it, closing
// brackets it did not open, the quote or emphasis that closes around it and, in Markdown, the
// link text it is written in belong to the text around it.

#include <QStringView>

namespace kavri {

// The length of `address` without its trailing sentence punctuation (ASCII, typographic
// quotes, the ellipsis, CJK and full-width marks, a "-" after a meeting id of digits in groups)
// and without closing brackets beyond those it opened, per kind.
qsizetype trimmedAddressLength(QStringView address);

// The length of the run of one emphasis mark ("*", "_", "~" or "`", at most three) that opens
// right before `at`: it follows the text's start or a character that is no letter or digit, as
// "**", "_" and "~~" do in Markdown. 0 when none does.
qsizetype emphasisOpenedBefore(QStringView text, qsizetype at);

// Where an address starting at `start` ends in a Markdown link, "[text](target)", before `end`:
// an address in the link's text ends at the "](" after it, its target at the ")" that balances
// the "(" before it (an image inside a link, "[![alt](image)](target)", is such a target too),
// whatever follows that ")" at once. `end` when neither comes first.
qsizetype markdownAddressEnd(QStringView text, qsizetype start, qsizetype end);

// The length of the address at text[start, start + length) as trimmedAddressLength gives it,
// ended first as markdownAddressEnd says, and moreover ending at the quote that closes a value the address
// starts ("url('…')", "href='…'") and before the emphasis that closes the one opened right before it
// ("**…**",
// "_…_", "~~…~~", "`…`"). A "_" or "~" inside the address stays: only a closing run at its end
// goes.
qsizetype addressLengthInText(QStringView text, qsizetype start, qsizetype length);

// Whether a Markdown link's target starts at `at`, right after the "](" that ends its text:
// "[text](target)", "[![alt](image)](target)". The target is an address of its own, whatever
// the text before it holds.
bool startsMarkdownLinkTarget(QStringView text, qsizetype at);

} // namespace kavri
