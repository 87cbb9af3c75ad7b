// Focus push messages through the push road set the integration status, and the running card's
// error tool-tip reads its texts and remedy from it.

#include "core/RemoteNotificationObserver.h"
#include "core/RemoteNotificationParser.h"
#include "menu/focus/FocusToolTips.h"
#include "settings/IntegrationSettingsViewModel.h"

#include <gtest/gtest.h>

using namespace kavri;

namespace {

// Keys without a value are left out of the payload, not inserted empty, so push("/focus/start",
// "7") tests a message that truly has no integration. The code travels as text.
QVariantMap push(const char* context, const char* code, const char* integration = nullptr,
                 const char* message = nullptr) {
    QVariantMap info{{"context", context}, {"code", code}};
    if (integration)
        info.insert("integration", integration);
    if (message)
        info.insert("message", message);
    return info;
}

// The model is built from pushes, and members are initialised in the order they are declared, so
// pushes must stay above model. Tests speak to the model only by sending payloads through pushes.
class IntegrationStatusTest : public ::testing::Test {
protected:
    // Builds the rows afresh from the model on each call, so the result shows the state after the
    // latest push.
    std::vector<FocusErrorRow> rows() const { return focusErrorRows(model, {}, true); }

    std::shared_ptr<RemoteNotificationObserver> pushes =
        std::make_shared<RemoteNotificationObserver>(std::make_shared<RemoteNotificationParser>());
    IntegrationSettingsViewModel model{pushes};
};

// The table is one running story: a single model receives the payloads in turn and is not reset
// between rows. The Google row expected after the Slack success comes from code 5 two pushes
// earlier, so moving, adding or removing a row changes what the later ones must expect.
TEST_F(IntegrationStatusTest, PayloadsSetTheToolTipsTextAndRemedy) {
    struct Row {
        QVariantMap payload;
        bool showErrorToolTip;
        bool shouldSubscribeAgain;
        // Compared in order. The divider, with its empty message, is expected only when both a
        // Slack and a Google row are shown.
        std::vector<std::pair<FocusErrorRow::Kind, QString>> rows; // kind and message
        // Checked on Google rows only. It follows shouldSubscribeAgain: "Subscribe again" for 128
        // and 132, "Connect again" for the other failures.
        QString calendarLink;
        const char* why;
    };
    using K = FocusErrorRow::Kind;
    // A failure pushed without a message falls back to the general error text, even after an
    // earlier push brought its own: code 5 replaces "Calendar access expired". The large code
    // 4294967424 is 2^32 + 128, so cutting it to 32 bits would give 128 and wrongly offer a new
    // subscription.
    const std::vector<Row> table{
        {push("/focus/start", "0", "SLACK"), false, false, {}, {}, "a success shows no row"},
        {push("/focus/update", "128", "GOOGLE", "Calendar access expired"),
         true,
         true,
         {{K::google, "Calendar access expired"}},
         "Subscribe again",
         "a code that a new subscription mends"},
        {push("/focus/update", "5", "GOOGLE"),
         true,
         false,
         {{K::google, "Error: Google integration has issues."}},
         "Connect again",
         "any other code: connect again"},
        {push("/focus/start", "-1", "SLACK", "Token revoked"),
         true,
         false,
         {{K::slack, "Token revoked"},
          {K::divider, ""},
          {K::google, "Error: Google integration has issues."}},
         "Connect again",
         "a negative code is a failure"},
        {push("/focus/end", "0", "SLACK"),
         true,
         false,
         {{K::google, "Error: Google integration has issues."}},
         "Connect again",
         "a later success replaces the failure, the calendar's stays"},
        {push("/focus/start", "7"),
         true,
         false,
         {{K::google, "Error: Google integration has issues."}},
         "Connect again",
         "no integration: ignored"},
        {push("/calendar/updates/refresh-calendar", "1", "GOOGLE"),
         true,
         false,
         {{K::google, "Error: Google integration has issues."}},
         "Connect again",
         "another context: ignored"},
        {push("/Focus/End", "0", "GOOGLE"),
         true,
         false,
         {{K::google, "Error: Google integration has issues."}},
         "Connect again",
         "letter case counts"},
        {push("/focus/end/", "0", "GOOGLE"),
         true,
         false,
         {{K::google, "Error: Google integration has issues."}},
         "Connect again",
         "so does a trailing slash"},
        {push("/focus/end", "132", "GOOGLE"),
         true,
         true,
         {{K::google, "Error: Google integration has issues."}},
         "Subscribe again",
         "132 mends by subscribing"},
        {push("/focus/end", "4294967424", "GOOGLE"),
         true,
         false,
         {{K::google, "Error: Google integration has issues."}},
         "Connect again",
         "a code beyond int is no alias of 128"},
        {push("/focus/end", "0", "GOOGLE"), false, false, {}, {}, "all well again"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.why);
        pushes->receive(row.payload);
        EXPECT_EQ(model.showErrorToolTip(), row.showErrorToolTip);
        EXPECT_EQ(model.shouldSubscribeAgain(), row.shouldSubscribeAgain);
        const auto shown = rows();
        // The sizes must agree before the loop indexes row.rows by the position in shown. ASSERT
        // leaves the whole test here, so the rows after a mismatch are not tried.
        ASSERT_EQ(shown.size(), row.rows.size());
        for (std::size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i].kind, row.rows[i].first);
            EXPECT_EQ(shown[i].message, row.rows[i].second);
            if (shown[i].kind == K::google) {
                EXPECT_EQ(shown[i].linkText, row.calendarLink);
                EXPECT_EQ(shown[i].page, SettingsElement::calendar);
            }
            if (shown[i].kind == K::slack) {
                EXPECT_EQ(shown[i].page, SettingsElement::slack);
            }
        }
    }
}

// Statuses come from pushes received while a model lives. The model built after the Slack failure
// therefore starts with none, although the fixture's model on the same observer already shows the
// error.
TEST_F(IntegrationStatusTest, ANewModelStartsWithoutStatusesAndAnEndedOneHearsNothing) {
    pushes->receive(push("/focus/start", "3", "SLACK"));
    ASSERT_TRUE(model.showErrorToolTip());
    auto later = std::make_unique<IntegrationSettingsViewModel>(pushes);
    EXPECT_FALSE(later->slackIntegrationToolStatus());
    EXPECT_FALSE(later->showErrorToolTip());
    int changes = 0;
    QObject::connect(later.get(), &IntegrationSettingsViewModel::changed, [&changes] { ++changes; });
    pushes->receive(push("/focus/update", "0", "GOOGLE"));
    // Even a success counts as a change here, because the Google status goes from none to code 0.
    EXPECT_EQ(changes, 1);
    // Destroying the model before the next push shows that the observer no longer calls into it,
    // while the fixture's model still receives code 9.
    later.reset();
    pushes->receive(push("/focus/update", "9", "GOOGLE")); // no one left to crash
    EXPECT_EQ(model.googleIntegrationToolStatus()->code, 9);
}

} // namespace
