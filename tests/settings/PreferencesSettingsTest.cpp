/*
 * Checks that actions on the preferences page end up as stored values, collaborator calls and
 * analytics events, and that repeated or unanswerable actions do not. The collaborators record
 * what they are asked and keep link and sign-out requests open until the test finishes them by
 * index, so the state in between can be examined. Some tests call the model directly and others
 * click widgets in the view that owns it. The fixture outlives the models, which lets a test
 * answer a request after its model is gone.
 */
#include "SettingsTestKit.h"

#include "core/PreferenceKeys.h"
#include "settings/PreferencesSettingsView.h"
#include "settings/PreferencesSettingsViewModel.h"
#include "support/QtPrinters.h"
#include "support/RecordingUrlOpener.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace kavri;
using namespace kavri::test;

namespace {

class PreferencesSettingsTest : public ::testing::Test {
protected:
    std::unique_ptr<PreferencesSettingsViewModel> makeModel() {
        // The dependencies are filled by position, so this order has to match the one Dependencies
        // declares.
        return std::make_unique<PreferencesSettingsViewModel>(
            PreferencesSettingsViewModel::Dependencies{updater, meta, tokens, signOut, opener, policy});
    }

    SettingsWorld world;
    std::shared_ptr<RecordingUpdater> updater = std::make_shared<RecordingUpdater>();
    std::shared_ptr<LinkMetaService> meta = std::make_shared<LinkMetaService>();
    // Holds no refresh token until a test assigns one, which is what the first logout below relies
    // on.
    std::shared_ptr<MemoryTokens> tokens = std::make_shared<MemoryTokens>();
    std::shared_ptr<PendingSignOut> signOut = std::make_shared<PendingSignOut>();
    std::shared_ptr<RecordingUrlOpener> opener = std::make_shared<RecordingUrlOpener>();
    std::shared_ptr<RecordingActivationPolicy> policy = std::make_shared<RecordingActivationPolicy>();
};

// One row per switch: the event name to expect, the preference it writes and the setter as a
// member pointer, so that one loop can put every switch through the same steps. A new switch of
// this kind needs only a new row.
struct SwitchCase {
    const char* event;
    const PreferenceKey<bool>* key;
    void (PreferencesSettingsViewModel::*set)(bool);
};

} // namespace

// For each switch, setting true changes nothing because it is the default, and false is stored and
// logged. The preference is then put back to true from outside, so two more calls with true are no
// change either. One event remains in total.
TEST_F(PreferencesSettingsTest, EachSwitchStoresAndLogsOnlyARealChange) {
    const SwitchCase cases[] = {
        {"setOpenWhenComputerWakesUp", &PreferenceKeys::openWhenComputerWakesUp,
         &PreferencesSettingsViewModel::setOpenWhenComputerWakesUp},
        {"setShowKavriInDock", &PreferenceKeys::showKavriInDock,
         &PreferencesSettingsViewModel::setShowKavriInDock},
        {"setAutomaticallyUpdate", &PreferenceKeys::automaticallyUpdate,
         &PreferencesSettingsViewModel::setAutomaticallyUpdate},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event);
        world.analytics->events.clear();
        // A new model per row, with the events cleared just before, keeps the rows independent.
        // The setter is called through model.get() because unique_ptr has no ->* operator.
        auto model = makeModel();
        (model.get()->*c.set)(true); // the default: nothing
        (model.get()->*c.set)(false);
        EXPECT_FALSE(Preferences::get(*c.key));
        // Another part of the application changed it back meanwhile: the model's copy is stale,
        // the stored value decides.
        Preferences::set(*c.key, true);
        (model.get()->*c.set)(true);
        (model.get()->*c.set)(true);
        EXPECT_EQ(world.events(), QStringList{QString(c.event) + " newValue=false"});
    }
}

// The policy is applied inside the setter, with no event loop in between. Three calls give two
// policies: accessory for the first false, nothing for the repeated one, and regular for true.
TEST_F(PreferencesSettingsTest, TheTaskbarSwitchSetsThePolicyAtOnce) {
    auto model = makeModel();
    model->setShowKavriInDock(false);
    model->setShowKavriInDock(false);
    model->setShowKavriInDock(true);
    EXPECT_EQ(policy->policies, (std::vector{ActivationPolicy::accessory, ActivationPolicy::regular}));
}

TEST_F(PreferencesSettingsTest, ThemeIsStoredAndLoggedOnlyWhenItChangesAndTheTileFollows) {
    PreferencesSettingsView view(makeModel());
    EXPECT_TRUE(view.themeTile(AppearanceScheme::system)->isSelected());
    // System is already the selected theme, so this call must leave no event; the single event
    // expected at the end comes from the click on the dark tile.
    view.viewModel().selectTheme(AppearanceScheme::system);
    QTest::mouseClick(view.themeTile(AppearanceScheme::dark), Qt::LeftButton);
    EXPECT_EQ(Preferences::get(PreferenceKeys::selectedAppearanceScheme), AppearanceScheme::dark);
    EXPECT_TRUE(view.themeTile(AppearanceScheme::dark)->isSelected());
    EXPECT_FALSE(view.themeTile(AppearanceScheme::system)->isSelected());
    EXPECT_EQ(world.events(), QStringList{"selectTheme newValue=dark"});
}

