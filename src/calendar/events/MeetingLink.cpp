#include "calendar/events/MeetingLink.h"

#include "calendar/events/EventInfoExtracting.h"
#include "core/AddressTrimming.h"
#include "core/CharacterReferences.h"
#include "core/Constants.h"
#include "core/LinksInText.h"
#include "platform/RawEnum.h"

#include <QStringDecoder>
#include <QUrlQuery>

#include <algorithm>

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

// The parts of `text` that a link can lie in: from each "://", and from each schemeless join
// host, up to the next ASCII white space, joined by spaces. A pattern whose marker is missing
// here cannot match the text, so most patterns are skipped without running; the result is the
// same as running them all. Markers are ASCII: other characters are kept as NUL, which no
// marker holds.
class LinkRegions {
public:
    explicit LinkRegions(const QString& text) {
        const auto* data = reinterpret_cast<const char16_t*>(text.constData());
        const qsizetype size = text.size();
        for (qsizetype i = text.indexOf(u':'); i >= 0 && i + 2 < size; i = text.indexOf(u':', i + 1)) {
            if (data[i + 1] != u'/' || data[i + 2] != u'/')
                continue;
            qsizetype scheme = i;
            while (scheme > 0 && isAsciiLetter(data[scheme - 1]))
                --scheme;
            if (bytes_.empty())
                searchFrom_ = scheme;
            i = addRegion(data, size, i);
        }
        // A schemeless join host stands as if after a "://", where its pattern's marker looks.
        for (const QStringView host : schemelessJoinHosts())
            for (qsizetype at = text.indexOf(host); at >= 0; at = text.indexOf(host, at + 1)) {
                if (bytes_.empty() || at < searchFrom_)
                    searchFrom_ = at;
                bytes_ += "://";
                at = addRegion(data, size, at);
            }
    }
    bool isEmpty() const { return bytes_.empty(); }
    bool contains(QLatin1String marker) const {
        return bytes_.find(std::string_view(marker.data(), marker.size())) != std::string::npos;
    }
    // Where a search for a link can start: every pattern begins with a scheme of letters and
    // "://" or with a schemeless join host, so no match starts before the letters ahead of the
    // first "://" or before the first such host. Without its JIT the regular expression engine
    // would try each earlier "h" of a long agenda.
    qsizetype searchFrom() const { return searchFrom_; }

private:
    // Adds the region from `from` to the next ASCII white space; returns where it ends.
    qsizetype addRegion(const char16_t* data, qsizetype size, qsizetype from) {
        qsizetype end = from;
        while (end < size && !isAsciiSpace(data[end]))
            ++end;
        const std::size_t start = bytes_.size();
        bytes_.resize(start + static_cast<std::size_t>(end - from) + 1);
        char* out = bytes_.data() + start;
        for (qsizetype k = from; k < end; ++k)
            *out++ = data[k] < 0x80 ? static_cast<char>(data[k]) : '\0';
        *out = ' ';
        return end;
    }

    std::string bytes_;
    qsizetype searchFrom_ = 0;
};

// Replaces each wrapper of this kind whose address decodes by that address; false when none
// did. One pass over the text, however many links a long thread holds.
bool unwrapEach(QString& text, const LinkWrapper& wrapper) {
    if (!text.contains(wrapper.marker))
        return false;
    QString unwrapped;
    qsizetype copied = 0;
    for (auto matches = wrapper.pattern->globalMatch(text); matches.hasNext();) {
        const auto match = matches.next();
        const auto target = wrapper.target(match);
        if (!target || target->size() >= match.capturedLength(0))
            continue;
        unwrapped += QStringView(text).mid(copied, match.capturedStart(0) - copied);
        unwrapped += *target;
        copied = match.capturedEnd(0);
    }
    if (copied == 0)
        return false;
    unwrapped += QStringView(text).mid(copied);
    text = std::move(unwrapped);
    return true;
}

// A layer of every wrapper per round, until none is left that decodes. Each round that
// unwraps shortens the text.
QString unwrapEveryRedirect(QString text) {
    for (bool unwrapped = true; unwrapped;) {
        unwrapped = false;
        for (const auto& wrapper : linkWrappers())
            unwrapped = unwrapEach(text, wrapper) || unwrapped;
    }
    return text;
}

