#include "design/bridges/HTMLText.h"

#include "core/UrlOpening.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>

#include <vector>

namespace kavri {

namespace {

constexpr auto patternOptions =
    QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption;

// Scheme URLs ("https://…", "zoommtg://…", "mailto:…", "tel:…"), "www." hosts, and e-mail
// addresses; an address runs until white space or a character that cannot stand in one. The
// object replacement character (an image's or attachment's place in the text) and the
// zero-width and bidirectional marks are not text and end an address too.
const QRegularExpression& linkPattern() {
    static const QRegularExpression pattern(
        QStringLiteral(R"((?:\b[a-z][a-z0-9+.\-]*://|\b(?:mailto|tel):|\bwww\.))"
                       R"([^\s<>"\x{FFFC}\x{FFFD}\x{200B}-\x{200F}\x{2028}-\x{202E}\x{2060}\x{FEFF}]+)"
                       R"(|[\w.%+\-]+@[\w\-]+(?:\.[\w\-]+)+)"),
        patternOptions);
    return pattern;
}

const QRegularExpression& emailAddressPattern() {
    static const QRegularExpression pattern(QStringLiteral(R"(^[\w.%+\-]+@[\w\-]+(?:\.[\w\-]+)+$)"),
                                            patternOptions);
    return pattern;
}

const QRegularExpression& schemePattern() {
    static const QRegularExpression pattern(QStringLiteral(R"(^[a-z][a-z0-9+.\-]*:)"), patternOptions);
    return pattern;
}

// Sentence punctuation after an address is not part of it (ASCII, typographic quotes, the
// ellipsis, CJK and full-width marks); a closing bracket is, when the address opened it.
bool isTrailingPunctuation(QChar c) {
    static const QString marks = QStringLiteral(".,;:!?'\"*\u2018\u2019\u201C\u201D\u00BB\u203A\u2026"
                                                "\u3001\u3002\uFF0C\uFF0E\uFF01\uFF1F\uFF1A\uFF1B");
    return marks.contains(c);
}

qsizetype trimmedLength(const QString& text, qsizetype start, qsizetype length) {
    while (length > 0) {
        const QChar last = text.at(start + length - 1);
        const QStringView link(text.constData() + start, length);
        if (isTrailingPunctuation(last)) {
            --length;
        } else if (last == QLatin1Char(')') && link.count(QLatin1Char('(')) < link.count(QLatin1Char(')'))) {
            --length;
        } else if (last == QLatin1Char(']') && link.count(QLatin1Char('[')) < link.count(QLatin1Char(']'))) {
            --length;
        } else if (last == QLatin1Char('}') && link.count(QLatin1Char('{')) < link.count(QLatin1Char('}'))) {
            --length;
        } else {
            break;
        }
    }
    return length;
}

} // namespace

QVariant bundledResource(const QUrl& name) {
    QString path;
    if (name.scheme() == QLatin1String("qrc"))
        path = QLatin1Char(':') + name.path();
    else if (name.scheme().isEmpty() && name.path().startsWith(QLatin1String(":/")))
        path = name.path();
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return QVariant(QByteArray());
    return QVariant(file.readAll());
}

std::unique_ptr<QTextDocument> htmlAttributedString(const QString& html,
                                                    const QTextCharFormat& linkAttributes) {
    auto document = std::make_unique<QTextDocument>();
    document->setResourceProvider(bundledResource);
    document->setHtml(html);
    // A font set with QTextCharFormat::setFont carries every property (weight and italic too),
    // so it replaces the HTML's bold and italic runs as well. Sizes the HTML gave in another
    // unit (headings, font-size) would win over it, so they go first.
    const bool setsSize = linkAttributes.hasProperty(QTextFormat::FontPointSize) ||
                          linkAttributes.hasProperty(QTextFormat::FontPixelSize);
    std::vector<std::pair<int, int>> runs;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            runs.emplace_back(it.fragment().position(), it.fragment().length());
    QTextCursor cursor(document.get());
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
        format.merge(linkAttributes);
        cursor.setCharFormat(format);
    }
    // Empty blocks keep their own format for text typed into them later; give it the attributes too.
    cursor.select(QTextCursor::Document);
    cursor.mergeBlockCharFormat(linkAttributes);
    cursor.endEditBlock();
    return document;
}

void addDetectedLinks(QTextDocument& document) {
    // Raw text positions are document positions (a block separator counts one).
    const QString text = document.toRawText();
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    auto matches = linkPattern().globalMatch(text);
    while (matches.hasNext()) {
        const auto match = matches.next();
        const qsizetype start = match.capturedStart();
        const qsizetype length = trimmedLength(text, start, match.capturedLength());
        if (length <= 0)
            continue;
        cursor.setPosition(static_cast<int>(start));
        cursor.setPosition(static_cast<int>(start + length), QTextCursor::KeepAnchor);
        QTextCharFormat link;
        link.setAnchor(true);
        link.setAnchorHref(text.mid(start, length));
        cursor.mergeCharFormat(link);
    }
    cursor.endEditBlock();
}

QUrl absoluteLinkURL(const QString& target) {
    const QString trimmed = target.trimmed();
    if (trimmed.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        return QUrl(QStringLiteral("http://") + trimmed, QUrl::TolerantMode);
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
