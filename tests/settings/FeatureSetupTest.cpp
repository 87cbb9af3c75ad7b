#include "SettingsTestKit.h"

#include "account/UserProfilePreference.h"
#include "core/Localization.h"
#include "core/PreferenceKeys.h"
#include "core/UrlOpening.h"
#include "core/WebAddresses.h"
#include "core/contracts/FocusDNDHandling.h"
#include "core/routing/SettingsWindowRouting.h"
#include "design/buttons/StyledButton.h"
#include "settings/FeatureSetupObserver.h"
#include "settings/FeatureSetupView.h"
#include "settings/FeatureSetupViewModel.h"
#include "support/ManualClock.h"
#include "support/QtPrinters.h"

#include <QLabel>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace kavri;
using namespace kavri::test;
using namespace std::chrono_literals;

namespace {

class FakeDND final : public FocusDNDHandling {
public:
    // Public so that a test can send a new state; it reaches subscribers through
    // shortcutStatePublisher(), the same way as the starting one.
    CurrentValueSubject<DNDShortcutState> state{DNDShortcutState{false, true, true}};
    int installs = 0;
    Publisher<DNDShortcutState> shortcutStatePublisher() override { return state.publisher(); }
    void checkShortcutInstalled() override {}
    void installShortcut() override { ++installs; }
    void setEnabled(bool, DNDFeatureType) override {}
    void turnOn(DNDFeatureType) override {}
    void turnOff(DNDFeatureType) override {}
    void keepUntilDecided(DNDFeatureType) override {}
};

class RecordingRouter final : public SettingsWindowRouting {
public:
    // The router listens to its own pipeline and notes page changes in the same list as window
    // openings, so a test can check the order of the two. The closure holds `this`, so the object
    // must stay where it was built.
    RecordingRouter() {
        pages =
            settingsPipeline().publisher().sink([this](SettingsElement e) { calls << "page " + toRaw(e); });
    }
    void openSettingsWindow() override { calls << "open"; }
    QWidget* window() const override { return nullptr; }
    QStringList calls;
    // Declared after `calls`, so it is destroyed first, while the list its closure writes to still
    // exists.
    AnyCancellable pages;
};

// Both ways of opening a page land in one list. The default-browser path stores an empty Browser,
// so the second half of a pair tells which method was called.
class BrowserOpener final : public UrlOpening {
public:
    bool openInDefaultBrowser(const QUrl& url) override {
        opened.push_back({url, {}});
        return true;
    }
    void openInBrowser(const QUrl& url, const Browser& browser) override { opened.push_back({url, browser}); }
    std::vector<std::pair<QUrl, Browser>> opened;
};

UserProfile profile(bool slack) {
    UserProfile p;
    p.email = QStringLiteral("ada@example.com");
    p.slackIntegration = slack;
    return p;
}

// Members are built in this order and destroyed in reverse, so the settings world exists before
// the fakes and outlasts them. The fakes are shared pointers: the models use the same objects the
// test inspects.
struct SetupWorld {
    SettingsWorld settings;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<FakeDND> dnd = std::make_shared<FakeDND>();
    std::shared_ptr<RecordingUpdater> updater = std::make_shared<RecordingUpdater>();
    std::shared_ptr<MemoryTokens> tokens = std::make_shared<MemoryTokens>();
    std::shared_ptr<RecordingRouter> router = std::make_shared<RecordingRouter>();
    std::shared_ptr<BrowserOpener> opener = std::make_shared<BrowserOpener>();

    // Seconds with a fraction, the unit in which the featureSetup moment is stored: 1500 ms on the
    // clock reads as 1.5.
    double now() const { return double(clock->now().toMSecsSinceEpoch()) / 1000.0; }
    // Each call makes a separate card over the same fakes, so several cards add to one set of
    // records. The do-not-disturb layer goes in as a function holding its own shared pointer, not
    // a reference to this struct.
    std::unique_ptr<FeatureSetupViewModel> model(Feature feature) {
        return std::make_unique<FeatureSetupViewModel>(
            feature, FeatureSetupViewModel::Dependencies{[dnd = dnd] { return dnd; }, updater, tokens, router,
                                                         opener, clock});
    }
};

} // namespace