bool holdsRedirect(const LinkRegions& regions) {
    const auto& wrappers = linkWrappers();
    return std::any_of(wrappers.begin(), wrappers.end(),
                       [&regions](const LinkWrapper& wrapper) { return regions.contains(wrapper.marker); });
}

// The wrapper's own parameters follow the address after an "&"; the address's own "&" arrive
// encoded.
std::optional<QString> queryParameterTarget(const QRegularExpressionMatch& match) {
    return percentDecodeStrict(match.captured(1).section(u'&', 0, 0));
}

// The characters a URL defence wrapper took out of its address, base64url-encoded and
// written without padding.
std::optional<QString> urlDefenseReplacedCharacters(const QString& encoded) {
    const auto decoded = QByteArray::fromBase64Encoding(
        encoded.toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals |
                                QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString characters = decoder.decode(*decoded);
    if (decoder.hasError())
        return std::nullopt;
    return characters;
}

// The length of a run of taken-out characters written "**" and this letter: "A" stands for 2,
// each later letter, digit, "-" and "_" for one more.
int urlDefenseRunLength(QChar letter) {
    static const QLatin1String letters("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_");
    const qsizetype index = letters.indexOf(letter);
    return index < 0 ? -1 : static_cast<int>(index) + 2;
}

// The address a URL defence wrapper holds, each "*" given back the character it stands for.
std::optional<QString> urlDefenseTarget(const QRegularExpressionMatch& match) {
    const auto address = percentDecodeStrict(match.captured(1));
    const auto replaced = urlDefenseReplacedCharacters(match.captured(2));
    if (!address || !replaced)
        return std::nullopt;
    QString target;
    qsizetype next = 0; // the next taken-out character
    for (qsizetype i = 0; i < address->size(); ++i) {
        if (address->at(i) != u'*') {
            target += address->at(i);
            continue;
        }
        int length = 1;
        if (i + 2 < address->size() && address->at(i + 1) == u'*') {
            length = urlDefenseRunLength(address->at(i + 2));
            i += 2;
        }
        if (length < 0 || next + length > replaced->size())
            return std::nullopt;
        target += replaced->mid(next, length);
        next += length;
    }
    return target;
}

// The older URL defence: "-" stands for "%" and "_" for "/".
std::optional<QString> urlDefenseV2Target(const QRegularExpressionMatch& match) {
    QString address = match.captured(1);
    address.replace(u'-', u'%').replace(u'_', u'/');
    return percentDecodeStrict(address);
}

// Whether a match starting at `start` lies inside another address, such as a redirect that
// could not be unwrapped: a "://" stands before it in the same run of characters (no white
// space, "<", ">" or '"' between) and no Markdown link's text ends between them, as a link's
// target is an address of its own. Reads back only to the run's start, that "://" or that "](",
// so a later match of the same pattern reads back at most to the earlier one.
bool startsInsideAnotherAddress(const QString& text, qsizetype start) {
    const auto* data = reinterpret_cast<const char16_t*>(text.constData());
    for (qsizetype at = start - 1; at >= 0; --at) {
        const char16_t c = data[at];
        if (c == u'/' && at >= 2 && data[at - 1] == u'/' && data[at - 2] == u':')
            return true;
        if (c == u' ' || c == u'<' || c == u'>' || c == u'"' || QChar::isSpace(c) ||
            startsMarkdownLinkTarget(text, at + 1))
            return false;
    }
    return false;
}

// Whether the address starting at `start` is the value of a "src" attribute (an image's, a
// script's): a resource the page loads, never a link anyone follows.
bool isEmbeddedSource(const QString& text, qsizetype start) {
    qsizetype at = start;
    if (at > 0 && (text.at(at - 1) == u'"' || text.at(at - 1) == u'\''))
        --at;
    if (at < 4 || text.at(at - 1) != u'=')
        return false;
    const QStringView name = QStringView(text).mid(at - 4, 3);
    const bool nameStartsThere = at == 4 || !text.at(at - 5).isLetterOrNumber();
    return nameStartsThere && name.compare(QLatin1String("src"), Qt::CaseInsensitive) == 0;
}

// Whether the address's path names an image, a style sheet, a script or a font: a service's
// logo in an HTML invitation lies on its own host, often before the join button.
bool isStaticAsset(const QUrl& url) {
    static const QLatin1String suffixes[] = {
        QLatin1String(".png"), QLatin1String(".jpg"),  QLatin1String(".jpeg"),  QLatin1String(".gif"),
        QLatin1String(".svg"), QLatin1String(".webp"), QLatin1String(".ico"),   QLatin1String(".bmp"),
        QLatin1String(".tif"), QLatin1String(".tiff"), QLatin1String(".avif"),  QLatin1String(".css"),
        QLatin1String(".js"),  QLatin1String(".woff"), QLatin1String(".woff2"), QLatin1String(".ttf"),
        QLatin1String(".otf"), QLatin1String(".eot")};
    const QString path = url.path();
    return std::any_of(std::begin(suffixes), std::end(suffixes),
                       [&path](QLatin1String suffix) { return path.endsWith(suffix, Qt::CaseInsensitive); });
}

// Whether the characters are a meeting id: digits, or groups of digits joined by "-".
bool isDigitsInGroups(QStringView id) {
    bool digitBefore = false;
    for (const QChar c : id) {
        if (c >= u'0' && c <= u'9')
            digitBefore = true;
        else if (c == u'-' && digitBefore)
            digitBefore = false;
        else
            return false;
    }
    return digitBefore;
}

// Whether the address opens no meeting room: a service's bare home page (no path beyond "/" and
// no fragment that is a path of its own, "#/g/…", where some services name their rooms; "#features"
// is a place on the page), or a Zoom or ZoomGov meeting whose id after "/j/" is more than digits
// in groups, an author's placeholder ("123-XXX-XXXX").
bool opensNoRoom(MeetingServices service, const QUrl& url) {
    const QString path = url.path();
    if ((path.isEmpty() || path == u'/') && !url.fragment().startsWith(u'/'))
        return true;
    if (service != MeetingServices::zoom && service != MeetingServices::zoomgov)
        return false;
    const QLatin1String join("/j/");
    if (!path.startsWith(join))
        return false;
    const QStringView id = QStringView(path).mid(join.size());
    return !isDigitsInGroups(id.left(id.indexOf(u'/')));
}

// What tells two links to one Zoom meeting apart from links to two: the meeting's path, or
// the conference number of a link in Zoom's own scheme. Empty for other services.
QString zoomMeeting(MeetingServices service, const QUrl& url) {
    switch (service) {
    case MeetingServices::zoom:
    case MeetingServices::zoomgov:
        return url.path();
    case MeetingServices::zoom_native:
        return QUrlQuery(url).queryItemValue(QStringLiteral("confno"));
    default:
        return {};
    }
}

bool carriesPasscode(const QUrl& url) {
    return QUrlQuery(url).hasQueryItem(QStringLiteral("pwd"));
}

// The characters of a URL query that are kept as they are when an account is added to a link.
const QByteArray queryAllowedExtras = QByteArrayLiteral("!$&'()*+,-./:;=?@_~");

// The join link of `text` by service order (an earlier service wins wherever it stands), each
// pattern run only where its marker shows.
std::optional<MeetingLink> joinLinkIn(const QString& text, const LinkRegions& regions,
                                      const MarkdownLabels::Patterns& patterns, MarkdownLabels& labels) {
    for (const auto& [service, displayName] : RawValues<MeetingServices>::table) {
        const QRegularExpression* pattern = patterns(service);
        if (!pattern || !regions.contains(linkPatternMarker(service)))
            continue;
        const auto url = joinLinkOf(service, *pattern, text, labels, regions.searchFrom());
        if (url && url->isValid())
            return MeetingLink{service, *url};
    }
    return std::nullopt;
}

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

QUrl joinLinkURL(QStringView text, qsizetype start, qsizetype length) {
    const QString address = text.mid(start, addressLengthInText(text, start, length)).toString();
    // Only the schemeless join hosts match without a scheme.
    if (!address.contains(QLatin1String("://")))
        return QUrl(QStringLiteral("https://") + address, QUrl::StrictMode);
    return QUrl(address, QUrl::StrictMode);
}

const std::vector<LinkWrapper>& linkWrappers() {
    static const std::vector<LinkWrapper> wrappers{
        {&outlookSafeLinksRegex(), outlookSafeLinksMarker(), queryParameterTarget},
        {&googleRedirectRegex(), googleRedirectMarker(), queryParameterTarget},
        {&urlDefenseRegex(), urlDefenseMarker(), urlDefenseTarget},
        {&urlDefenseV2Regex(), urlDefenseMarker(), urlDefenseV2Target},
    };
    return wrappers;
}

MarkdownLabels::MarkdownLabels(const QString& text, Patterns patterns)
    : text_(text)
    , patterns_(std::move(patterns)) {}

const MarkdownSyntax& MarkdownLabels::syntax() {
    if (!syntax_)
        syntax_ = markdownSyntax(text_);
    return *syntax_;
}

const MarkdownLink* MarkdownLabels::lastLinkFrom(qsizetype at) {
    const std::vector<MarkdownLink>& links = syntax().links;
    const auto after =
        std::upper_bound(links.begin(), links.end(), at,
                         [](qsizetype a, const MarkdownLink& link) { return a < link.text.start; });
    return after == links.begin() ? nullptr : &*std::prev(after);
}

const MarkdownLink* MarkdownLabels::linkAround(qsizetype at) {
    // Links do not overlap: only the last one starting at or before `at` can hold it.
    const MarkdownLink* link = lastLinkFrom(at);
    return link && at < link->text.end() ? link : nullptr;
}

bool MarkdownLabels::namesDefinition(qsizetype at) {
    const std::vector<TextRange>& names = syntax().definitionNames;
    const auto after = std::upper_bound(names.begin(), names.end(), at,
                                        [](qsizetype a, const TextRange& name) { return a < name.start; });
    if (after != names.begin() && at < std::prev(after)->end())
        return true;
    const MarkdownLink* link = lastLinkFrom(at);
    return link && link->name && link->name->start <= at && at < link->name->end();
}

bool MarkdownLabels::targetJoins(const MarkdownLink& link) {
    if (!link.target)
        return false;
    const auto index = static_cast<std::size_t>(&link - syntax_->links.data());
    targetJoins_.resize(syntax_->links.size());
    if (!targetJoins_[index]) {
        const QString target = text_.mid(link.target->start, link.target->length);
        MarkdownLabels labels(target, patterns_);
        targetJoins_[index] = joinLinkIn(target, LinkRegions(target), patterns_, labels).has_value();
    }
    return *targetJoins_[index];
}

std::optional<QUrl> joinLinkOf(MeetingServices service, const QRegularExpression& pattern,
                               const QString& text, MarkdownLabels& labels, qsizetype from) {
    std::optional<QUrl> taken;
    QString meeting;
    // The iterator checks the text's encoding once; a match per call would check all of it
    // again for each of a long text's links.
    for (auto matches = pattern.globalMatch(text, from); matches.hasNext();) {
        const auto match = matches.next();
        const qsizetype start = match.capturedStart(0);
        if (startsInsideAnotherAddress(text, start) || isEmbeddedSource(text, start) ||
            labels.namesDefinition(start))
            continue;
        // An address in a link's text ends where the text does.
        const MarkdownLink* link = labels.linkAround(start);
        const qsizetype length =
            link ? std::min(match.capturedLength(0), link->text.end() - start) : match.capturedLength(0);
        const QUrl url = joinLinkURL(text, start, length);
        if (url.isValid() && (isStaticAsset(url) || opensNoRoom(service, url)))
            continue;
        // Looking on, only a link to the same meeting with its passcode counts; that is asked
        // first, as whether a label's target joins costs more.
        if (taken && !(url.isValid() && zoomMeeting(service, url) == meeting && carriesPasscode(url)))
            continue;
        if (link && labels.targetJoins(*link))
            continue;
        if (taken)
            return url;
        taken = url;
        meeting = url.isValid() ? zoomMeeting(service, url) : QString();
        // Only a Zoom link without its passcode looks on for one with it.
        if (meeting.isEmpty() || carriesPasscode(url))
            return taken;
    }
    return taken;
}

std::optional<MeetingLink> findMeetingLink(const QString& rawText, const EventInfoExtracting& patterns) {
    // The references are read before anything looks for an address: an HTML encoder may write an
    // address's ":" and "/" as references ("https&#58;//", "https:&#x2F;&#x2F;").
    QString text = withCharacterReferencesRead(rawText);
    LinkRegions regions(text);
    if (regions.isEmpty())
        return std::nullopt;
    if (holdsRedirect(regions)) {
        text = unwrapEveryRedirect(std::move(text));
        regions = LinkRegions(text);
    }
    const MarkdownLabels::Patterns lookUp = [&patterns](MeetingServices service) {
        return patterns.regex(service);
    };
    MarkdownLabels labels(text, lookUp);
    return joinLinkIn(text, regions, lookUp, labels);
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
