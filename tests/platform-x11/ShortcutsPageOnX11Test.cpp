// The shortcuts page's recorders on a real X server: keys typed with xdotool are recorded,
// stored, logged and then work as global hot keys.

#include "core/Analytics.h"
#include "core/KeyboardShortcutObserver.h"
#include "core/Localization.h"
#include "design/buttons/StyledButton.h"
#include "platform/Preferences.h"
#include "platform/hotkeys/HotKeyService.h"
#include "platform/hotkeys/KeyCodes.h"
#include "settings/HotKeyRecorder.h"
#include "settings/ShortcutSettingsView.h"
#include "support/CoreDoubles.h"
#include "support/ProcessRunner.h"
#include "support/QtPrinters.h"
#include "support/TestDisplay.h"

#include <QTest>

#include <X11/keysym.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>

using namespace kavri;

namespace {

// True only when xdotool itself reports success, so an asserted call tells a press that was never
// sent from one that nothing handled.
bool xdotool(const QStringList& arguments) {
    return test::runProcess("xdotool", arguments) == 0;
}

// Another application on the same display, with its own connection.
class OtherClient {
public:
    // With a null display name xcb takes the display from the DISPLAY variable, and a null screen
    // pointer means the screen number is not wanted.
    OtherClient()
        : connection_(xcb_connect(nullptr, nullptr)) {}
    // The X server drops a client's passive grabs when its connection closes, so a combination
    // taken with grab() is held exactly as long as this object lives.
    ~OtherClient() { xcb_disconnect(connection_); }

    // The X error code of grabbing the key on the root window; 0 when it succeeded.
    int grab(xcb_keysym_t keysym, std::uint16_t modifiers) {
        // X grabs work on keycodes, not keysyms, so the keysym is first looked up in the server's
        // current keyboard mapping. Only the first keycode found is grabbed.
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection_);
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysym);
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        // The checked variant keeps an error for xcb_request_check instead of putting it in the
        // event queue. A combination that another client already holds is refused with BadAccess,
        // code 10.
        auto cookie = xcb_grab_key_checked(connection_, 0, root, modifiers, codes[0], XCB_GRAB_MODE_ASYNC,
                                           XCB_GRAB_MODE_ASYNC);
        std::free(codes);
        xcb_key_symbols_free(symbols);
        // Waits for the server's answer, so on return the grab is either in force or refused. A
        // null result means success, and freeing null does nothing.
        xcb_generic_error_t* error = xcb_request_check(connection_, cookie);
        const int code = error ? error->error_code : 0;
        std::free(error);
        return code;
    }

private:
    xcb_connection_t* connection_;
};

class ShortcutsPageOnX11 : public ::testing::Test {
protected:
    void SetUp() override {
        SKIP_WITHOUT_TEST_DISPLAY();
        // The empty store goes in before the service, the names and the page are made, so the
        // tests start from the default shortcuts and leave stored preferences alone.
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
        setAnalyticsClients({analytics_, nullptr, nullptr, nullptr});
        service_ = std::make_shared<HotKeyService>(makeSystemKeyGrabber());
        names_ = std::make_shared<ShortcutNames>(service_);
        // The logging callback passed here does nothing; events() reads what reached the recording
        // destination set above.
        observer_ = std::make_unique<KeyboardShortcutObserver>(
            service_, names_, [](const QString&, const AnalyticsProperties&) {});
        // Subscribed before observing starts, so no key press can come before the sink. The
        // subscription is kept in a member because it has to last through the test body.
        keyUps_ = observer_->keyUpStream().sink([this](const HotKeyName& name) { received_ << name.text; });
        observer_->startObserving();
        page_ = std::make_unique<ShortcutSettingsView>(service_, names_);
        page_->resize(400, 400);
        page_->show();
        // xdotool types into whatever window has the keyboard focus, so the page must be on screen
        // and activated before a test sends keys.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page_.get()));
        page_->activateWindow();
    }
    // Runs after a skipped SetUp too, when page_ is still null and the reset does nothing.
    // Otherwise the page goes first, before the analytics clients and the store are replaced.
    void TearDown() override {
        page_.reset();
        setAnalyticsClients({});
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
    }

    // Clicks the recorder and types the combination.
    bool record(int row, const QString& keys) {
        // Returns true once the recorder has left the recording state, whether it ended idle or
        // taken, so callers check the outcome themselves. It returns false if the click did not
        // start a recording, xdotool failed or five seconds passed.
        HotKeyRecorder* recorder = page_->recorder(row);
        QTest::mouseClick(recorder, Qt::LeftButton, {}, QPoint(20, 10));
        if (recorder->state() != HotKeyRecorder::State::recording || !xdotool({"key", keys}))
            return false;
        return QTest::qWaitFor([&] { return recorder->state() != HotKeyRecorder::State::recording; }, 5000);
    }
    // One line per logged event: name, new shortcut and page, parted by single spaces. An empty
    // shortcut therefore leaves two spaces in a row, which the Clear test relies on.
    QStringList events() const {
        QStringList out;
        for (const auto& e : analytics_->events)
            out << e.name + " " + e.properties.value("newShortcut") + " " + e.properties.value("page");
        return out;
    }

    std::shared_ptr<test::RecordingAnalyticsDestination> analytics_ =
        std::make_shared<test::RecordingAnalyticsDestination>();
    std::shared_ptr<HotKeyService> service_;
    std::shared_ptr<ShortcutNames> names_;
    std::unique_ptr<KeyboardShortcutObserver> observer_;
    std::unique_ptr<ShortcutSettingsView> page_;
    AnyCancellable keyUps_;
    QStringList received_;
};

