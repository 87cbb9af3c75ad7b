// The do-not-disturb section over the real layer on the private test bus: a notification server
// with Plasma's inhibition calls is the desktop switch that comes and goes; one without them
// switches nothing.

#include "SettingsTestKit.h"
#include "core/Localization.h"
#include "core/PreferenceKeys.h"
#include "design/buttons/StyledButton.h"
#include "design/controls/CheckBox.h"
#include "focus/FocusDNDHelper.h"
#include "platform/dnd/DesktopDoNotDisturb.h"
#include "settings/SettingsDNDView.h"
#include "settings/SettingsDNDViewModel.h"
#include "support/Await.h"
#include "support/PlasmaNotificationServer.h"
#include "support/RecordingUrlOpener.h"

#include <QApplication>
#include <QDBusConnection>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kavri;
using namespace kavri::test;

namespace {

// The real desktop switch, counting its look-ups.
class CountingSwitch final : public DoNotDisturbSwitching {
public:
    // Shares ownership of the real switch, so forwarded calls stay valid for as long as this
    // wrapper is held.
    explicit CountingSwitch(std::shared_ptr<DesktopDoNotDisturb> real)
        : real_(std::move(real)) {}
    // Counts when the look-up is asked for and not when it is answered, so a test can read the
    // number before the desktop has replied. Both kinds of look-up add to the same counter.
    void detect(std::function<void(bool)> done) override {
        ++detections;
        real_->detect(std::move(done));
    }
    void redetect(std::function<void(bool)> done) override {
        ++detections;
        real_->redetect(std::move(done));
    }
    QString desktop() const override { return real_->desktop(); }
    bool showsCriticalWhileSilenced() const override { return real_->showsCriticalWhileSilenced(); }
    void setSilenced(bool silenced) override { real_->setSilenced(silenced); }
    void keepAsItIs() override { real_->keepAsItIs(); }
    bool isBusy() const override { return real_->isBusy(); }
    void whenIdle(std::function<void()> done) override { real_->whenIdle(std::move(done)); }
    int detections = 0;

private:
    std::shared_ptr<DesktopDoNotDisturb> real_;
};

class SettingsDNDTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping ends SetUp and leaves out the test body, but TearDown still runs, so it must
        // cope with members that were never filled.
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "needs the private test bus";
        ASSERT_TRUE(dir.isValid());
        DesktopDoNotDisturb::Options options;
        options.currentDesktop = QStringLiteral("KDE");
        // The marker file lives in the test's own temporary directory, so a test does not find one
        // left by another run.
        options.markerPath = dir.filePath("dnd-switched");
        desktop = std::make_shared<CountingSwitch>(std::make_shared<DesktopDoNotDisturb>(options));
        // A server that switches nothing holds the name, so no other one is started for it.
        serve(false);
    }
    // The windows go before the server, so the section is gone by the time the bus name is
    // released. The server is null if SetUp was skipped.
    void TearDown() override {
        window.reset();
        other.reset();
        if (server)
            server->stop();
    }

    // Waits until the switch has no work under way; false means that it was still busy when the
    // wait ran out, so callers assert the result.
    bool settle() {
        return waitUntil([this] { return !desktop->isBusy(); });
    }

    // A helper as the container makes it: it looks once when it is made.
    std::shared_ptr<FocusDNDHelper> helper() {
        auto made = std::make_shared<FocusDNDHelper>(std::make_shared<DoNotDisturbHolders>(desktop));
        made->start();
        // Waits for that first look to finish, so the section built next starts from a known state
        // and with a count of 1.
        EXPECT_TRUE(settle());
        return made;
    }

    // Plasma's notification server (a desktop switch) or one without inhibition.
    void serve(bool plasma) {
        // The running server has to release the bus name first, because only one can own it at a
        // time.
        if (server)
            server->stop();
        server = plasma ? std::make_unique<PlasmaNotificationServer>()
                        : std::make_unique<PlasmaNotificationServer>(QStringLiteral("dunst"), false);
        // A fatal assertion leaves only this function, so the calling test carries on after such a
        // failure.
        ASSERT_TRUE(server->start()) << "the notification server's name is taken";
    }
    void startServer() { serve(true); }

    // The section in an active window of its own, beside a second window to switch to.
    SettingsDNDView& section(DNDFeatureType feature) {
        window = std::make_unique<QWidget>();
        // The window is the parent and owns the section. The raw pointer is valid only until
        // window is reset or replaced.
        view = new SettingsDNDView(std::make_shared<SettingsDNDViewModel>(helper(), opener), feature,
                                   window.get());
        window->resize(480, 240);
        window->show();
        // Activated before the second window exists, so that the only changes of the active window
        // a test sees afterwards are the ones it makes itself.
        QApplication::setActiveWindow(window.get());
        other = std::make_unique<QWidget>();
        other->show();
        QCoreApplication::processEvents();
        return *view;
    }

    // Makes the section's window lose and regain its active state, which is the event that
    // triggers a new look. The round trip counts as one look, not two.
    void switchAwayAndBack() {
        QApplication::setActiveWindow(other.get());
        QApplication::setActiveWindow(window.get());
        QCoreApplication::processEvents();
    }

    // Reads the preference on each call, so it shows what was really written and not what the view
    // model believes.
    DNDShortcutState stored() const { return Preferences::get(PreferenceKeys::macDNDAutomationState); }

    SettingsWorld world;
    QTemporaryDir dir;
    std::shared_ptr<CountingSwitch> desktop;
    std::unique_ptr<PlasmaNotificationServer> server;
    std::shared_ptr<RecordingUrlOpener> opener = std::make_shared<RecordingUrlOpener>();
    std::unique_ptr<QWidget> window;
    std::unique_ptr<QWidget> other;
    SettingsDNDView* view = nullptr;
};

