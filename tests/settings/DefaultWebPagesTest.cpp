// Every page a settings or onboarding link opens has an address in a default build, and the
// local back-end serves it.

#include "core/WebAddresses.h"
#include "local-backend/LocalBackend.h"
#include "support/Await.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <gtest/gtest.h>

#include <memory>

using namespace kavri;
using namespace kavri::test;

TEST(DefaultWebPagesTest, EachLinkHasAnAddressTheLocalBackEndServes) {
    backend::LocalBackend backend;
    ASSERT_GT(backend.start(), 0);
    const QUrl served(QString::fromStdString(backend.webBaseUrl()));
    auto network = std::make_unique<QNetworkAccessManager>();
    const std::pair<const char*, QUrl> links[] = {
        {"help centre", helpCenterURL()},      {"walkthrough help", troubleshootingURL()},
        {"finding the app", cantFindAppURL()}, {"introduction video", introVideoURL()},
        {"community", communityInviteURL()},   {"roadmap", roadmapURL()}};
    for (const auto& [what, address] : links) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(address.isValid() && !address.isEmpty());
        // The same page on the test's own port.
        QUrl local = served;
        local.setPath(address.path());
        std::unique_ptr<QNetworkReply> reply(network->get(QNetworkRequest(local)));
        ASSERT_TRUE(waitUntil([&] { return reply->isFinished(); }));
        EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200)
            << local.toString().toStdString();
    }
    network.reset();
}
