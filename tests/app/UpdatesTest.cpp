/*
 * Runs the update handler and the forced-update window against recording doubles, then reads back
 * what was opened, reported, mailed or logged. The handler opens its page only once startUpdater
 * has run and the page is not empty; otherwise a check ends in a non-fatal report. The default
 * page is also fetched over HTTP from the local back-end, which ties the address in the build to a
 * page that is really served.
 */
#include "SessionDoubles.h"
#include "app/AppUpdateHandler.h"
#include "app/ForceUpdateView.h"
#include "core/Analytics.h"
#include "core/WebAddresses.h"
#include "design/buttons/StyledButton.h"
#include "local-backend/LocalBackend.h"
#include "onboarding/TextRunsLabel.h"
#include "platform/BuildConfig.h"
#include "support/CoreDoubles.h"
#include "support/RecordingMailComposer.h"
#include "support/RecordingUrlOpener.h"

#include <QTest>

#include <httplib.h>

#include <gtest/gtest.h>

using namespace kavri;
using namespace kavri::test;

TEST(AppUpdateHandlerTest, TheCheckOpensTheDownloadPageOrReportsWhyItCannot) {
    struct Case {
        bool started;
        QUrl page;
        bool opens;
    };
    const QUrl page("https://kavri.example/download/linux");
    // A check before startUpdater and a started handler with an empty QUrl give the same code and
    // detail, so the report does not tell the two apart.
    for (const Case& c : {Case{true, page, true}, Case{false, page, false}, Case{true, QUrl(), false}}) {
        auto urls = std::make_shared<RecordingUrlOpener>();
        auto errors = std::make_shared<RecordingNonFatalErrors>();
        AppUpdateHandler handler(urls, errors, c.page);
        if (c.started)
            handler.startUpdater();
        handler.checkForUpdates();
        EXPECT_EQ(urls->opened.size(), c.opens ? 1u : 0u);
        ASSERT_EQ(errors->reports.size(), c.opens ? 0u : 1u);
        if (!c.opens) {
            EXPECT_EQ(errors->reports[0].code, NonFatalErrorCode::updaterCanNotCheckForUpdates);
            EXPECT_EQ(errors->reports[0].detail, "canCheckForUpdates is false");
        }
    }
}

// Without a configured page "Update" could only report; the build's default is a page of the
// web site, and the local back-end serves it.
TEST(AppUpdateHandlerTest, TheDefaultDownloadPageIsOnTheWebSiteAndServed) {
    const QUrl page = AppUpdateHandler::defaultDownloadPage();
    const QString site = QString::fromUtf8(build::webBaseUrl);
    ASSERT_TRUE(page.isValid() && !page.isEmpty());
    // The request below cuts site.size() characters off the front, which gives the right path only
    // if the page begins with the site's address.
    ASSERT_TRUE(page.toString().startsWith(site)) << page.toString().toStdString();

    auto urls = std::make_shared<RecordingUrlOpener>();
    AppUpdateHandler handler(urls, std::make_shared<RecordingNonFatalErrors>());
    handler.startUpdater();
    handler.checkForUpdates();
    EXPECT_EQ(urls->opened, std::vector<QUrl>{page});

    backend::LocalBackend backend;
    ASSERT_GT(backend.start(), 0);
    httplib::Client client("127.0.0.1", backend.port());
    // What follows the site's address is asked for under /web/, where the back-end has the site's
    // pages.
    const auto served = client.Get("/web/" + page.toString().mid(site.size()).toStdString());
    ASSERT_TRUE(served);
    EXPECT_EQ(served->status, 200);
    // rfind from position 0 matches only at the very start, so a type followed by a charset passes
    // too.
    EXPECT_EQ(served->get_header_value("Content-Type").rfind("text/html", 0), 0u);
}

TEST(ForceUpdateViewTest, QuitUpdateAndContactDoWhatTheySay) {
    auto analytics = std::make_shared<RecordingAnalyticsDestination>();
    // The clients are set through a free function and outlive the view, hence the reset at the end
    // of the test; only the first of the four slots records.
    setAnalyticsClients({analytics, nullptr, nullptr, nullptr});
    auto updater = std::make_shared<WindowsRecorder>();
    auto mail = std::make_shared<RecordingMailComposer>();
    int quits = 0;
    ForceUpdateView view(updater, mail, [&quits] { ++quits; });

    QTest::mouseClick(view.updateButton(), Qt::LeftButton);
    EXPECT_EQ(updater->calls, Calls{"checkForUpdates"});
    QTest::mouseClick(view.quitButton(), Qt::LeftButton);
    EXPECT_EQ(quits, 1);

    // Emitting the signal directly spares the test from finding where the link lies inside the
    // label.
    Q_EMIT view.contactLine()->clicked();
    ASSERT_EQ(mail->mails.size(), 1u);
    EXPECT_EQ(mail->mails[0].subject, "Kavri App: Force Update");
    EXPECT_EQ(mail->mails[0].recipients, QStringList{supportEmailAddress()});
    EXPECT_EQ(mail->mails[0].body, "Please enter your email details");
    ASSERT_EQ(analytics->events.size(), 1u);
    EXPECT_EQ(analytics->events[0].name, "contactTeamEmailClicked");
    EXPECT_EQ(analytics->events[0].properties.value("page"), "forceUpdateWindow");
    setAnalyticsClients({});
}