TEST_F(ShortcutsPageOnX11, ARecordedCombinationIsStoredLoggedAndWorksAsAHotKey) {
    ASSERT_TRUE(record(0, "ctrl+alt+k"));
    // The service holds key codes and modifiers in Carbon terms, so the Alt typed through X is
    // expected as option.
    const KeyCombination ctrlAltK{*KeyCodes::carbonKeyCodeFor(Qt::Key_K),
                                  CarbonModifiers::control | CarbonModifiers::option};
    EXPECT_EQ(service_->shortcut(names_->openMenuShortcut()), ctrlAltK);
    EXPECT_EQ(service_->status(names_->openMenuShortcut()), HotKeyStatus::registered);
    const QString text = service_->displayText(names_->openMenuShortcut());
    EXPECT_EQ(page_->recorder(0)->text(), text);
    // Comparing the whole list also proves that one recording logs exactly one event.
    EXPECT_EQ(events(), QStringList{"setOpenMenuShortcut " + text + " shortcutsSettingsScreen"});

    // The first press was consumed by the recorder; this second one has to arrive through the
    // grab. A single entry in received_ shows that the recording press was not counted as well.
    ASSERT_TRUE(xdotool({"key", "ctrl+alt+k"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !received_.isEmpty(); }, 5000));
    EXPECT_EQ(received_, QStringList{"openMenuShortcut"});
    // The old combination is free again: another application may take it.
    EXPECT_EQ(OtherClient().grab(XK_b, XCB_MOD_MASK_1 | XCB_MOD_MASK_4), 0);
}

TEST_F(ShortcutsPageOnX11, ACombinationWeHoldCanBeRecordedAgain) {
    // Nothing has been recorded yet, so this is the default shortcut, registered during SetUp.
    ASSERT_EQ(service_->status(names_->joinEventShortcut()), HotKeyStatus::registered);
    // Another recorder was listening first: moving to this one keeps our grabs released.
    QTest::mouseClick(page_->recorder(0), Qt::LeftButton, {}, QPoint(20, 10));
    ASSERT_EQ(page_->recorder(0)->state(), HotKeyRecorder::State::recording);
    // Clicks row 1 while row 0 is still recording. While our own grab is in force, the press would
    // go to the hot key and not to the focused page, so the grabs must stay released across the
    // change of recorder.
    ASSERT_TRUE(record(1, "super+alt+j"));
    EXPECT_EQ(page_->recorder(0)->state(), HotKeyRecorder::State::idle);
    EXPECT_EQ(page_->recorder(1)->state(), HotKeyRecorder::State::idle);
    EXPECT_EQ(service_->status(names_->joinEventShortcut()), HotKeyStatus::registered);
    EXPECT_TRUE(received_.isEmpty()) << "the recording press is no hot-key press";
    // Escape leaves the recorder as it was and our grabs in place.
    QTest::mouseClick(page_->recorder(1), Qt::LeftButton, {}, QPoint(20, 10));
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return page_->recorder(1)->state() == HotKeyRecorder::State::idle; }, 5000));
    // Only a restored grab can turn this press into a hot key, so it checks that cancelling with
    // Escape put the grabs back.
    ASSERT_TRUE(xdotool({"key", "super+alt+j"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !received_.isEmpty(); }, 5000));
    EXPECT_EQ(received_, QStringList{"joinEventShortcut"});
}

TEST_F(ShortcutsPageOnX11, ClearRemovesTheHotKey) {
    HotKeyRecorder* recorder = page_->recorder(0);
    ASSERT_TRUE(recorder->clearButton()->isVisible());
    recorder->clearButton()->click();
    EXPECT_FALSE(service_->shortcut(names_->openMenuShortcut()).has_value());
    EXPECT_EQ(service_->status(names_->openMenuShortcut()), HotKeyStatus::unset);
    EXPECT_FALSE(recorder->clearButton()->isVisible());
    // The two spaces enclose the empty newShortcut: clearing is logged as the same event with no
    // combination.
    EXPECT_EQ(events(), QStringList{"setOpenMenuShortcut  shortcutsSettingsScreen"});
    // Released: another application may grab it now.
    EXPECT_EQ(OtherClient().grab(XK_b, XCB_MOD_MASK_1 | XCB_MOD_MASK_4), 0);
}

TEST_F(ShortcutsPageOnX11, ACombinationAnotherApplicationHoldsShowsTaken) {
    // A named object, unlike the temporaries in the other tests, because its grab must last
    // through the recording and the checks after it.
    OtherClient other;
    ASSERT_EQ(other.grab(XK_t, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1), 0);
    ASSERT_TRUE(record(2, "ctrl+alt+t"));
    HotKeyRecorder* recorder = page_->recorder(2);
    EXPECT_EQ(recorder->state(), HotKeyRecorder::State::taken);
    // The refused combination is still kept by the service: displayText() can name it, and the
    // tool tip shows it while the recorder's own text gives the notice.
    EXPECT_EQ(service_->status(names_->createMeetingShortcut()), HotKeyStatus::taken);
    EXPECT_EQ(recorder->text(), localized("settings_shortcuts_taken"));
    EXPECT_TRUE(recorder->toolTip().contains(service_->displayText(names_->createMeetingShortcut())));
    // Clear is offered.
    EXPECT_TRUE(recorder->clearButton()->isVisible());
    recorder->clearButton()->click();
    EXPECT_EQ(recorder->state(), HotKeyRecorder::State::idle);
}

} // namespace
