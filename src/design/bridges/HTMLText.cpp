#include "design/bridges/HTMLText.h"

#include "core/AddressTrimming.h"
#include "core/MeetingServices.h"
#include "core/UrlOpening.h"

#include <QImage>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace kavri {

namespace {

constexpr auto patternOptions =
    QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption;

const QRegularExpression& emailAddressPattern() {
    static const QRegularExpression pattern(QStringLiteral(R"(^[\w.%+\-]+@[\w\-]+(?:\.[\w\-]+)+$)"),
                                            patternOptions);
    return pattern;
}

const QRegularExpression& schemePattern() {
    static const QRegularExpression pattern(QStringLiteral(R"(^[a-z][a-z0-9+.\-]*:)"), patternOptions);
    return pattern;
}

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
bool isWrittenEscape(const QString& text, qsizetype at) {
    return at >= 0 && at + 1 < text.size() && text.at(at) == u'\\' &&
           (text.at(at + 1) == u'n' || text.at(at + 1) == u'r' || text.at(at + 1) == u't');
}

bool endsAddressAt(const QString& text, qsizetype at) {
    return endsAddress(text.at(at)) || isWrittenEscape(text, at) || isWrittenEscape(text, at - 1);
}

// A join host written without its scheme ("meet.google.com/…") that mail clients show as a link.
bool startsSchemelessJoinHost(const QString& text, qsizetype at, qsizetype end) {
    const QStringView rest = QStringView(text).mid(at, end - at);
    const auto hosts = schemelessJoinHosts();
    return std::any_of(hosts.begin(), hosts.end(), [&](QStringView host) {
        return rest.size() > host.size() && rest.startsWith(host, Qt::CaseInsensitive);
    });
}

bool isWordChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c.category() == QChar::Mark_NonSpacing ||
           c.category() == QChar::Punctuation_Connector;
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

bool startsWith(const QString& text, qsizetype at, qsizetype end, QLatin1String prefix) {
    return QStringView(text).mid(at, end - at).startsWith(prefix, Qt::CaseInsensitive);
}

// Where the first address with a scheme ("https://…", "mailto:…", "tel:…") or a "www." host
// starts in text[from, end), a run without address-ending characters; -1 when none does. An
// address starts at a word boundary, and with at least one character after its prefix.
qsizetype addressStart(const QString& text, qsizetype from, qsizetype end) {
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

struct Range {
    qsizetype start;
    qsizetype length;
};

// A detected link: the text it lies over and the address it opens, the same unless the link is
// a Markdown link written with an address in its text.
struct DetectedLink {
    Range shown;
    Range target;
};

// The first e-mail address in text[from, end) that starts before `before` (-1: anywhere).
std::optional<Range> emailAddress(const QString& text, qsizetype from, qsizetype end, qsizetype before) {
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
                return Range{local, domainEnd - local};
        }
        local = i + 1;
    }
    return std::nullopt;
}

// Where an address starting at `start` ends in a Markdown link, "[text](target)", before
// `runEnd`: an address in the text ends at the "](" after it, the target at the ")" closing its
// "(" (an image inside a link, "[![alt](image)](target)", is such a target too).
qsizetype markdownAddressEnd(const QString& text, qsizetype start, qsizetype runEnd) {
    const bool target = startsMarkdownLinkTarget(text, start);
    qsizetype open = 0;
    for (qsizetype at = start; at < runEnd; ++at) {
        const QChar c = text.at(at);
        if (c == u']' && at + 1 < runEnd && text.at(at + 1) == u'(')
            return at;
        if (!target)
            continue;
        if (c == u'(')
            ++open;
        else if (c == u')' && open-- == 0)
            return at;
    }
    return runEnd;
}

// Where the target of the Markdown link whose text holds the address ending at `end` starts:
// after the "](" right there, or after the ")" and "](" of an image's target ("[![alt](image)]
// (target)"); -1 when no link's text ends there.
qsizetype outerMarkdownTarget(const QString& text, qsizetype end, qsizetype runEnd) {
    if (end + 2 <= runEnd && startsMarkdownLinkTarget(text, end + 2))
        return end + 2;
    if (end + 3 <= runEnd && text.at(end) == u')' && startsMarkdownLinkTarget(text, end + 3))
        return end + 3;
    return -1;
}

