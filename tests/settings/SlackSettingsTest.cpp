// The chat-workspace page over the real account services and the local back-end.

#include "account/AccountServiceFixture.h"
#include "account/SlackService.h"
#include "core/PreferenceKeys.h"
#include "core/UrlOpener.h"
#include "design/buttons/StyledButton.h"
#include "design/controls/CheckBox.h"
#include "settings/SettingsUpdateSender.h"
#include "settings/SlackSettingsView.h"
#include "settings/SlackSettingsViewModel.h"
#include "support/RecordingProcessLauncher.h"
#include "support/RecordingUrlOpener.h"
#include "support/XdgSandbox.h"

#include <QLabel>
#include <QUrlQuery>

using namespace kavri;
using namespace kavri::test;

namespace {

// Global because Qt's message handler is a plain function pointer and cannot carry a test object.
// It outlives a single test, so it is cleared before each use.
QStringList capturedLog;
// Messages are kept here and not passed on to the handler that was installed before.
void captureLog(QtMsgType, const QMessageLogContext&, const QString& message) {
    capturedLog << message;
}

// Runs the page with the real user, Slack and settings-update services. Only the browser side is
// replaced by default, by `urls`, which records the addresses it is asked to open.
class SlackSettingsTest : public AccountServiceTest {
protected:
    void SetUp() override {
        AccountServiceTest::SetUp();
        signIn();
        // The page reads the stored profile, so it is fetched first. The request list is then
        // emptied, so that tests can assert exact counts from the opening of the page on.
        ASSERT_TRUE(await(userService->fetchProfile("test")).finished);
        backend.requests().clear();
        updates = std::make_shared<SettingsUpdateSender>(service, userService);
    }
    // The view goes first because its model was given the sender, then the sender because it was
    // given the services that the base class takes down.
    void TearDown() override {
        view.reset();
        updates.reset();
        AccountServiceTest::TearDown();
    }

    // Uses the recording opener unless the test passes its own. A second call replaces the view,
    // which ends the life of the reference returned earlier.
    SlackSettingsView& page(std::shared_ptr<UrlOpening> opener = nullptr) {
        if (!opener)
            opener = urls;
        view = std::make_unique<SlackSettingsView>(
            std::make_shared<SlackSettingsViewModel>(SlackSettingsViewModel::Dependencies{
                userService, tokens, std::make_shared<SlackService>(service), metaService, opener, updates}));
        return *view;
    }

    // The stored profile with the two flags the page's layouts depend on.
    void setProfile(bool integrated, bool subscribedCalendar) {
        // Edits a copy and hands it to the user service, which an open page follows. The
        // back-end's own profile is untouched, so tests that need both sides to agree also change
        // backend.state().
        auto profile = *storedProfile();
        profile.slackIntegration = integrated;
        // The stored profile derives the flag from its accounts.
        for (auto& account : profile.calendarAccounts.value())
            account.hasSubscribedCalendar = subscribedCalendar;
        userService->setProfile(profile);
    }

    // One line for each event, such as "slackShareGoalSetting newValue=true", which lets a test
    // compare name, values and order at once.
    QStringList events() const {
        QStringList out;
        for (const auto& e : analytics->events) {
            QStringList values;
            for (auto it = e.properties.begin(); it != e.properties.end(); ++it)
                if (it.key() != "macSerialNumber")
                    values << it.key() + "=" + it.value();
            out << (values.isEmpty() ? e.name : e.name + " " + values.join(' '));
        }
        return out;
    }

