#include "core/LinksInText.h"

#include "core/AddressTrimming.h"
#include "core/MarkdownLinks.h"
#include "core/MeetingServices.h"

#include <algorithm>
#include <optional>

namespace kavri {

namespace {

// Characters no address runs through: white space, the characters HTML quotes, the object
// replacement character (an image's place), the replacement character, zero-width and
// bidirectional marks, and the table-cell separators of a document's raw text.
bool endsAddress(QChar c) {
    const char16_t u = c.unicode();
    return c.isSpace() || u == u'<' || u == u'>' || u == u'"' || u == 0xFFFC || u == 0xFFFD ||
           (u >= 0x200B && u <= 0x200F) || (u >= 0x2028 && u <= 0x202E) || u == 0x2060 || u == 0xFEFF ||
           u == 0xFDD0 || u == 0xFDD1;
}

// A "\n", "\r" or "\t" written out, as a calendar file's description copied as it stands has
// them: it ends an address like the white space it stands for, both characters of it.
bool isWrittenEscape(QStringView text, qsizetype at) {
    return at >= 0 && at + 1 < text.size() && text.at(at) == u'\\' &&
           (text.at(at + 1) == u'n' || text.at(at + 1) == u'r' || text.at(at + 1) == u't');
}

bool isAsciiLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isSchemeChar(QChar c) {
    return isAsciiLetter(c) || (c >= u'0' && c <= u'9') || c == u'+' || c == u'.' || c == u'-';
}

bool isLocalPartChar(QChar c) {
    return isWordChar(c) || c == u'.' || c == u'%' || c == u'+' || c == u'-';
}

bool isDomainChar(QChar c) {
    return isWordChar(c) || c == u'-';
}

bool startsWith(QStringView text, qsizetype at, qsizetype end, QLatin1String prefix) {
    return text.mid(at, end - at).startsWith(prefix, Qt::CaseInsensitive);
}

// Where the first address with a scheme ("https://…", "mailto:…", "tel:…") or a "www." host
// starts in text[from, end), a run without address-ending characters; -1 when none does. An
// address starts at a word boundary, and with at least one character after its prefix.
qsizetype addressStart(QStringView text, qsizetype from, qsizetype end) {
    qsizetype scheme = -1; // the first place a scheme could start in the current run of scheme characters
    for (qsizetype i = from; i < end; ++i) {
        const QChar c = text.at(i);
        const bool boundary = i == 0 || !isWordChar(text.at(i - 1)) || isWrittenEscape(text, i - 2) ||
                              emphasisOpenedBefore(text, i) > 0;
        if (!isSchemeChar(c)) {
            if (c == u':' && scheme >= 0 && startsWith(text, i, end, QLatin1String("://")) && i + 3 < end)
                return scheme;
            scheme = -1;
            continue;
        }
        if (scheme < 0 && boundary && isAsciiLetter(c))
            scheme = i;
        qsizetype prefix = 0;
        for (const QLatin1String p : {QLatin1String("www."), QLatin1String("mailto:"), QLatin1String("tel:")})
            if (boundary && startsWith(text, i, end, p) && i + p.size() < end)
                prefix = p.size();
        if (prefix == 0 && boundary && startsSchemelessJoinHost(text, i, end))
            prefix = 1;
        if (prefix == 0)
            continue;
        // An earlier scheme in the same run wins when the run ends in "://".
        qsizetype runEnd = i;
        while (runEnd < end && isSchemeChar(text.at(runEnd)))
            ++runEnd;
        return startsWith(text, runEnd, end, QLatin1String("://")) && runEnd + 3 < end ? scheme : i;
    }
    return -1;
}

// The first e-mail address in text[from, end) that starts before `before` (-1: anywhere).
std::optional<TextRange> emailAddress(QStringView text, qsizetype from, qsizetype end, qsizetype before) {
    qsizetype local = from; // start of the current run of local-part characters
    for (qsizetype i = from; i < end; ++i) {
        if (before >= 0 && local >= before)
            return std::nullopt;
        const QChar c = text.at(i);
        if (c != u'@') {
            if (!isLocalPartChar(c))
                local = i + 1;
            continue;
        }
        if (i > local) {
            // Labels of domain characters joined by single dots, two at least.
            qsizetype at = i + 1;
            while (at < end && isDomainChar(text.at(at)))
                ++at;
            qsizetype domainEnd = -1;
            while (at > i + 1 && at + 1 < end && text.at(at) == u'.' && isDomainChar(text.at(at + 1))) {
                at += 2;
                while (at < end && isDomainChar(text.at(at)))
                    ++at;
                domainEnd = at;
            }
            if (domainEnd > 0)
                return TextRange{local, domainEnd - local};
        }
        local = i + 1;
    }
    return std::nullopt;
}

} // namespace

bool isWordChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c.category() == QChar::Mark_NonSpacing ||
           c.category() == QChar::Punctuation_Connector;
}