// Goes through absent, present and absent again, with each change noticed only on return to the
// window. A section for focus alone has no meeting box at all, so that pointer is null and not
// merely hidden.
TEST_F(SettingsDNDTest, ShowsNotInstalledThenLooksAgainWhenItsWindowIsActiveAgain) {
    auto& view = section(DNDFeatureType::focus);
    EXPECT_EQ(desktop->detections, 1) << "the helper looked when made; showing the section does not";
    EXPECT_FALSE(view.focusBox()->isVisibleTo(&view));
    EXPECT_EQ(view.meetingBox(), nullptr);
    EXPECT_TRUE(view.notInstalled()->isVisibleTo(&view));
    EXPECT_EQ(view.description()->text(), localized("settings_focus_dnd_section_description"));

    // The user starts a desktop with a switch, then comes back to the window.
    startServer();
    switchAwayAndBack();
    EXPECT_EQ(desktop->detections, 2) << "one look per return to the window";
    ASSERT_TRUE(settle());
    EXPECT_TRUE(stored().installed);
    EXPECT_TRUE(view.focusBox()->isVisibleTo(&view));
    // The box is already ticked when it first appears, without any click by the user.
    EXPECT_TRUE(view.focusBox()->isSelected());
    EXPECT_FALSE(view.notInstalled()->isVisibleTo(&view));

    // The switch goes away: the next return shows the explanation again.
    serve(false);
    switchAwayAndBack();
    ASSERT_TRUE(settle());
    EXPECT_FALSE(view.focusBox()->isVisibleTo(&view));
    EXPECT_TRUE(view.notInstalled()->isVisibleTo(&view));
    EXPECT_TRUE(world.events().isEmpty()) << "looking again logs nothing";
}

// Here the look is asked for by button, so it is logged, together with the flag that is switched
// on when the desktop switch is found. The same discovery through a return to the window logs
// nothing.
TEST_F(SettingsDNDTest, CheckAgainLooksAndLogsAndTheHelpLinkOpensTheHelpPage) {
    auto& view = section(DNDFeatureType::all);
    EXPECT_EQ(view.description()->text(), localized("settings_focus_meeting_dnd_section_description"));
    // The section was made while no switch was available, so only the button's new look can
    // discover this server.
    startServer();
    view.checkAgainButton()->click();
    ASSERT_TRUE(settle());
    EXPECT_EQ(world.events(), (QStringList{"installShortcutsAppHelper", "setMacDnd newValue=true"}));
    EXPECT_TRUE(view.focusBox()->isVisibleTo(&view));
    EXPECT_TRUE(view.meetingBox()->isVisibleTo(&view));

    view.helpButton()->click();
    EXPECT_EQ(opener->opened.size(), 1u);
}

TEST_F(SettingsDNDTest, EachBoxStoresItsFlagAndLogsItsPageOnChangeOnly) {
    startServer();
    // The order is focus, meeting, installed. Installed starts as false and is set by the helper's
    // look, while the two flags must come through unchanged.
    DNDShortcutState start{true, false, false};
    Preferences::set(PreferenceKeys::macDNDAutomationState, start);
    auto& view = section(DNDFeatureType::all);
    ASSERT_TRUE(stored().installed);
    EXPECT_EQ(stored().meetingEnabled, false) << "creating the section writes no flag";
    EXPECT_TRUE(view.focusBox()->isSelected());
    EXPECT_FALSE(view.meetingBox()->isSelected());
    EXPECT_TRUE(world.events().isEmpty());

    // From true, false, true the click clears only the first flag; the meeting click then sets
    // only the second. Each write has to keep the other two values, since all three share one
    // preference.
    view.focusBox()->box()->click();
    EXPECT_EQ(stored(), (DNDShortcutState{false, false, true}));
    view.meetingBox()->box()->click();
    EXPECT_EQ(stored(), (DNDShortcutState{false, true, true}));
    view.viewModel().setMeetingDNDShortcutEnabled(true); // no change: nothing
    EXPECT_EQ(world.events(),
              (QStringList{"setMacDnd newValue=false page=focus", "setMacDnd newValue=true page=meeting"}));

    // Changed elsewhere: the state follows, the boxes keep what they took at creation.
    Preferences::set(PreferenceKeys::macDNDAutomationState, DNDShortcutState{true, true, true});
    EXPECT_EQ(view.viewModel().totalDNDShortcutState(), (DNDShortcutState{true, true, true}));
    // The stored focus flag is true again, yet the box stays unticked from the click above,
    // because it does not follow later changes to the preference.
    EXPECT_FALSE(view.focusBox()->isSelected());
}

} // namespace