    std::shared_ptr<RecordingUrlOpener> urls = std::make_shared<RecordingUrlOpener>();
    std::shared_ptr<SettingsUpdateSender> updates;
    std::unique_ptr<SlackSettingsView> view;
};

// Taking over the profile moves both options from on to off. That must not count as a choice of
// the user, which would send a PUT and log an event.
TEST_F(SlackSettingsTest, OpeningThePageTakesTheProfileAndSendsNothing) {
    // The seed profile has both options off while the page starts from on.
    auto& view = page();
    EXPECT_FALSE(view.viewModel().slackPauseNotifications());
    EXPECT_FALSE(view.viewModel().shareFocusGoalOnSlack());
    EXPECT_TRUE(view.viewModel().showAdvanceSettings());
    // Gives queued work a chance to run, so a request sent late would be caught as well.
    QCoreApplication::processEvents();
    EXPECT_TRUE(backend.requests().all().empty());
    EXPECT_TRUE(events().isEmpty());
}

TEST_F(SlackSettingsTest, ThreeLayoutsFollowTheProfileWhileThePageIsOpen) {
    setProfile(false, true);
    auto& view = page();
    // The page itself is never shown, so isVisible() would be false for every part. isVisibleTo()
    // tells whether a part would appear if the page did.
    const auto shown = [&view](QWidget* w) { return w->isVisibleTo(&view); };
    EXPECT_TRUE(shown(view.explanation()));
    EXPECT_FALSE(shown(view.options()));
    EXPECT_EQ(view.connectionButton()->text(), "Connect");

    // Connected but without a subscribed calendar: the options replace the explanation, and the
    // meeting part stays away until an account has one.
    setProfile(true, false);
    EXPECT_FALSE(shown(view.explanation()));
    EXPECT_TRUE(shown(view.options()));
    EXPECT_FALSE(shown(view.inMeeting()));
    EXPECT_EQ(view.connectionButton()->text(), "Disconnect");

    setProfile(true, true);
    EXPECT_TRUE(shown(view.inMeeting()));
    setProfile(true, false);
    EXPECT_FALSE(shown(view.inMeeting()));

    // A profile without settings leaves the options as they are.
    auto bare = *storedProfile();
    bare.settings.reset();
    userService->setProfile(bare);
    // The page starts with this option on, so falling back to the initial value would show up here
    // as a selected box.
    EXPECT_FALSE(view.pauseBox()->isSelected());
    // None of these layout changes came from a click, so none may be logged.
    EXPECT_TRUE(events().isEmpty());
}

TEST_F(SlackSettingsTest, OptionsPutTheirKeyAndLogAndAFailureGoesBackAndSaysSo) {
    // Set on the back-end as well as locally, so a profile that comes back from there agrees about
    // the connection.
    backend.state().setSlackIntegration(true);
    setProfile(true, true);
    auto& view = page();
    // The member pointer lets one loop body read a different settings field in each turn.
    struct Case {
        CheckBox* box;
        const char* key;
        const char* event;
        std::optional<bool> SettingsResponse::*stored;
    };
    for (const Case& c :
         {Case{view.pauseBox(), "slack_pauseNotificationsInFocus", "slackPauseNotificationsInFocusSetting",
               &SettingsResponse::slack_pauseNotificationsInFocus},
          Case{view.shareGoalBox(), "slack_shareFocusGoalInStatus", "slackShareGoalSetting",
               &SettingsResponse::slack_shareFocusGoalInStatus}}) {
        SCOPED_TRACE(c.key);
        analytics->events.clear();
        backend.requests().clear();
        c.box->box()->click();
        EXPECT_TRUE(c.box->isSelected()) << "marked at once";
        // Comparing the optional with true also keeps waiting while the value is unset.
        ASSERT_TRUE(waitUntil([&] { return (*storedProfile()->settings).*(c.stored) == true; }));
        // The answer has updated the profile by now. If the page mistook that for a new choice,
        // its second PUT would go out here and break the count below.
        QCoreApplication::processEvents();
        const auto puts = requestsTo("/me/settings");
        ASSERT_EQ(puts.size(), 1u) << "the answer flowing back sends nothing more";
        EXPECT_EQ(puts[0].method, "PUT");
        EXPECT_EQ(jsonOf(puts[0].body), (QJsonObject{{c.key, true}}));
        EXPECT_EQ(events(), QStringList{QString(c.event) + " newValue=true"});
    }

    // Refused by the back-end: the box goes back to what the back-end holds and says so, logged
    // as the user's choice and not retried.
    analytics->events.clear();
    // The option is stored as true at this point. The click shows false, the 500 refuses it, and
    // the box has to return to true.
    backend.respondNext(1, 500, R"({"message":"down"})", "/me/settings");
    backend.requests().clear();
    view.pauseBox()->box()->click();
    EXPECT_FALSE(view.pauseBox()->isSelected()) << "marked at once";
    ASSERT_TRUE(waitUntil([&] { return view.pauseBox()->isSelected(); }));
    EXPECT_TRUE(view.viewModel().slackPauseNotifications());
    EXPECT_TRUE(view.optionsError()->isVisibleTo(&view));
    EXPECT_EQ(view.optionsError()->text(), "The change could not be saved. Try again.");
    EXPECT_TRUE(backend.state()
                    .profile()
                    .value("settings")
                    .toObject()
                    .value("slack_pauseNotificationsInFocus")
                    .toBool());
    EXPECT_EQ(requestsTo("/me/settings").size(), 1u);
    // Only the click is logged. The way back to true adds no second event, which would look like
    // another choice.
    EXPECT_EQ(events(), QStringList{"slackPauseNotificationsInFocusSetting newValue=false"});

    // The next change clears the line and, saved, stays.
    view.pauseBox()->box()->click();
    // The error disappears with the click itself, before the back-end has answered.
    EXPECT_FALSE(view.optionsError()->isVisibleTo(&view));
    ASSERT_TRUE(
        waitUntil([&] { return storedProfile()->settings->slack_pauseNotificationsInFocus == false; }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(view.pauseBox()->isSelected());
    EXPECT_FALSE(view.optionsError()->isVisibleTo(&view));
    // The default of true makes a missing key fail here, so the test passes only if false was
    // really stored.
    EXPECT_FALSE(backend.state()
                     .profile()
                     .value("settings")
                     .toObject()
                     .value("slack_pauseNotificationsInFocus")
                     .toBool(true));
}

// Covers a refusal that arrives while newer changes of the same option are pending. Going back to
// the stored value at that moment would undo what the user chose last.
TEST_F(SlackSettingsTest, AFailureBehindANewerChoiceKeepsTheNewerOneShown) {
    setProfile(true, true);
    auto& view = page();
    ASSERT_FALSE(view.shareGoalBox()->isSelected());
    // The first of three quick choices fails; the two after it are still on their way then.
    backend.respondNext(1, 500, R"({"message":"down"})", "/me/settings");
    // Stays empty until a failure is reported, so the comparison with true also proves that one
    // was.
    std::optional<bool> shownAtTheFailure;
    const auto watch = updates->failures().sink(
        [&](SettingsUpdateSending::Setting) { shownAtTheFailure = view.shareGoalBox()->isSelected(); });
    // The box goes on, off and on again. The first "on" is refused while the stored value is still
    // off, yet the last choice, on, has to stay shown. All three are sent, hence three requests.
    for (int i = 0; i < 3; ++i)
        view.shareGoalBox()->box()->click();
    ASSERT_TRUE(
        waitUntil([&] { return !updates->onItsWay(SettingsUpdateSending::Setting::slackShareFocusGoal); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(shownAtTheFailure, true);
    EXPECT_TRUE(view.shareGoalBox()->isSelected());
    EXPECT_TRUE(storedProfile()->settings->slack_shareFocusGoalInStatus == true);
    EXPECT_EQ(requestsTo("/me/settings").size(), 3u);
}

// Tries the disconnect twice, first refused and then accepted, and checks that the page changes
// over only on success.
TEST_F(SlackSettingsTest, DisconnectShowsNotConnectedWithoutAProfileFetch) {
    backend.state().setSlackIntegration(true);
    setProfile(true, true);
    auto& view = page();
    backend.respondNext(1, 500, R"({"message":"down"})", "/integrations/slack/disconnect");
    view.connectionButton()->click();
    // Set within the click already, before any answer can have arrived.
    EXPECT_TRUE(view.viewModel().requestInProgress());
    ASSERT_TRUE(waitUntil([&] { return !view.viewModel().requestInProgress(); }));
    EXPECT_TRUE(view.viewModel().slackIntegrated()) << "a failed disconnect stays connected";

    view.connectionButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !view.viewModel().slackIntegrated(); }));
    EXPECT_FALSE(view.options()->isVisibleTo(&view));
    EXPECT_EQ(view.connectionButton()->text(), "Connect");
    EXPECT_FALSE(storedProfile()->slackIntegration);
    EXPECT_FALSE(backend.state().profile().value("slackIntegration").toBool());
    EXPECT_EQ(requestsTo("/integrations/slack/disconnect").size(), 2u);
    // The stored profile lost the connection without being fetched again, so the flag was changed
    // locally after the successful answer.
    EXPECT_TRUE(requestsTo("/auth/profile").empty());
    // The event belongs to the click, so the refused attempt is logged just like the successful
    // one.
    EXPECT_EQ(events(), (QStringList{"disconnectSlack page=slackSettingsScreen",
                                     "disconnectSlack page=slackSettingsScreen"}));

    // Connecting finishes in the browser; the profile fetched after the success link brings the
    // open page back to connected.
    backend.state().setSlackIntegration(true);
    // The page is not touched here. It changes back only because the fetch stores a new profile.
    ASSERT_TRUE(await(userService->fetchProfile("ApplicationStateObserver-slackIntegrated")).finished);
    EXPECT_TRUE(view.viewModel().slackIntegrated());
    EXPECT_TRUE(view.options()->isVisibleTo(&view));
}

// The access token travels in the query of the opened address. The test therefore checks both that
// it gets there and that it stays out of the log and the events.
TEST_F(SlackSettingsTest, ConnectOpensTheInstallPageInTheChosenBrowserAndNeverShowsTheToken) {
    XdgSandbox xdg;
    // The launcher must receive what this Exec line yields: the program, then "--private", then
    // the address in place of %u.
    const QString entry = xdg.write(xdg.systemApplications(), "nightly.desktop",
                                    "[Desktop Entry]\nType=Application\nName=Nightly\n"
                                    "Exec=/opt/nightly/browser --private %u\n");
    Preferences::set(PreferenceKeys::defaultBrowser, Browser{"Nightly", entry, {}, true});
    auto launcher = std::make_shared<RecordingProcessLauncher>();
    // The real opener is used, so the desktop entry is actually read; only the start of the
    // program is recorded instead of done.
    auto& view = page(std::make_shared<UrlOpener>(launcher, nullptr));
    setProfile(false, true);

    const QString token = *tokens->accessToken();
    capturedLog.clear();
    const auto previous = qInstallMessageHandler(captureLog);
    view.connectionButton()->click();
    // Put back before the first assertion, because a failing ASSERT leaves the test at once and
    // would keep the capturing handler installed.
    qInstallMessageHandler(previous);

    ASSERT_EQ(launcher->launches.size(), 1u);
    EXPECT_EQ(launcher->launches[0].program, "/opt/nightly/browser");
    ASSERT_EQ(launcher->launches[0].arguments.size(), 2);
    EXPECT_EQ(launcher->launches[0].arguments[0], "--private");
    const QUrl opened(launcher->launches[0].arguments[1]);
    EXPECT_TRUE(opened.path().endsWith("/slack/install"));
    // The value is decoded fully, so percent-encoding in the address does not disturb the
    // comparison with the plain token.
    EXPECT_EQ(QUrlQuery(opened).queryItemValue("kavri", QUrl::FullyDecoded), token);
    EXPECT_EQ(events(), QStringList{"connectSlack page=slackSettingsScreen"});
    EXPECT_FALSE(capturedLog.join('\n').contains(token));
    // Without this, the check above would also pass if nothing had been captured at all.
    EXPECT_FALSE(capturedLog.isEmpty()) << "the opening itself is logged, without its query";
    EXPECT_TRUE(backend.requests().all().empty()) << "the install page is never requested here";

    // Without a token nothing opens and nothing is logged.
    ASSERT_TRUE(await(tokens->wipeTokens()).finished);
    view.connectionButton()->click();
    // Both counts still stem from the first click.
    EXPECT_EQ(launcher->launches.size(), 1u);
    EXPECT_EQ(events().size(), 1);
}

TEST_F(SlackSettingsTest, WebSettingsButtonOpensTheSignedLinkAndAFailureLogsNoLink) {
    setProfile(true, true);
    Preferences::set(PreferenceKeys::defaultBrowser,
                     Browser{"Nightly", "/nowhere/nightly.desktop", {}, true});
    auto& view = page();
    view.inMeetingButton()->click();
    // The link is requested from the back-end first, so the address opens only after an answer and
    // not within the click.
    ASSERT_TRUE(waitUntil([&] { return !urls->opened.empty(); }));
    EXPECT_EQ(urls->opened[0].path(), "/web/signin");
    EXPECT_EQ(QUrlQuery(urls->opened[0]).queryItemValue("redirect", QUrl::FullyDecoded), "/settings/slack");
    EXPECT_EQ(requestsTo("/auth/browser-link").size(), 1u);

    analytics->events.clear();
    // The error text itself carries a link with a code in it. The failure event may say that the
    // call failed but must not repeat that part.
    backend.respondNext(1, 500, R"({"message":"see https://web.example/signin?code=secret"})",
                        "/auth/browser-link");
    view.inMeetingButton()->click();
    // The click and its failure are separate events, so the wait is for two.
    ASSERT_TRUE(waitUntil([&] { return analytics->events.size() == 2; }));
    const QStringList logged = events();
    EXPECT_EQ(logged[0], "slackSettingsOnWebClicked");
    EXPECT_TRUE(logged[1].startsWith("slackSettingsOnWebClickFailed newValue=call error: "))
        << logged[1].toStdString();
    EXPECT_FALSE(logged[1].contains("secret"));
    // Still the one from the successful click: a failed request opens nothing, not even a page
    // without the signed link.
    EXPECT_EQ(urls->opened.size(), 1u);
}

} // namespace