TEST(FeatureSetupObserverTest, SendsTheWholeRecordOnEveryChangeOfASource) {
    SettingsWorld world;
    Preferences::set(PreferenceKeys::featureSetup, 1000.0);
    Preferences::set(PreferenceKeys::askInviteFriend, 2000.0);
    Preferences::set(PreferenceKeys::latestBuild, qint64(90));
    Preferences::set(PreferenceKeys::demoEvent, true);
    auto users = std::make_shared<FakeUserService>();
    auto dnd = std::make_shared<FakeDND>();
    // Build 1 differs from the stored 90, so the launch record can't be mistaken for one read from
    // the preferences. Until start() the pipeline holds just this record.
    FeatureSetupValues launch;
    launch.latestBuild = 1;
    auto observer = std::make_shared<FeatureSetupObserver>([dnd] { return dnd; }, users, launch);
    EXPECT_EQ(observer->featureSetupPipeline().value(), launch);

    std::vector<FeatureSetupValues> sent;
    auto sub = observer->featureSetupPipeline().publisher().sink(
        [&](const FeatureSetupValues& v) { sent.push_back(v); });
    // Drops whatever subscribing itself delivered, so the count below covers start() alone.
    sent.clear();
    observer->start();
    // No profile: five sources report, the chat-workspace flag stays false.
    ASSERT_EQ(sent.size(), 5u);
    // In field order: the featureSetup moment, the invite moment, the demo flag, the
    // chat-workspace flag, the do-not-disturb state and the latest build.
    const FeatureSetupValues current{1000.0, 2000.0, true, false, DNDShortcutState{false, true, true}, 90};
    EXPECT_EQ(observer->featureSetupPipeline().value(), current);

    // What the first profile sends is cleared unchecked. It only makes sure that a profile with a
    // false flag is in place before the same flag comes again.
    users->setProfile(profile(false));
    sent.clear();
    users->setProfile(profile(false));
    EXPECT_TRUE(sent.empty()) << "an unchanged flag sends nothing";
    users->setProfile(profile(true));
    ASSERT_EQ(sent.size(), 1u);
    // The expected record is carried forward from step to step, because every send must hold the
    // earlier changes too: when featureSetup becomes 5000, slackIntegrated must still be true.
    auto expected = current;
    expected.slackIntegrated = true;
    EXPECT_EQ(sent.back(), expected);
    Preferences::set(PreferenceKeys::featureSetup, 5000.0);
    expected.featureSetup = 5000.0;
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent.back(), expected);
    dnd->state.send(DNDShortcutState{true, true, false});
    expected.totalDNDShortcutState = DNDShortcutState{true, true, false};
    EXPECT_EQ(sent.back(), expected);

    // Released, it sends nothing more.
    observer.reset();
    // The flag was true, so this is a real change that a living observer would report. The count
    // stays at three: the chat-workspace flag, the featureSetup moment and the do-not-disturb
    // state.
    Preferences::set(PreferenceKeys::demoEvent, false);
    EXPECT_EQ(sent.size(), 3u);
}

// The chat-workspace flag is taken from the stored profile, but the stored do-not-disturb state is
// not used: {false, false, true} is stored and {true, true, false} comes out.
TEST(FeatureSetupObserverTest, LaunchValuesCountTheDoNotDisturbSwitchAsMissing) {
    SettingsWorld world;
    Preferences::set(PreferenceKeys::userProfile, std::optional<UserProfile>(profile(true)));
    Preferences::set(PreferenceKeys::macDNDAutomationState, DNDShortcutState{false, false, true});
    const auto initial = FeatureSetupValues::initial();
    EXPECT_TRUE(initial.slackIntegrated);
    EXPECT_EQ(initial.totalDNDShortcutState, (DNDShortcutState{true, true, false}));
}

// The delay follows the count as it stood before the dismissal, and the cases sit on both sides of
// each step. At count 2 the card is put off by 86400 s, one day, and the count becomes 3; the next
// dismissal then gives 604800 s, seven days. From 8 on it is 2592000 s, thirty days.
TEST(FeatureSetupViewModelTest, DismissPutsTheCardsOffByTheStoredCount) {
    const struct {
        qint64 count;
        double delay;
    } cases[] = {{0, 86400}, {2, 86400}, {3, 604800}, {7, 604800}, {8, 2592000}, {20, 2592000}};
    for (const auto& c : cases) {
        for (Feature feature : {Feature::macDND, Feature::slack, Feature::updateApp, Feature::inviteFriend}) {
            SCOPED_TRACE(toRaw(feature).toStdString() + " count " + std::to_string(c.count));
            // A new world for every pair, so events() holds this one dismissal and no earlier
            // card's.
            SetupWorld w;
            Preferences::set(PreferenceKeys::featureSetupPostponedCount, c.count);
            w.model(feature)->dismiss();
            EXPECT_DOUBLE_EQ(Preferences::get(PreferenceKeys::featureSetup), w.now() + c.delay);
            EXPECT_EQ(Preferences::get(PreferenceKeys::featureSetupPostponedCount), c.count + 1);
            EXPECT_EQ(
                w.settings.events(),
                QStringList{"featureSetupDismissClicked page=featureSetupActionBar value=" + toRaw(feature)});
        }
    }
}