TEST_F(PreferencesSettingsTest, VersionFollowsThePreference) {
    Preferences::set(PreferenceKeys::appVersion, QStringLiteral("1.2.3"));
    auto model = makeModel();
    EXPECT_EQ(model->appVersion(), "1.2.3");
    // The model already exists when the preference changes, so returning 1.2.4 shows that it does
    // not keep the version it saw at creation.
    Preferences::set(PreferenceKeys::appVersion, QStringLiteral("1.2.4"));
    EXPECT_EQ(model->appVersion(), "1.2.4");
}

// Three requests get three different answers: a valid link is opened, a text that is no link is
// logged as invalid, and a failed call is logged by its code and kind. Each answer contains the
// word secret, so any answer text copied into an event would be caught by the last check.
TEST_F(PreferencesSettingsTest, WorkingHoursOpensAValidLinkAndLogsNoLinkOrErrorText) {
    auto model = makeModel();
    // Unlike logout, this action has no guard against overlapping calls: three clicks make three
    // requests, each answered by its own index below.
    for (int i = 0; i < 3; ++i)
        model->openWorkingHoursOnWeb();
    ASSERT_EQ(meta->links.count(), 3u);
    EXPECT_EQ(meta->links.arguments[0], "/profile/working-hours");
    meta->links.succeed(0, {QStringLiteral("https://app.example/profile/working-hours?token=secret")});
    meta->links.succeed(1, {QStringLiteral("not a link token=secret")});
    meta->links.fail(2, NetworkingError(APIErrorCode::unspecified, ClientError{ClientError::Kind::transport,
                                                                               "https://x/?token=secret"}));
    ASSERT_EQ(opener->opened.size(), 1u);
    // Only the host is compared; the opened link keeps its query, since the rule about hiding text
    // concerns the log and not the browser.
    EXPECT_EQ(opener->opened[0].host(), "app.example");
    EXPECT_EQ(world.events(),
              (QStringList{"workingHoursOnWebClicked", "workingHoursOnWebClicked", "workingHoursOnWebClicked",
                           "workingHoursOnWebClickFailed newValue=invalid link",
                           "workingHoursOnWebClickFailed newValue=call error: code 9000, client "
                           "transport"}));
    EXPECT_FALSE(world.events().join('\n').contains("secret"));
}

// Without a refresh token logout makes no call and does not enter the in-progress state, so
// nothing is left waiting for an answer that cannot come. With one, a single guard covers both
// kinds of sign-out: the second logout and the logout from all sessions are dropped while the
// first runs.
TEST_F(PreferencesSettingsTest, LogoutNeedsARefreshTokenAndRunsOneAtATime) {
    auto model = makeModel();
    model->logout();
    EXPECT_TRUE(signOut->calls.isEmpty());
    EXPECT_FALSE(model->requestInProgress());

    tokens->refresh = QStringLiteral("r1");
    model->logout();
    model->logout();
    model->logoutFromAllSessions();
    EXPECT_EQ(signOut->calls, QStringList{"logout r1"});
    EXPECT_TRUE(model->requestInProgress());
    signOut->finish(0);
    EXPECT_FALSE(model->requestInProgress());
}

// No token is set here, yet the click goes through, because signing out everywhere does not ask
// for one. The request disables both buttons, not just the clicked one, and finishing it enables
// them again.
TEST_F(PreferencesSettingsTest, LogoutEverywhereNeedsNoTokenAndTheButtonsFollowTheRequest) {
    PreferencesSettingsView view(makeModel());
    auto* logoutAll = view.findChild<QWidget*>("settings_menubar_preferences_logout_from_all_sessions");
    auto* logout = view.findChild<QWidget*>("settings_menubar_preferences_logout");
    ASSERT_TRUE(logoutAll && logout);
    QTest::mouseClick(logoutAll, Qt::LeftButton);
    EXPECT_EQ(signOut->calls, QStringList{"logoutAll"});
    EXPECT_FALSE(logout->isEnabled());
    EXPECT_FALSE(logoutAll->isEnabled());
    signOut->finish(0);
    EXPECT_TRUE(logoutAll->isEnabled());
    EXPECT_EQ(world.events(), QStringList{"logoutAllClicked"});
}

TEST_F(PreferencesSettingsTest, AFinishedSignOutAfterThePageWentAwayTouchesNothing) {
    // Without this token logout would start no request, and there would be nothing to finish after
    // the model is gone.
    tokens->refresh = QStringLiteral("r1");
    auto model = makeModel();
    model->logout();
    model.reset();
    signOut->finish(0);
    // There is no state left to compare: the test passes if the late completion does not reach
    // into the destroyed model.
    SUCCEED();
}

TEST_F(PreferencesSettingsTest, CheckForUpdatesLogsAndRunsTheUpdater) {
    PreferencesSettingsView view(makeModel());
    auto* check = view.findChild<QWidget*>("settings_menubar_preferences_check_for_updates");
    ASSERT_TRUE(check);
    QTest::mouseClick(check, Qt::LeftButton);
    EXPECT_EQ(updater->checks, 1);
    EXPECT_EQ(world.events(), QStringList{"checkForUpdatesClicked"});
}
