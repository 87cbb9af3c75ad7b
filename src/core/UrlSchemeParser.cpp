#include "core/UrlSchemeParser.h"

#include <QStringList>

#include <algorithm>
#include <vector>

namespace kavri {

namespace {

struct QueryItem {
    QString name;
    std::optional<QString> value; // absent when the item has no "="
};

// Splits the query as URL components do: items at "&", name and value at the first "=",
// both percent-decoded ("+" stays a plus).
std::vector<QueryItem> queryItems(const QUrl& url) {
    std::vector<QueryItem> items;
    const auto encoded = url.query(QUrl::FullyEncoded).toUtf8();
    for (const auto& part : encoded.split('&')) {
        const auto equals = part.indexOf('=');
        if (equals < 0) {
            items.push_back({QUrl::fromPercentEncoding(part), std::nullopt});
        } else {
            items.push_back({QUrl::fromPercentEncoding(part.left(equals)),
                             QUrl::fromPercentEncoding(part.mid(equals + 1))});
        }
    }
    return items;
}

bool hasItemNamed(const std::vector<QueryItem>& items, const QString& name) {
    return std::any_of(items.begin(), items.end(), [&](const QueryItem& item) { return item.name == name; });
}

bool isPlausibleSignInToken(const QString& token) {
    if (token.isEmpty() || token.size() > URLSchemeParser::maximumTokenLength)
        return false;
    return std::all_of(token.begin(), token.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
               QStringView(u"-._~+/=").contains(c);
    });
}

} // namespace

std::optional<URLSchemeAction> URLSchemeParser::parse(const QList<QUrl>& urls) const {
    if (urls.isEmpty())
        return std::nullopt;
    const QUrl& url = urls.first();
    // The path may be empty ("scheme://host?query"); only a missing host or query disqualifies.
    if (!url.isValid() || url.host().isEmpty() || !url.hasQuery())
        return std::nullopt;

    const auto items = queryItems(url);
    const auto token = std::find_if(items.begin(), items.end(), [](const QueryItem& item) {
        return item.name == QLatin1String("token");
    });
    if (token != items.end() && token->value) {
        // Such a token can never be exchanged; the link is ignored as a whole.
        if (!isPlausibleSignInToken(*token->value))
            return std::nullopt;
        return URLSchemeAction::loggedIn(*token->value);
    }
    if (hasItemNamed(items, QStringLiteral("slackIntegrationSuccessful")))
        return URLSchemeAction::slackIntegrationSuccessful();
    if (hasItemNamed(items, QStringLiteral("googleIntegrationSuccessful")))
        return URLSchemeAction::googleIntegrationSuccessful();
    return std::nullopt;
}

} // namespace kavri
