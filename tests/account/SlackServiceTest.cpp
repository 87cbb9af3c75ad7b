/*
 * Checks that disconnecting Slack reaches the back-end and reports its failure, and that the
 * install address carries a token unchanged.
 */
#include "account/SlackService.h"
#include "AccountServiceFixture.h"
#include "core/WebAddresses.h"

#include <QUrlQuery>

using namespace kavri;
using namespace kavri::test;

namespace {

TEST_F(AccountServiceTest, DisconnectingTheChatWorkspaceClearsTheProfileFlag) {
    signIn();
    backend.state().setSlackIntegration(true);
    SlackService slack(service);
    const auto outcome = await(slack.disconnect());
    EXPECT_TRUE(outcome.finished);
    EXPECT_FALSE(outcome.error);
    EXPECT_FALSE(backend.state().profile().value("slackIntegration").toBool());
    EXPECT_EQ(requestsTo("/integrations/slack/disconnect").at(0).method, "POST");

    // The failure is set for one answer on this path, so the second disconnect must end in an
    // error.
    backend.respondNext(1, 500, R"({"message":"down"})", "/integrations/slack/disconnect");
    EXPECT_TRUE(await(slack.disconnect()).error);
}

TEST(SlackInstallURLTest, TheTokenSurvivesDelimitersInIt) {
    // Each delimiter could break the query: a bare & would end the value and a bare # would start
    // the fragment.
    const QString token = QStringLiteral("a+b&c=d#e f%");
    const QUrl url = slackInstallURL(token);
    EXPECT_TRUE(url.path().endsWith("/slack/install"));
    EXPECT_TRUE(url.fragment().isEmpty());
    EXPECT_EQ(QUrlQuery(url).queryItemValue("kavri", QUrl::FullyDecoded), token);
    // A literal plus may be read as a space by form decoding, so it must be percent-encoded.
    EXPECT_FALSE(url.toString(QUrl::FullyEncoded).contains('+'));
}

} // namespace