// The links in one paragraph's text, in order: scheme URLs and "www." hosts run to the next
// address-ending character or the end of a Markdown link, e-mail addresses as far as their
// domain goes. A Markdown link whose text ends in an address and whose target is one is a
// single link to its target, from the address in its text to the target's end.
std::vector<DetectedLink> detectedLinks(const QString& text) {
    std::vector<DetectedLink> found;
    const auto trimmed = [&text](qsizetype start, qsizetype length) {
        return Range{start, addressLengthInText(text, start, length)};
    };
    const auto add = [&found](Range shown, Range target) {
        if (shown.length > 0 && target.length > 0)
            found.push_back({shown, target});
    };
    qsizetype runStart = 0;
    while (runStart < text.size()) {
        while (runStart < text.size() && endsAddressAt(text, runStart))
            ++runStart;
        qsizetype runEnd = runStart;
        while (runEnd < text.size() && !endsAddressAt(text, runEnd))
            ++runEnd;
        qsizetype from = runStart;
        qsizetype address = addressStart(text, from, runEnd);
        while (from < runEnd) {
            if (address >= 0 && address < from)
                address = addressStart(text, from, runEnd);
            const auto email = emailAddress(text, from, runEnd, address);
            if (email) {
                const Range shown = trimmed(email->start, email->length);
                add(shown, shown);
                from = email->start + email->length;
                continue;
            }
            if (address < 0)
                break;
            const qsizetype end = markdownAddressEnd(text, address, runEnd);
            const Range shown = trimmed(address, end - address);
            const qsizetype outer = outerMarkdownTarget(text, end, runEnd);
            // Nothing but "](" or ")](" lies between `end` and `outer`: the next address is the
            // one from `outer` on.
            const qsizetype next = outer >= 0 ? addressStart(text, outer, runEnd) : -1;
            if (next >= 0 && next == outer) {
                const Range target = trimmed(outer, markdownAddressEnd(text, outer, runEnd) - outer);
                add({address, target.start + target.length - address}, target);
                from = std::max(outer + 1, target.start + target.length);
                continue;
            }
            add(shown, shown);
            from = end;
            if (outer >= 0)
                address = next;
        }
        runStart = runEnd;
    }
    return found;
}

// Where "<https://…>", "<tel:…>", "<mailto:…>" or "<www.…>" starting at `open` ends (its '>'),
// or -1: plain-text mail writes links in such brackets, and they are no tags.
qsizetype bracketedAddressEnd(const QString& text, qsizetype open) {
    static const QLatin1String prefixes[] = {QLatin1String("http:"), QLatin1String("https:"),
                                             QLatin1String("tel:"), QLatin1String("mailto:"),
                                             QLatin1String("www.")};
    const QStringView rest = QStringView(text).mid(open + 1);
    if (std::none_of(std::begin(prefixes), std::end(prefixes),
                     [&](QLatin1String p) { return rest.startsWith(p, Qt::CaseInsensitive); }))
        return -1;
    for (qsizetype i = open + 1; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'>')
            return i;
        if (c == u'<' || c.isSpace())
            return -1;
    }
    return -1;
}

} // namespace

bool matchesHtmlTagPattern(const QString& text) {
    // "<\/?[\w\s]*>": a tag of word characters and spaces. "<.+[\W]>": a '<' and, later on its
    // line, a '>' after a non-word character with at least one character between the two.
    qsizetype lineFirstOpen = -1; // the first '<' of the current line
    qsizetype lastLineFirstOpen = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\n') {
            lastLineFirstOpen = lineFirstOpen;
            lineFirstOpen = -1;
        } else if (c == u'<') {
            if (const qsizetype close = bracketedAddressEnd(text, i); close > 0) {
                i = close;
                continue;
            }
            if (lineFirstOpen < 0)
                lineFirstOpen = i;
            qsizetype j = i + 1;
            if (j < text.size() && text.at(j) == u'/')
                ++j;
            while (j < text.size() && (isWordChar(text.at(j)) || text.at(j).isSpace()))
                ++j;
            if (j < text.size() && text.at(j) == u'>')
                return true;
        } else if (c == u'>' && i >= 3 && !isWordChar(text.at(i - 1))) {
            // A line break right before the '>' ends the line the '<' stands on.
            const qsizetype open = text.at(i - 1) == u'\n' ? lastLineFirstOpen : lineFirstOpen;
            if (open >= 0 && i - open >= 3)
                return true;
        }
    }
    return false;
}

