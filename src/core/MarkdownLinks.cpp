#include "core/MarkdownLinks.h"

#include "core/AddressTrimming.h"

#include <QHash>
#include <QString>

namespace kavri {

namespace {

using Definitions = QHash<QString, std::optional<TextRange>>;

bool isLineEnd(QChar c) {
    return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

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

// The address a definition's destination starting at `at` names: "<address>" or an address up to
// the next white space.
std::optional<TextRange> destination(QStringView text, qsizetype at, qsizetype end) {
    if (at < end && text.at(at) == u'<') {
        qsizetype close = at + 1;
        while (close < end && text.at(close) != u'>' && text.at(close) != u'<')
            ++close;
        if (close < end && text.at(close) == u'>' && addressStartsAt(text, at + 1, close))
            return TextRange{at + 1, close - at - 1};
        return std::nullopt;
    }
    qsizetype runEnd = at;
    while (runEnd < end && !endsAddressAt(text, runEnd))
        ++runEnd;
    if (runEnd == at || !addressStartsAt(text, at, runEnd))
        return std::nullopt;
    return TextRange{at, addressLengthInText(text, at, runEnd - at)};
}

struct Definition {
    TextRange name;
    QString key;
    std::optional<TextRange> target;
};

// The definition the line [start, end) is, if it is one: up to three spaces, "[name]:", spaces,
// the destination.
std::optional<Definition> definitionOn(QStringView text, qsizetype start, qsizetype end) {
    qsizetype at = start;
    while (at < end && at - start < 3 && text.at(at) == u' ')
        ++at;
    if (at >= end || text.at(at) != u'[')
        return std::nullopt;
    const qsizetype nameStart = at + 1;
    qsizetype close = nameStart;
    while (close < end && text.at(close) != u']' && text.at(close) != u'[')
        ++close;
    if (close + 1 >= end || text.at(close) != u']' || text.at(close + 1) != u':')
        return std::nullopt;
    const QStringView name = text.mid(nameStart, close - nameStart);
    if (name.trimmed().isEmpty())
        return std::nullopt;
    at = close + 2;
    while (at < end && (text.at(at) == u' ' || text.at(at) == u'\t'))
        ++at;
    return Definition{{nameStart, name.size()}, referenceKey(name), destination(text, at, end)};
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

// Calls `each` with the start and end of every line of `text`.
template <typename Each> void forEachLine(QStringView text, Each each) {
    for (qsizetype start = 0; start <= text.size();) {
        qsizetype end = start;
        while (end < text.size() && !isLineEnd(text.at(end)))
            ++end;
        each(start, end);
        start = end + 1;
    }
}

} // namespace

MarkdownSyntax markdownSyntax(QStringView text) {
    MarkdownSyntax syntax;
    if (!text.contains(u']'))
        return syntax;
    Definitions definitions;
    std::vector<bool> isDefinition;
    forEachLine(text, [&](qsizetype start, qsizetype end) {
        auto definition = definitionOn(text, start, end);
        isDefinition.push_back(definition.has_value());
        if (!definition)
            return;
        syntax.definitionNames.push_back(definition->name);
        if (!definitions.contains(definition->key))
            definitions.insert(definition->key, definition->target);
    });
    std::size_t line = 0;
    forEachLine(text, [&](qsizetype start, qsizetype end) {
        if (!isDefinition[line++])
            addLinksOfLine(text, start, end, definitions, syntax.links);
    });
    return syntax;
}

std::vector<MarkdownLink> markdownLinks(QStringView text) {
    return markdownSyntax(text).links;
}

} // namespace kavri
