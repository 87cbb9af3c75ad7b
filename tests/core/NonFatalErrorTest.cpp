/*
 * Checks how a non-fatal error becomes a report: a code and an optional detail are joined with the
 * message of the code, the stored serial number and the email from the user provider. Preferences,
 * the provider and the reporter are set through process-wide functions, so the fixture prepares a
 * store before each test and clears the other two after it. A logger either gets its reporter when
 * built or uses the one installed at the time of the capture.
 */
#include "core/NonFatalError.h"
#include "core/Analytics.h"
#include "core/PreferenceKeys.h"
#include "support/CoreDoubles.h"

#include "support/QtPrinting.h"

#include <gtest/gtest.h>

using namespace kavri;
using kavri::test::RecordingErrorReporter;

namespace {

class NonFatalReports : public ::testing::Test {
protected:
    // Each test starts on a new in-memory store that holds just the serial number, which the
    // reports must repeat.
    void SetUp() override {
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
        Preferences::set(PreferenceKeys::macSerialNumber, std::optional<QString>(QStringLiteral("device-1")));
    }
    // Without this reset a later test would still see the email or the reporter of this one.
    void TearDown() override {
        setUserEmailProvider(nullptr);
        setErrorReporter(nullptr);
    }
};

TEST_F(NonFatalReports, EveryCodeCarriesItsRawValueMessageAndDetail) {
    struct Case {
        NonFatalErrorCode code;
        int raw;
        const char* message;
    };
    const Case cases[] = {
        {NonFatalErrorCode::startDateCanNotParse, 1000, "Start Date of event could not be parsed"},
        {NonFatalErrorCode::endDateCanNotParse, 1001, "End Date of event could not be parsed"},
        {NonFatalErrorCode::eventTimeInfoIsEmpty, 1003, "Event time info returns empty string"},
        {NonFatalErrorCode::updaterCanNotCheckForUpdates, 1004, "Software updater can not check for updates"},
        {NonFatalErrorCode::updaterNoUpdateAvailable, 1005, "Software updater found no new version"},
        {NonFatalErrorCode::fetchProfileMultipleWithin5Sec, 1006,
         "User profile is trying to be fetched multiple times within 5 seconds"},
        {NonFatalErrorCode::fcmNotificationReceived, 1007, "fcm Notification Received"},
        {NonFatalErrorCode::fetchEventMultipleWithin5Sec, 1008,
         "Calendar's events is trying to be fetched multiple times within 5 seconds"},
    };
    auto reporter = std::make_shared<RecordingErrorReporter>();
    NonFatalErrorLogger logger(reporter);
    for (const Case& c : cases) {
        logger.capture(c.code, QStringLiteral("detail %1").arg(c.raw));
        // Reading the last report right after each capture ties it to its row, and needs the
        // capture to deliver before it returns.
        const NonFatalError& report = reporter->reports.back();
        EXPECT_EQ(toRaw(report.errorCode), c.raw);
        EXPECT_EQ(fromRaw<NonFatalErrorCode>(c.raw), c.code);
        EXPECT_EQ(report.message, c.message);
        EXPECT_EQ(report.detail, QStringLiteral("detail %1").arg(c.raw));
        EXPECT_EQ(report.macSerialNumber, QStringLiteral("device-1"));
    }
    // Eight captures must give eight reports, so none is dropped or sent twice.
    EXPECT_EQ(reporter->reports.size(), std::size(cases));
    // 1002 lies in the gap between 1001 and 1003, and a number without an enumerator gives
    // nothing.
    EXPECT_FALSE(fromRaw<NonFatalErrorCode>(1002).has_value());
}

TEST_F(NonFatalReports, NamesTheSignedInUserOnlyWhileThereIsOne) {
    const NonFatalError signedOut = makeNonFatalError(NonFatalErrorCode::fcmNotificationReceived);
    EXPECT_FALSE(signedOut.userEmail.has_value());
    EXPECT_FALSE(signedOut.detail.has_value());
    // Absent values leave their key out of the JSON altogether instead of writing null.
    EXPECT_FALSE(toJson(signedOut).contains("userEmail"));
    EXPECT_FALSE(toJson(signedOut).contains("detail"));

    setUserEmailProvider([] { return std::optional<QString>(QStringLiteral("ada@example.com")); });
    const NonFatalError signedIn = makeNonFatalError(NonFatalErrorCode::fcmNotificationReceived, "push");
    EXPECT_EQ(signedIn.userEmail, QStringLiteral("ada@example.com"));
    EXPECT_EQ(toJson(signedIn).value("errorCode").toInt(), 1007);
    EXPECT_EQ(toJson(signedIn).value("userEmail").toString(), "ada@example.com");
}

TEST_F(NonFatalReports, TheLoggerUsesTheReporterInstalledAtReportTime) {
    NonFatalErrorLogger logger;
    logger.capture(NonFatalErrorCode::startDateCanNotParse, "before start"); // goes nowhere
    auto reporter = std::make_shared<RecordingErrorReporter>();
    setErrorReporter(reporter);
    logger.capture(NonFatalErrorCode::startDateCanNotParse, "2024-13-01");
    // One report, not two: what was captured before the installation is not kept and sent later.
    ASSERT_EQ(reporter->reports.size(), 1u);
    EXPECT_EQ(reporter->reports[0].detail, QStringLiteral("2024-13-01"));
}

} // namespace