TEST(FeatureSetupViewModelTest, EachActionDoesItsStepAndPostponesTwoSecondsLater) {
    SetupWorld w;
    // A count of 5 lies in the seven-day band, which gives the 604800 expected at the end. The
    // moment 10.0 is a marker that shows whether anything has been written yet.
    Preferences::set(PreferenceKeys::featureSetupPostponedCount, qint64(5));
    Preferences::set(PreferenceKeys::featureSetup, 10.0);
    const Browser chromium{"Chromium", "/usr/share/applications/chromium.desktop", {}, true};
    Preferences::set(PreferenceKeys::defaultBrowser, chromium);
    // Both `+` and `&` have a meaning of their own in a query. Left unescaped, the `&` would end
    // the value at "tok+en", so the decoded item checked below shows that the token survives
    // whole.
    w.tokens->access = QStringLiteral("tok+en&x");

    auto dnd = w.model(Feature::macDND);
    auto slack = w.model(Feature::slack);
    auto update = w.model(Feature::updateApp);
    auto invite = w.model(Feature::inviteFriend);
    dnd->performAction();
    slack->performAction();
    update->performAction();
    invite->performAction();
    EXPECT_EQ(w.dnd->installs, 1);
    // The window is opened first and the page chosen after it.
    EXPECT_EQ(w.router->calls, (QStringList{"open", "page focus"}));
    ASSERT_EQ(w.opener->opened.size(), 1u);
    EXPECT_EQ(w.opener->opened[0].first, slackInstallURL("tok+en&x"));
    EXPECT_EQ(QUrlQuery(w.opener->opened[0].first).queryItemValue("kavri", QUrl::FullyDecoded), "tok+en&x");
    // A filled-in Browser shows that the stored default browser was passed along through
    // openInBrowser().
    EXPECT_EQ(w.opener->opened[0].second, chromium);
    EXPECT_EQ(w.updater->checks, 1);
    // Three events for four actions: the invite card logs nothing here, and its button title is
    // empty as well.
    EXPECT_EQ(w.settings.events(), (QStringList{"installShortcutsAppHelper page=featureSetupActionBar",
                                                "connectSlack page=featureSetupActionBar",
                                                "checkForUpdatesClicked page=featureSetupActionBar"}));

    // One millisecond short of the two seconds nothing may be written; the next one sets off the
    // postponement.
    w.clock->advance(1999ms);
    EXPECT_EQ(Preferences::get(PreferenceKeys::featureSetup), 10.0);
    w.clock->advance(1ms);
    // now() is read after the advance, so the seven days run from the moment the delay ends, not
    // from the click.
    EXPECT_DOUBLE_EQ(Preferences::get(PreferenceKeys::featureSetup), w.now() + 604800);
    // Acting on a card is not a dismissal, so the count that lengthens the delay stays at 5.
    EXPECT_EQ(Preferences::get(PreferenceKeys::featureSetupPostponedCount), 5);
    EXPECT_EQ(invite->actionButtonTitle(), QString());
}

// The missing token stops both the page and its event, yet the card is still put off. No count is
// stored in this test, so the one-day delay applies.
TEST(FeatureSetupViewModelTest, WithoutATokenTheChatActionOpensNothingButStillPostpones) {
    SetupWorld w;
    Preferences::set(PreferenceKeys::featureSetup, 10.0);
    auto slack = w.model(Feature::slack);
    slack->performAction();
    EXPECT_TRUE(w.opener->opened.empty());
    EXPECT_TRUE(w.settings.events().isEmpty());
    w.clock->advance(FeatureSetupViewModel::postponeDelay);
    EXPECT_DOUBLE_EQ(Preferences::get(PreferenceKeys::featureSetup), w.now() + 86400);

    // A card gone before the delay leaves the moment as it was.
    Preferences::set(PreferenceKeys::featureSetup, 10.0);
    auto update = w.model(Feature::updateApp);
    update->performAction();
    // Destroying the card drops its pending postponement, so the advance that follows must leave
    // the marker at 10.0.
    update.reset();
    w.clock->advance(FeatureSetupViewModel::postponeDelay);
    EXPECT_EQ(Preferences::get(PreferenceKeys::featureSetup), 10.0);
}

TEST(FeatureSetupViewTest, ShowsTheFeaturesTextsAndItsButtonsAct) {
    SetupWorld w;
    // The view takes over the model, so the test can reach it only through the buttons.
    FeatureSetupView view(w.model(Feature::updateApp));
    view.resize(360, FeatureSetupView::height);
    view.show();
    EXPECT_EQ(view.description()->text(), localized("feature_setup_update_kavri_description"));
    EXPECT_EQ(view.actionButton()->text(), localized("feature_setup_update_kavri_title"));
    EXPECT_EQ(view.actionButton()->size(), QSize(80, 27));
    view.actionButton()->click();
    EXPECT_EQ(w.updater->checks, 1);
    view.dismissButton()->click();
    // The clock never moves here and an action leaves the count alone, so the 1 comes from the
    // dismiss button.
    EXPECT_EQ(Preferences::get(PreferenceKeys::featureSetupPostponedCount), 1);
}