QString displayedPrefix(const QString& text, qsizetype limit) {
    if (text.size() <= limit)
        return text;
    qsizetype length = limit;
    if (length > 0 && text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length);
}

QVariant blankResource(const QUrl&) {
    static const QImage blank = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        return image;
    }();
    return blank;
}

namespace {

// Position and length of each run of the document that `keep` accepts.
std::vector<std::pair<int, int>> runsWhere(const QTextDocument& document,
                                           const std::function<bool(const QTextFragment&)>& keep) {
    std::vector<std::pair<int, int>> runs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (keep(it.fragment()))
                runs.emplace_back(it.fragment().position(), it.fragment().length());
    return runs;
}

// Merges `format` into each run of the document that `keep` accepts, in one edit.
void mergeIntoRunsWhere(QTextDocument& document, const std::function<bool(const QTextFragment&)>& keep,
                        const QTextCharFormat& format) {
    const auto runs = runsWhere(document, keep);
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (const auto& [position, length] : runs) {
        cursor.setPosition(position);
        cursor.setPosition(position + length, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(format);
    }
    cursor.endEditBlock();
}

// Gives every run of the document the attributes, replacing what the text set for them.
void giveAttributes(QTextDocument& document, const QTextCharFormat& attributes) {
    // A font set with QTextCharFormat::setFont carries every property (weight and italic too),
    // so it replaces the HTML's bold and italic runs as well. Sizes the HTML gave in another
    // unit (headings, font-size) would win over it, so they go first.
    const bool setsSize = attributes.hasProperty(QTextFormat::FontPointSize) ||
                          attributes.hasProperty(QTextFormat::FontPixelSize);
    const auto runs = runsWhere(document, [](const QTextFragment&) { return true; });
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (const auto& [position, length] : runs) {
        cursor.setPosition(position);
        cursor.setPosition(position + length, QTextCursor::KeepAnchor);
        QTextCharFormat format = cursor.charFormat();
        if (setsSize) {
            format.clearProperty(QTextFormat::FontPointSize);
            format.clearProperty(QTextFormat::FontPixelSize);
            format.clearProperty(QTextFormat::FontSizeAdjustment);
        }
        format.merge(attributes);
        cursor.setCharFormat(format);
    }
    // Empty blocks keep their own format for text typed into them later; give it the attributes too.
    cursor.select(QTextCursor::Document);
    cursor.mergeBlockCharFormat(attributes);
    cursor.endEditBlock();
}

// The page's, tables', cells', paragraphs' and characters' backgrounds: chosen for the colours
// the text had, they would hide the text in the view's colours (light text on a white table).
void clearBackgrounds(QTextDocument& document) {
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    std::vector<QTextFrame*> frames{document.rootFrame()};
    while (!frames.empty()) {
        QTextFrame* frame = frames.back();
        frames.pop_back();
        if (QTextFrameFormat format = frame->frameFormat();
            format.hasProperty(QTextFormat::BackgroundBrush)) {
            format.clearBackground();
            frame->setFrameFormat(format);
        }
        if (auto* table = qobject_cast<QTextTable*>(frame))
            for (int row = 0; row < table->rows(); ++row)
                for (int column = 0; column < table->columns(); ++column) {
                    QTextTableCell cell = table->cellAt(row, column);
                    QTextCharFormat format = cell.format();
                    if (!format.hasProperty(QTextFormat::BackgroundBrush))
                        continue;
                    format.clearBackground();
                    cell.setFormat(format);
                }
        const QList<QTextFrame*> children = frame->childFrames();
        frames.insert(frames.end(), children.begin(), children.end());
    }
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        if (!format.hasProperty(QTextFormat::BackgroundBrush))
            continue;
        format.clearBackground();
        cursor.setPosition(block.position());
        cursor.setBlockFormat(format);
    }
    const auto runs = runsWhere(document, [](const QTextFragment& run) {
        return run.charFormat().hasProperty(QTextFormat::BackgroundBrush);
    });
    for (const auto& [position, length] : runs) {
        cursor.setPosition(position);
        cursor.setPosition(position + length, QTextCursor::KeepAnchor);
        QTextCharFormat format = cursor.charFormat();
        format.clearBackground();
        cursor.setCharFormat(format);
    }
    cursor.endEditBlock();
}

// Qt 6.4 marks an anchor that also carries a name or an id as one on its first character only;
// the rest of its text keeps the target. Any run with a target is the link.
void anchorEveryLinkTarget(QTextDocument& document) {
    QTextCharFormat anchor;
    anchor.setAnchor(true);
    mergeIntoRunsWhere(
        document,
        [](const QTextFragment& run) {
            const QTextCharFormat format = run.charFormat();
            return !format.isAnchor() && !format.anchorHref().isEmpty();
        },
        anchor);
}

// Qt asks a document's loadResource before any resource provider, and its own reads the
// address from disk: this one answers every resource with a blank image instead.
class UnloadingDocument final : public QTextDocument {
protected:
    QVariant loadResource(int, const QUrl& name) override { return blankResource(name); }
};

std::unique_ptr<QTextDocument> unloadingDocument() {
    auto document = std::make_unique<UnloadingDocument>();
    document->setResourceProvider(blankResource);
    return document;
}

} // namespace