bool startsSchemelessJoinHost(QStringView text, qsizetype at, qsizetype end) {
    const QStringView rest = text.mid(at, end - at);
    const auto hosts = schemelessJoinHosts();
    return std::any_of(hosts.begin(), hosts.end(), [&](QStringView host) {
        return rest.size() > host.size() && rest.startsWith(host, Qt::CaseInsensitive);
    });
}

bool endsAddressAt(QStringView text, qsizetype at) {
    return endsAddress(text.at(at)) || isWrittenEscape(text, at) || isWrittenEscape(text, at - 1);
}

bool addressStartsAt(QStringView text, qsizetype at, qsizetype end) {
    // A scheme or host is a run of scheme characters; what follows it ("://" and one more, a
    // host's "/" and one more) lies within a few characters.
    qsizetype run = at;
    while (run < end && isSchemeChar(text.at(run)))
        ++run;
    return at < end && addressStart(text, at, std::min(end, run + 8)) == at;
}

std::vector<DetectedLink> detectedLinks(QStringView text, QStringView markdownText) {
    std::vector<DetectedLink> found;
    const auto trimmed = [&text](qsizetype start, qsizetype length) {
        return TextRange{start, addressLengthInText(text, start, length)};
    };
    const auto add = [&found](TextRange shown, TextRange target) {
        if (shown.length > 0 && target.length > 0)
            found.push_back({shown, target});
    };
    const std::vector<MarkdownLink> markdown = markdownLinks(markdownText.isNull() ? text : markdownText);
    auto link = markdown.begin(); // the first Markdown link that does not end before the address
    qsizetype runStart = 0;
    qsizetype skipTo = 0; // the end of the last label's link
    while (runStart < text.size()) {
        while (runStart < text.size() && endsAddressAt(text, runStart))
            ++runStart;
        qsizetype runEnd = runStart;
        while (runEnd < text.size() && !endsAddressAt(text, runEnd))
            ++runEnd;
        qsizetype from = std::max(runStart, skipTo);
        qsizetype address = addressStart(text, from, runEnd);
        while (from < runEnd) {
            if (address >= 0 && address < from)
                address = addressStart(text, from, runEnd);
            const auto email = emailAddress(text, from, runEnd, address);
            if (email) {
                const TextRange shown = trimmed(email->start, email->length);
                add(shown, shown);
                from = email->end();
                continue;
            }
            if (address < 0)
                break;
            while (link != markdown.end() && link->end <= address)
                ++link;
            const bool inText =
                link != markdown.end() && link->text.start <= address && address < link->text.end();
            const bool inName = link != markdown.end() && link->name && link->name->start <= address &&
                                address < link->name->end();
            qsizetype end = markdownAddressEnd(text, address, runEnd);
            if ((inText && link->target) || inName) {
                const qsizetype shownEnd = inName               ? link->name->end()
                                           : link->inlineTarget ? link->target->end()
                                                                : link->text.end();
                if (link->target)
                    add({address, shownEnd - address}, *link->target);
                skipTo = from = link->end;
                continue;
            }
            if (inText)
                end = std::min(end, link->text.end());
            const TextRange shown = trimmed(address, end - address);
            add(shown, shown);
            from = end;
        }
        runStart = std::max(runEnd, skipTo);
    }
    return found;
}

} // namespace kavri
