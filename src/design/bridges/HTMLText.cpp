#include "design/bridges/HTMLText.h"

#include "core/LinksInText.h"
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

// The HTML with every "<" that opens no tag written "&lt;": one before a space, a digit or other
// text, and a bracketed address. Qt's reader would take what follows up to the next ">" for a
// tag it does not know and drop it. A tag starts with a letter, "/" and a letter, "!" or "?".
QString withStrayBracketsEscaped(const QString& html) {
    const auto opensTag = [&html](qsizetype at) {
        const auto isLetter = [](QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
        const QChar next = at + 1 < html.size() ? html.at(at + 1) : QChar();
        if (next == u'!' || next == u'?')
            return true;
        if (next == u'/')
            return at + 2 < html.size() && isLetter(html.at(at + 2));
        return isLetter(next) && bracketedAddressEnd(html, at) < 0;
    };
    QString escaped;
    qsizetype copied = 0;
    for (qsizetype at = html.indexOf(u'<'); at >= 0; at = html.indexOf(u'<', at + 1)) {
        if (opensTag(at))
            continue;
        escaped += QStringView(html).mid(copied, at - copied);
        escaped += QLatin1String("&lt;");
        copied = at + 1;
    }
    if (copied == 0)
        return html;
    escaped += QStringView(html).mid(copied);
    return escaped;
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
    document->setHtml(withStrayBracketsEscaped(html));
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
    // The blocks' texts joined by line breaks, read at once: a Markdown reference's definition
    // lies on a line of its own. Text that already is a link keeps its target, and no address
    // runs into it; its reader still sees its text (a definition's target may be such a link).
    QString original, text;
    std::vector<std::pair<qsizetype, int>> blockStarts; // in the joined text, in the document
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (!blockStarts.empty()) {
            original += QLatin1Char('\n');
            text += QLatin1Char('\n');
        }
        blockStarts.emplace_back(text.size(), block.position());
        const QString blockText = block.text();
        original += blockText;
        text += blockText;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().anchorHref().isEmpty())
                std::fill_n(text.begin() + blockStarts.back().first +
                                (fragment.position() - block.position()),
                            fragment.length(), QChar(0xFFFC));
        }
    }
    const auto documentPosition = [&blockStarts](qsizetype at) {
        const auto block =
            std::prev(std::upper_bound(blockStarts.begin(), blockStarts.end(), at,
                                       [](qsizetype a, const auto& b) { return a < b.first; }));
        return block->second + static_cast<int>(at - block->first);
    };
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (const DetectedLink& link : detectedLinks(text, original)) {
        cursor.setPosition(documentPosition(link.shown.start));
        cursor.setPosition(documentPosition(link.shown.end()), QTextCursor::KeepAnchor);
        QTextCharFormat format;
        format.setAnchor(true);
        format.setAnchorHref(original.mid(link.target.start, link.target.length));
        cursor.mergeCharFormat(format);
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