std::unique_ptr<QTextDocument> htmlAttributedString(const QString& html,
                                                    const QTextCharFormat& linkAttributes) {
    auto document = unloadingDocument();
    document->setHtml(html);
    anchorEveryLinkTarget(*document);
    clearBackgrounds(*document);
    giveAttributes(*document, linkAttributes);
    return document;
}

std::unique_ptr<QTextDocument> plainAttributedString(const QString& text, const QTextCharFormat& attributes) {
    auto document = unloadingDocument();
    document->setPlainText(text);
    giveAttributes(*document, attributes);
    return document;
}

void giveLinksTheirLook(QTextDocument& document, const QColor& color) {
    QTextCharFormat link;
    link.setForeground(color);
    link.setFontUnderline(true);
    mergeIntoRunsWhere(
        document, [](const QTextFragment& run) { return run.charFormat().isAnchor(); }, link);
}

void addDetectedLinks(QTextDocument& document) {
    struct Link {
        int position; // in the document
        int length;
        QString target;
    };
    std::vector<Link> links;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QString original = block.text();
        QString text = original;
        // Text that already is a link keeps its target, and no address runs into it.
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (!format.anchorHref().isEmpty())
                std::fill_n(text.begin() + (fragment.position() - block.position()), fragment.length(),
                            QChar(0xFFFC));
        }
        for (const DetectedLink& link : detectedLinks(text))
            links.push_back({block.position() + static_cast<int>(link.shown.start),
                             static_cast<int>(link.shown.length),
                             original.mid(link.target.start, link.target.length)});
    }
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (const auto& [position, length, target] : links) {
        cursor.setPosition(position);
        cursor.setPosition(position + length, QTextCursor::KeepAnchor);
        QTextCharFormat link;
        link.setAnchor(true);
        link.setAnchorHref(target);
        cursor.mergeCharFormat(link);
    }
    cursor.endEditBlock();
}

QUrl absoluteLinkURL(const QString& target) {
    const QString trimmed = target.trimmed();
    if (trimmed.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        return QUrl(QStringLiteral("http://") + trimmed, QUrl::TolerantMode);
    if (startsSchemelessJoinHost(trimmed, 0, trimmed.size()))
        return QUrl(QStringLiteral("https://") + trimmed, QUrl::TolerantMode);
    if (emailAddressPattern().match(trimmed).hasMatch())
        return QUrl(QStringLiteral("mailto:") + trimmed, QUrl::TolerantMode);
    if (schemePattern().match(trimmed).hasMatch())
        return QUrl(trimmed, QUrl::TolerantMode);
    return QUrl();
}

bool openLink(const QString& target, UrlOpening* opener) {
    const QUrl url = absoluteLinkURL(target);
    if (!url.isValid() || !openableUrlSchemes().contains(url.scheme().toLower()))
        return false;
    if (opener)
        opener->openInDefaultBrowser(url);
    else
        openInDefaultBrowser(url);
    return true;
}

} // namespace kavri
