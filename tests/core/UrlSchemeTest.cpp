/*
 * Turns links of the kavri scheme into typed actions and checks how these travel to subscribers.
 * Most cases run one URL through URLSchemeParser and compare the optional action; others cover
 * several URLs, overlong tokens and the container's registrations. In the observer test the caller
 * fetches the parser from the observer, parses the opened URLs and sends the action down the
 * pipeline, which keeps nothing for later subscribers.
 */
#include "core/UrlSchemeObserver.h"
#include "core/UrlSchemeRegistrations.h"
#include "platform/Container.h"

#include <gtest/gtest.h>

using namespace kavri;

namespace {

using Kind = URLSchemeAction::Kind;

// A new parser for each call means that no case can depend on one before it.
std::optional<URLSchemeAction> parse(std::initializer_list<const char*> urls) {
    QList<QUrl> list;
    for (const char* url : urls)
        list.append(QUrl(QString::fromUtf8(url)));
    return URLSchemeParser().parse(list);
}

// A token with a value wins over both integrations, and Slack wins over Google. Item names are
// case-sensitive, and for the integrations presence alone counts, so "=false" still reports
// success. "token=" has an empty value, which settles the link and yields nothing; a bare "token"
// has no value at all, so the integrations are still looked at. A plus sign stays a plus and does
// not become a space as in form data.
TEST(URLSchemeParser, ReadsTheFirstUrlByItsQueryItems) {
    struct Case {
        const char* url;
        std::optional<URLSchemeAction> expected;
    } cases[] = {
        {"kavri://signin/open?token=abc123", URLSchemeAction::loggedIn("abc123")},
        {"kavri://signin?token=abc123", URLSchemeAction::loggedIn("abc123")}, // an empty path is a path
        {"kavri:signin?token=abc123", std::nullopt},                          // no authority, no host
        {"kavri://signin/open", std::nullopt},                                // no query
        {"kavri://signin/open?", std::nullopt},                               // a query without items
        {"kavri://signin/open?token=", std::nullopt},                         // an empty token is ignored
        {"kavri://signin/open?token=&slackIntegrationSuccessful", std::nullopt},
        {"kavri://signin/open?token&googleIntegrationSuccessful",
         URLSchemeAction::googleIntegrationSuccessful()},
        {"kavri://signin/open?token&token=late", std::nullopt}, // only the first "token" counts
        {"kavri://x/y?googleIntegrationSuccessful=1&slackIntegrationSuccessful=1",
         URLSchemeAction::slackIntegrationSuccessful()},
        {"kavri://x/y?slackIntegrationSuccessful=false", URLSchemeAction::slackIntegrationSuccessful()},
        {"kavri://x/y?googleIntegrationSuccessful", URLSchemeAction::googleIntegrationSuccessful()},
        {"kavri://x/y?slackIntegrationSuccessful&token=t1", URLSchemeAction::loggedIn("t1")},
        {"kavri://x/y?Token=abc", std::nullopt},
        {"kavri://x/y?SlackIntegrationSuccessful", std::nullopt},
        {"kavri://x/y?token=a%2Bb+c%3D", URLSchemeAction::loggedIn("a+b+c=")}, // percent-decoding only
        // Tokens the back-end cannot have issued are never sent.
        {"kavri://x/y?token=a%20b", std::nullopt},
        {"kavri://x/y?token=a%26b", std::nullopt},
        {"kavri://x/y?token=%C3%A4", std::nullopt},
        {"kavri://x/y?token=eyJh.eyJz_-~/x", URLSchemeAction::loggedIn("eyJh.eyJz_-~/x")},
        {"kavri://x/y?tok%65n=decoded-name", URLSchemeAction::loggedIn("decoded-name")},
    };
    for (const auto& c : cases) {
        // The cases share this one check, so the URL is printed to tell which one failed.
        EXPECT_TRUE(parse({c.url}) == c.expected) << c.url;
    }
}

TEST(URLSchemeParser, LooksOnlyAtTheFirstUrlOfAnOpening) {
    EXPECT_FALSE(parse({}).has_value());
    // The first URL carries no query and gives nothing; the good token in the second is not tried
    // as a fallback.
    EXPECT_FALSE(parse({"kavri://x/y", "kavri://x/y?token=second"}).has_value());
    EXPECT_EQ(parse({"kavri://x/y?token=first", "kavri://x/y?slackIntegrationSuccessful"})->token, "first");
    EXPECT_FALSE(URLSchemeParser().parse({QUrl("kavri://x y/?token=t")}).has_value()); // invalid URL
}

TEST(URLSchemeParser, RefusesTokensLongerThanTheBackEndIssues) {
    // A token of exactly maximumTokenLength characters passes. One more and the link is refused
    // whole, with no shortened token.
    const QString longest(URLSchemeParser::maximumTokenLength, QLatin1Char('a'));
    EXPECT_TRUE(URLSchemeParser().parse({QUrl("kavri://signin?token=" + longest)}).has_value());
    EXPECT_FALSE(URLSchemeParser().parse({QUrl("kavri://signin?token=" + longest + "a")}).has_value());
    EXPECT_FALSE(URLSchemeParser().parse({QUrl("kavri://signin?token=" + QString(4000, 'a'))}).has_value());
}

TEST(URLSchemeObserver, PassesPayloadsOnlyToPresentSubscribersAndResolvesAsOneSharedObserver) {
    Container container([](Container& c) { registerUrlScheme(c); });
    auto observer = container.resolve<URLSchemeObserving>();
    // Sender and subscribers must reach the same observer, or payloads would go down a pipeline
    // where nobody listens. The parser is made anew for each resolve.
    EXPECT_EQ(observer, container.resolve<URLSchemeObserving>());
    EXPECT_NE(container.resolve<URLSchemeParsing>(), container.resolve<URLSchemeParsing>());

    // This payload is of another kind than the later one, so a replay to the new subscriber would
    // show up in received.
    const URLSchemePayload early{URLSchemeAction::slackIntegrationSuccessful()};
    observer->urlSchemePayload().send(early); // nobody listens: lost
    std::vector<Kind> received;
    auto subscription = observer->urlSchemePayload().sink(
        [&](const URLSchemePayload& p) { received.push_back(p.action.kind); });
    if (auto action = observer->parser()->parse({QUrl("kavri://x/y?googleIntegrationSuccessful")}))
        observer->urlSchemePayload().send({*action});
    EXPECT_EQ(received, std::vector<Kind>{Kind::googleIntegrationSuccessful});
}

} // namespace
