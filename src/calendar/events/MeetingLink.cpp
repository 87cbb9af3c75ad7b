#include "calendar/events/MeetingLink.h"

#include "calendar/events/EventInfoExtracting.h"
#include "core/AddressTrimming.h"
#include "core/Constants.h"
#include "platform/RawEnum.h"

#include <QStringDecoder>

#include <string>
#include <string_view>

namespace kavri {

namespace {

int hexValue(QChar c) {
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

bool isAsciiSpace(char16_t c) {
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

bool isAsciiLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// The parts of `text` that a link can lie in: from each "://" up to the next ASCII white
// space, joined by spaces. A pattern whose marker is missing here cannot match the text, so
// most patterns are skipped without running; the result is the same as running them all.
// Markers are ASCII: other characters are kept as NUL, which no marker holds.
class LinkRegions {
public:
    explicit LinkRegions(const QString& text) {
        const auto* data = reinterpret_cast<const char16_t*>(text.constData());
        const qsizetype size = text.size();
        for (qsizetype i = text.indexOf(u':'); i >= 0 && i + 2 < size; i = text.indexOf(u':', i + 1)) {
            if (data[i + 1] != u'/' || data[i + 2] != u'/')
                continue;
            if (bytes_.empty()) {
                searchFrom_ = i;
                while (searchFrom_ > 0 && isAsciiLetter(data[searchFrom_ - 1]))
                    --searchFrom_;
            }
            qsizetype end = i + 3;
            while (end < size && !isAsciiSpace(data[end]))
                ++end;
            const std::size_t start = bytes_.size();
            bytes_.resize(start + static_cast<std::size_t>(end - i) + 1);
            char* out = bytes_.data() + start;
            for (qsizetype k = i; k < end; ++k)
                *out++ = data[k] < 0x80 ? static_cast<char>(data[k]) : '\0';
            *out = ' ';
            i = end;
        }
    }
    bool isEmpty() const { return bytes_.empty(); }
    bool contains(QLatin1String marker) const {
        return bytes_.find(std::string_view(marker.data(), marker.size())) != std::string::npos;
    }
    // Where a search for a link can start: every pattern begins with a scheme of letters and
    // "://", so no match starts before the letters ahead of the first "://". Without its JIT
    // the regular expression engine would try each earlier "h" of a long agenda.
    qsizetype searchFrom() const { return searchFrom_; }

private:
    std::string bytes_;
    qsizetype searchFrom_ = 0;
};

// Replaces the first redirect of this kind, wherever its text stands, by the address it
// wraps; false when there is none or its address does not decode.
bool unwrapFirst(QString& text, const QRegularExpression& redirect, QLatin1String marker) {
    if (!text.contains(marker))
        return false;
    const auto match = redirect.match(text);
    if (!match.hasMatch())
        return false;
    // The wrapper's own parameters follow the address after an "&"; the address's own "&"
    // arrive encoded.
    const auto target = percentDecodeStrict(match.captured(1).section(u'&', 0, 0));
    const QString wrapper = match.captured(0);
    if (!target || target->size() >= wrapper.size())
        return false;
    text.replace(wrapper, *target, Qt::CaseSensitive);
    return true;
}

// One wrapper per pass, until none is left that decodes. Each pass shortens the text.
QString unwrapEveryRedirect(QString text) {
    while (unwrapFirst(text, outlookSafeLinksRegex(), outlookSafeLinksMarker()) ||
           unwrapFirst(text, googleRedirectRegex(), googleRedirectMarker())) {
    }
    return text;
}

bool holdsRedirect(const LinkRegions& regions) {
    return regions.contains(outlookSafeLinksMarker()) || regions.contains(googleRedirectMarker());
}

// The characters of a URL query that are kept as they are when an account is added to a link.
const QByteArray queryAllowedExtras = QByteArrayLiteral("!$&'()*+,-./:;=?@_~");

} // namespace

std::optional<QString> percentDecodeStrict(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'%') {
            qsizetype j = i;
            while (j < text.size() && text[j] != u'%')
                ++j;
            bytes += QStringView(text).mid(i, j - i).toUtf8();
            i = j - 1;
            continue;
        }
        if (i + 2 >= text.size())
            return std::nullopt;
        const int high = hexValue(text[i + 1]), low = hexValue(text[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes += static_cast<char>(high * 16 + low);
        i += 2;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return decoded;
}

QString unwrapRedirects(QString text) {
    return holdsRedirect(LinkRegions(text)) ? unwrapEveryRedirect(std::move(text)) : text;
}

QString withHtmlAmpersands(QString text) {
    const QLatin1String escaped("&amp;");
    if (text.contains(escaped))
        text.replace(escaped, QLatin1String("&"));
    return text;
}

QUrl joinLinkURL(QStringView matched) {
    return QUrl(matched.left(trimmedAddressLength(matched)).toString(), QUrl::StrictMode);
}

std::optional<MeetingLink> findMeetingLink(const QString& rawText, const EventInfoExtracting& patterns) {
    LinkRegions regions(rawText);
    if (regions.isEmpty())
        return std::nullopt;
    // A link holding an escaped ampersand lies in the regions like every other link.
    const bool escapedAmpersands = regions.contains(QLatin1String("&amp;"));
    QString text = rawText;
    if (escapedAmpersands || holdsRedirect(regions)) {
        text = unwrapEveryRedirect(escapedAmpersands ? withHtmlAmpersands(rawText) : rawText);
        regions = LinkRegions(text);
    }
    for (const auto& [service, displayName] : RawValues<MeetingServices>::table) {
        const QRegularExpression* pattern = patterns.regex(service);
        if (!pattern || !regions.contains(linkPatternMarker(service)))
            continue;
        const auto match = pattern->match(text, regions.searchFrom());
        if (!match.hasMatch())
            continue;
        const QUrl url = joinLinkURL(match.capturedView(0));
        if (url.isValid())
            return MeetingLink{service, url};
    }
    return std::nullopt;
}

std::optional<MeetingLink> detectMeetingLink(const std::optional<QString>& location,
                                             const std::optional<QUrl>& url,
                                             const std::optional<QString>& rawNotes,
                                             const QString& calendarAccount,
                                             const EventInfoExtracting& patterns) {
    std::optional<MeetingLink> found;
    if (location)
        found = findMeetingLink(*location, patterns);
    if (!found && url)
        found = findMeetingLink(url->toString(QUrl::FullyEncoded), patterns);
    if (!found && rawNotes)
        found = findMeetingLink(*rawNotes, patterns);
    // The Meet pattern is broad on purpose (it also takes lookalike hosts such as
    // "meet-google.com"); the user's address goes only to Google's own host.
    if (found && found->service == MeetingServices::meet &&
        found->url.host() == QLatin1String(hosts::googleMeet)) {
        // The Meet pattern never takes a query into the match, so "?" starts the query.
        const QString account =
            QString::fromLatin1(calendarAccount.toUtf8().toPercentEncoding(queryAllowedExtras));
        const QUrl withAccount(found->url.toString(QUrl::FullyEncoded) + QStringLiteral("?authuser=") +
                                   account,
                               QUrl::StrictMode);
        if (withAccount.isValid())
            found->url = withAccount;
    }
    return found;
}

} // namespace kavri
