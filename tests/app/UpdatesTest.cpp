#include "SessionDoubles.h"
#include "app/AppUpdateHandler.h"
#include "app/ForceUpdateView.h"
#include "core/Analytics.h"
#include "core/WebAddresses.h"
#include "design/buttons/StyledButton.h"
#include "onboarding/TextRunsLabel.h"
#include "support/CoreDoubles.h"
#include "support/RecordingMailComposer.h"
#include "support/RecordingUrlOpener.h"

#include <QTest>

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

TEST(ForceUpdateViewTest, QuitUpdateAndContactDoWhatTheySay) {
    auto analytics = std::make_shared<RecordingAnalyticsDestination>();
    setAnalyticsClients({analytics, nullptr, nullptr, nullptr});
    auto updater = std::make_shared<WindowsRecorder>();
    auto mail = std::make_shared<RecordingMailComposer>();
    int quits = 0;
    ForceUpdateView view(updater, mail, [&quits] { ++quits; });

    QTest::mouseClick(view.updateButton(), Qt::LeftButton);
    EXPECT_EQ(updater->calls, Calls{"checkForUpdates"});
    QTest::mouseClick(view.quitButton(), Qt::LeftButton);
    EXPECT_EQ(quits, 1);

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
