/*
 * Decides where an address found in running text really ends, leaving out punctuation, brackets
 * and markup of the surrounding sentence. addressLengthInText is the full path: it cuts at
 * Markdown link syntax, then at a closing single quote, then trims the end, and last removes
 * emphasis marks that were opened before the address. trimmedAddressLength looks at the address
 * alone. The functions only measure; the text is not changed.
 */
#include "core/AddressTrimming.h"

#include <QString>

namespace kavri {

namespace {

bool isTrailingPunctuation(QChar c) {
    static const QString marks = QStringLiteral(".,;:!?'\"*\u2018\u2019\u201C\u201D\u00BB\u203A\u2026"
                                                "\u3001\u3002\uFF0C\uFF0E\uFF01\uFF1F\uFF1A\uFF1B");
    return marks.contains(c);
}

bool isEmphasisMark(QChar c) {
    return c == u'*' || c == u'_' || c == u'~' || c == u'`';
}

// Longer runs are rules or decoration, no emphasis.
constexpr qsizetype longestEmphasisRun = 3;

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// The number of "-" ending `address` that are a sentence's dash, not its own: those after a path
// segment or query value of digits in groups ("/j/812-345-678-"), a meeting id.
qsizetype dashesAfterDigitGroups(QStringView address) {
    // For "/j/812-345-678-" one dash is counted, then the walk back passes digits and single
    // dashes up to the "/", so 1 is returned. In "/abc-12-" it stops at the dash after "c", so 0
    // is returned and the ending stays.
    qsizetype dashes = 0;
    while (dashes < address.size() && address.at(address.size() - dashes - 1) == u'-')
        ++dashes;
    qsizetype at = address.size() - dashes;
    if (dashes == 0 || at == 0 || !isDigit(address.at(at - 1)))
        return 0;
    while (at > 0 && (isDigit(address.at(at - 1)) ||
                      (address.at(at - 1) == u'-' && at > 1 && isDigit(address.at(at - 2)))))
        --at;
    return at > 0 && (address.at(at - 1) == u'/' || address.at(at - 1) == u'=') ? dashes : 0;
}

} // namespace

// Drops characters from the end until one belongs to the address. "a(b))." loses the full stop,
// then one ")" because closings exceed openings by one; the next ")" is balanced and stays,
// leaving "a(b)". The counts remain right because the only brackets dropped are those subtracted
// here.
qsizetype trimmedAddressLength(QStringView address) {
    // Closing brackets beyond the opened ones, per kind.
    qsizetype parens = 0, brackets = 0, braces = 0;
    for (const QChar c : address) {
        const char16_t u = c.unicode();
        parens += u == u')' ? 1 : u == u'(' ? -1 : 0;
        brackets += u == u']' ? 1 : u == u'[' ? -1 : 0;
        braces += u == u'}' ? 1 : u == u'{' ? -1 : 0;
    }
    qsizetype length = address.size();
    while (length > 0) {
        const QChar last = address.at(length - 1);
        qsizetype* unopened = last == u')'   ? &parens
                              : last == u']' ? &brackets
                              : last == u'}' ? &braces
                                             : nullptr;
        if (isTrailingPunctuation(last)) {
            --length;
        } else if (const qsizetype dashes = dashesAfterDigitGroups(address.left(length)); dashes > 0) {
            length -= dashes;
        } else if (unopened && *unopened > 0) {
            --*unopened;
            --length;
        } else {
            break;
        }
    }
    return length;
}

qsizetype emphasisOpenedBefore(QStringView text, qsizetype at) {
    if (at <= 0 || at > text.size() || !isEmphasisMark(text.at(at - 1)))
        return 0;
    const QChar mark = text.at(at - 1);
    qsizetype run = 1;
    // Counts one past the limit on purpose, so a run of four or more is recognised and rejected
    // instead of being taken for three.
    while (run <= longestEmphasisRun && at - run - 1 >= 0 && text.at(at - run - 1) == mark)
        ++run;
    if (run > longestEmphasisRun)
        return 0;
    const qsizetype before = at - run - 1;
    // A mark right after a letter or digit, as in "a_", sits inside a word and opens nothing.
    return before < 0 || !text.at(before).isLetterOrNumber() ? run : 0;
}

qsizetype markdownAddressEnd(QStringView text, qsizetype start, qsizetype end) {
    const bool target = startsMarkdownLinkTarget(text, start);
    qsizetype open = 0;
    for (qsizetype at = start; at < end; ++at) {
        const QChar c = text.at(at);
        // The address is itself the text of a link, "[address](target)", and ends before the "]".
        if (c == u']' && at + 1 < end && text.at(at + 1) == u'(')
            return at;
        if (!target)
            continue;
        if (c == u'(')
            ++open;
        else if (c == u')' && open-- == 0)
            return at;
    }
    return end;
}

// The range must lie within `text`, since characters are read by index.
qsizetype addressLengthInText(QStringView text, qsizetype start, qsizetype length) {
    QStringView address = text.mid(start, markdownAddressEnd(text, start, start + length) - start);
    // An address opened by a single quote ends at the next one, even if more characters follow it.
    if (start > 0 && text.at(start - 1) == u'\'') {
        if (const qsizetype quote = address.indexOf(u'\''); quote >= 0)
            address = address.left(quote);
    }
    qsizetype trimmed = trimmedAddressLength(address);
    const qsizetype opened = emphasisOpenedBefore(text, start);
    if (opened == 0)
        return trimmed;
    const QChar mark = text.at(start - 1);
    qsizetype closing = 0;
    // "__x/y__" has two marks opened and two closing, so both go. "__x/y_" closes only one, so its
    // "_" is kept as part of the address.
    while (closing < opened && closing < trimmed && address.at(trimmed - closing - 1) == mark)
        ++closing;
    // Trimmed again because punctuation may stand inside the emphasis: "_x/y._" first loses the
    // "_" and then the full stop.
    if (closing == opened)
        trimmed = trimmedAddressLength(address.left(trimmed - closing));
    return trimmed;
}

bool startsMarkdownLinkTarget(QStringView text, qsizetype at) {
    return at >= 2 && at <= text.size() && text.at(at - 1) == u'(' && text.at(at - 2) == u']';
}

} // namespace kavri
