#pragma once

#include "core/UrlSchemeAction.h"

#include <QList>
#include <QUrl>

#include <optional>

namespace kavri {

// Turns the URLs of one opening into an action.
class URLSchemeParsing {
public:
    virtual ~URLSchemeParsing() = default;
    virtual std::optional<URLSchemeAction> parse(const QList<QUrl>& urls) const = 0;
};

// Reads only the first URL; it needs a host and a query. "token" with a non-empty value wins,
// then "slackIntegrationSuccessful", then "googleIntegrationSuccessful". A token that the back-end
// cannot have issued (too long, or with characters outside URL-safe base64 and JWT's) makes the
// link ignored as a whole, so it is never sent.
//
// Parsing changes nothing: a sign-in link replaces the stored session only once its token has
// been exchanged, so a stray or forged link cannot sign the user out.
class URLSchemeParser final : public URLSchemeParsing {
public:
    static constexpr qsizetype maximumTokenLength = 512;

    std::optional<URLSchemeAction> parse(const QList<QUrl>& urls) const override;
};

} // namespace kavri
