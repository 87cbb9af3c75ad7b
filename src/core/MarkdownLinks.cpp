#include "core/MarkdownLinks.h"

#include "core/AddressTrimming.h"
#include "core/MarkdownBlocks.h"

#include <QHash>
#include <QString>

namespace kavri {

namespace {

using Definitions = QHash<QString, std::optional<TextRange>>;

// Names match as Markdown matches them: whatever their case and their runs of white space.
QString referenceKey(QStringView name) {
    return name.toString().simplified().toCaseFolded();
}

// Where an inline link's target starting at `start` ends before `end`: at the ")" balancing the
// "(" before it, at a "](" (the target of an image inside a link ends there) or where the
// address would end.
qsizetype inlineTargetEnd(QStringView text, qsizetype start, qsizetype end) {
    qsizetype open = 0;
    for (qsizetype at = start; at < end; ++at) {
        const QChar c = text.at(at);
        if (endsAddressAt(text, at) || (c == u']' && at + 1 < end && text.at(at + 1) == u'('))
            return at;
        if (c == u'(')
            ++open;
        else if (c == u')' && open-- == 0)
            return at;
    }
    return end;
}

// A definition's destination: where it ends, and the address it names, if it names one.
struct Destination {
    qsizetype end;
    std::optional<TextRange> target;
};

// The destination starting at `at`: "<address>" or an address up to the next white space.
// Nothing when none starts there (nothing but spaces, a "<" that is not closed).
std::optional<Destination> destinationAt(QStringView text, qsizetype at, qsizetype end) {
    if (at < end && text.at(at) == u'<') {
        qsizetype close = at + 1;
        while (close < end && text.at(close) != u'>' && text.at(close) != u'<')
            ++close;
        if (close >= end || text.at(close) != u'>')
            return std::nullopt;
        if (!addressStartsAt(text, at + 1, close))
            return Destination{close + 1, std::nullopt};
        return Destination{close + 1, TextRange{at + 1, close - at - 1}};
    }
    qsizetype runEnd = at;
    while (runEnd < end && !endsAddressAt(text, runEnd))
        ++runEnd;
    if (runEnd == at)
        return std::nullopt;
    if (!addressStartsAt(text, at, runEnd))
        return Destination{runEnd, std::nullopt};
    return Destination{runEnd, TextRange{at, addressLengthInText(text, at, runEnd - at)}};
}

struct Definition {
    TextRange name;
    QString key;
    std::optional<TextRange> target;
    // Whether its destination stands on the next line.
    bool spansNext = false;
};

// The definition that starts on `line`, if one does: in the blocks the line stands in,
// "[name]:", spaces and the destination, on this line or at the start of the next; after it only
// spaces or a title.
std::optional<Definition> definitionOn(QStringView text, TextLine line, const TextLine* next) {
    const qsizetype start = contentStart(text, line);
    if (start < 0 || start >= line.end || text.at(start) != u'[')
        return std::nullopt;
    const qsizetype nameStart = start + 1;
    qsizetype close = nameStart;
    while (close < line.end && text.at(close) != u']' && text.at(close) != u'[')
        ++close;
    if (close + 1 >= line.end || text.at(close) != u']' || text.at(close + 1) != u':')
        return std::nullopt;
    const QStringView name = text.mid(nameStart, close - nameStart);
    if (name.trimmed().isEmpty())
        return std::nullopt;
    // Tags are no text: in HTML the destination may be a link of its own, "<a href=…>B</a>".
    TextLine rest{afterTagsAndSpaces(text, close + 2, line.end), line.end};
    const bool spansNext = rest.start == rest.end;
    if (spansNext) {
        if (!next)
            return std::nullopt;
        rest = {continuationStart(text, *next), next->end};
    }
    const auto destination = destinationAt(text, rest.start, rest.end);
    if (!destination)
        return std::nullopt;
    const qsizetype after = afterTagsAndSpaces(text, destination->end, rest.end);
    const bool titleOrNothing =
        after == rest.end || (after > destination->end && QStringView(u"\"'(").contains(text.at(after)));
    if (!titleOrNothing)
        return std::nullopt;
    return Definition{{nameStart, name.size()}, referenceKey(name), destination->target, spansNext};
}

// The links of the line [start, end), appended to `links`, the outermost only.
void addLinksOfLine(QStringView text, qsizetype start, qsizetype end, const Definitions& definitions,
                    std::vector<MarkdownLink>& links) {
    const auto defined = [&definitions](QStringView name) -> std::optional<std::optional<TextRange>> {
        const auto found = definitions.constFind(referenceKey(name));
        if (found == definitions.cend())
            return std::nullopt;
        return *found;
    };
    std::vector<qsizetype> opens;
    qsizetype lastBracket = -1; // a name holds no bracket: the text of "[name]" opened right there
    for (qsizetype at = start; at < end; ++at) {
        const QChar c = text.at(at);
        if (c == u'[') {
            opens.push_back(at);
            lastBracket = at;
            continue;
        }
        if (c != u']')
            continue;
        const bool plainText = !opens.empty() && lastBracket == opens.back();
        lastBracket = at;
        if (opens.empty())
            continue;
        const qsizetype open = opens.back();
        opens.pop_back();
        MarkdownLink link{{open + 1, at - open - 1}, std::nullopt, false, at + 1, std::nullopt};
        const QChar next = at + 1 < end ? text.at(at + 1) : QChar();
        if (next == u'(') {
            const qsizetype targetStart = at + 2;
            const qsizetype targetEnd = inlineTargetEnd(text, targetStart, end);
            if (targetEnd > targetStart && addressStartsAt(text, targetStart, targetEnd))
                link.target =
                    TextRange{targetStart, addressLengthInText(text, targetStart, targetEnd - targetStart)};
            link.inlineTarget = true;
            link.end = targetEnd < end && text.at(targetEnd) == u')' ? targetEnd + 1 : targetEnd;
        } else if (qsizetype close = at + 2; next == u'[') {
            while (close < end && text.at(close) != u']' && text.at(close) != u'[')
                ++close;
            if (close >= end || text.at(close) != u']')
                continue;
            // A name no definition gives leaves no target, but the text still ends at its bracket.
            const QStringView name = text.mid(at + 2, close - at - 2);
            if (name.trimmed().isEmpty() && !plainText)
                continue;
            const bool collapsed = name.trimmed().isEmpty();
            const auto definition = defined(collapsed ? text.mid(open + 1, at - open - 1) : name);
            link.target = definition.value_or(std::nullopt);
            if (definition && !collapsed)
                link.name = TextRange{at + 2, name.size()};
            link.end = close + 1;
        } else {
            const auto target = plainText ? defined(text.mid(open + 1, at - open - 1)) : std::nullopt;
            if (!target)
                continue;
            link.target = *target;
        }
        while (!links.empty() && links.back().text.start > open)
            links.pop_back();
        links.push_back(link);
        at = link.end - 1;
        lastBracket = -1;
    }
}

} // namespace

MarkdownSyntax markdownSyntax(QStringView text) {
    MarkdownSyntax syntax;
    if (!text.contains(u']'))
        return syntax;
    const std::vector<TextLine> lines = readerLines(text);
    Definitions definitions;
    std::vector<bool> isDefinition(lines.size(), false);
    for (std::size_t line = 0; line < lines.size(); ++line) {
        const auto definition =
            definitionOn(text, lines[line], line + 1 < lines.size() ? &lines[line + 1] : nullptr);
        if (!definition)
            continue;
        isDefinition[line] = true;
        if (definition->spansNext)
            isDefinition[++line] = true;
        syntax.definitionNames.push_back(definition->name);
        if (!definitions.contains(definition->key))
            definitions.insert(definition->key, definition->target);
    }
    for (std::size_t line = 0; line < lines.size(); ++line)
        if (!isDefinition[line])
            addLinksOfLine(text, lines[line].start, lines[line].end, definitions, syntax.links);
    return syntax;
}

std::vector<MarkdownLink> markdownLinks(QStringView text) {
    return markdownSyntax(text).links;
}

} // namespace kavri
