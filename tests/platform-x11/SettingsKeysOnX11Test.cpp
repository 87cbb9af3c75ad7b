// The settings window on a real X server, used with keys typed through xdotool alone: every page
// reached and a hot key recorded that then works. Runs again under openbox.

#include "app/SettingsRouter.h"
#include "core/Analytics.h"
#include "core/KeyboardShortcutObserver.h"
#include "design/buttons/StyledButton.h"
#include "platform/Preferences.h"
#include "platform/hotkeys/HotKeyService.h"
#include "platform/hotkeys/HotKeyStorage.h"
#include "platform/hotkeys/KeyCodes.h"
#include "settings/HotKeyRecorder.h"
#include "settings/SettingsSideMenuView.h"
#include "settings/SettingsView.h"
#include "settings/SettingsViewModel.h"
#include "settings/ShortcutSettingsView.h"
#include "support/CoreDoubles.h"
#include "support/OpenboxRun.h"
#include "support/ProcessRunner.h"
#include "support/QtPrinters.h"
#include "support/TestDisplay.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

using namespace kavri;
using namespace kavri::test;

namespace {

// Upper bound for each wait, not a fixed delay: the waits poll and return once their condition
// holds, so only a failing step takes the full five seconds.
constexpr int waitLimitMs = 5000;

class SettingsKeysOnX11 : public ::testing::Test {
protected:
    void SetUp() override {
        SKIP_WITHOUT_TEST_DISPLAY();
        // The store is process-wide, so it is replaced before the hot key objects are built, and
        // TearDown replaces it again so that the combination recorded here does not reach a later
        // test.
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
        setAnalyticsClients({analytics_, nullptr, nullptr, nullptr});
        hotKeys_ = std::make_shared<HotKeyService>(makeSystemKeyGrabber());
        names_ = std::make_shared<ShortcutNames>(hotKeys_);
        observer_ = std::make_unique<KeyboardShortcutObserver>(
            hotKeys_, names_, [](const QString&, const AnalyticsProperties&) {});
        // Subscribed before observing starts, so that no key-up is missed. The names collected
        // here are the test's evidence that a recorded combination really fires.
        keyUps_ = observer_->keyUpStream().sink([this](const HotKeyName& name) { received_ << name.text; });
        observer_->startObserving();
        router_.setRootViewFactory([this] {
            return new SettingsView(
                std::make_unique<SettingsViewModel>(router_.settingsPipeline().publisher()),
                SettingsSideMenuViewModel(nullptr), [this](SettingsElement e) -> QWidget* {
                    // Only this page is the real one. The pointer is kept so the test can reach
                    // its recorders, and being a QPointer it turns null if the page is deleted.
                    if (e == SettingsElement::shortcuts)
                        return shortcuts_ = new ShortcutSettingsView(hotKeys_, names_);
                    auto* page = new QWidget;
                    (new QVBoxLayout(page))->addWidget(new StyledButton(toRaw(e), nullptr, page));
                    return page;
                });
        });
        router_.openSettingsWindow();
        QWidget* window = router_.window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window, waitLimitMs));
        // xdotool is given no window, so its keys go to whichever one has the X input focus. Until
        // this window is active, typed keys would go elsewhere and focusWidget() would be null.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window, waitLimitMs));
    }
    void TearDown() override {
        // TearDown also runs when SetUp skipped or failed early, and then there may be no window.
        if (router_.window())
            router_.window()->close();
        // No event loop runs after the test body, so deletions posted by deleteLater() are
        // delivered here, while the services the views use still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        setAnalyticsClients({});
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
    }

    SettingsView* content() const {
        return qobject_cast<SettingsView*>(static_cast<RouterWindow*>(router_.window())->content());
    }
    // Relies on each page carrying its element's raw name as object name; a page named otherwise
    // has no element to dereference.
    SettingsElement shown() const { return *fromRaw<SettingsElement>(content()->page()->objectName()); }
    static QWidget* focus() { return QApplication::focusWidget(); }
    // Types `keys` (xdotool's names) and waits until `done` holds.
    static bool type(const QString& keys, const std::function<bool()>& done) {
        // xdotool may exit before the key reaches the window, so the wait runs the event loop
        // until the effect shows. `done` must be false beforehand: if it already holds, the wait
        // succeeds at once and proves nothing about the key.
        return runProcess("xdotool", {"key", keys}) == 0 && QTest::qWaitFor(done, waitLimitMs);
    }
    // Tabs on until `wanted` holds the keyboard, each Tab awaited.
    static bool tabTo(const QWidget* wanted) {
        // Sends nothing if `wanted` already has the focus. The limit of 20 ends the search when
        // the Tab order cycles without reaching it.
        for (int i = 0; i < 20 && focus() != wanted; ++i) {
            const QWidget* before = focus();
            if (!type("Tab", [before] { return focus() != before; }))
                return false;
        }
        return focus() == wanted;
    }

    std::shared_ptr<RecordingAnalyticsDestination> analytics_ =
        std::make_shared<RecordingAnalyticsDestination>();
    std::shared_ptr<HotKeyService> hotKeys_;
    std::shared_ptr<ShortcutNames> names_;
    std::unique_ptr<KeyboardShortcutObserver> observer_;
    AnyCancellable keyUps_;
    QStringList received_;
    // Declared after the services, hence destroyed before them, since its view factory hands them
    // to the shortcuts page.
    SettingsRouter router_{nullptr};
    QPointer<ShortcutSettingsView> shortcuts_;
};

TEST_F(SettingsKeysOnX11, EveryPageIsReachedAndAHotKeyRecordedByKeysAlone) {
    SettingsSideMenuView* menu = content()->sideMenu();
    ASSERT_TRUE(tabTo(menu->list()));
    const auto all = allCases<SettingsElement>();
    // Starts at 1 because the first page is already shown: each Down must move from all[i - 1] to
    // exactly all[i].
    for (std::size_t i = 1; i < all.size(); ++i)
        ASSERT_TRUE(type("Down", [&] { return shown() == all[i]; })) << toRaw(all[i]).toStdString();
    EXPECT_EQ(focus(), menu->list());
    EXPECT_EQ(menu->list()->currentItem(), menu->list()->item(SettingsElement::slack));
    ASSERT_TRUE(type("Home", [&] { return shown() == SettingsElement::menubar; }));
    // The tabs of a dialog, from a page's control.
    ASSERT_TRUE(tabTo(content()->page()->findChild<StyledButton*>()));
    // Runs one step past the last index to cover the wrap: with n pages, i = n gives index 0, so
    // the last press leads from the final page back to the first.
    for (std::size_t i = 1; i <= all.size(); ++i) {
        const SettingsElement next = all[i % all.size()];
        ASSERT_TRUE(type("ctrl+Tab", [&] { return shown() == next; })) << toRaw(next).toStdString();
    }
    // Backwards from the first page wraps to the last one.
    ASSERT_TRUE(type("ctrl+shift+Tab", [&] { return shown() == SettingsElement::slack; }));
    ASSERT_TRUE(type("ctrl+Prior", [&] { return shown() == SettingsElement::calendar; }));
    ASSERT_TRUE(type("ctrl+Next", [&] { return shown() == SettingsElement::slack; }));

    // To the shortcuts page and its first recorder; Return, then the combination.
    for (SettingsElement page : {SettingsElement::calendar, SettingsElement::referAFriend,
                                 SettingsElement::feedback, SettingsElement::shortcuts})
        ASSERT_TRUE(type("ctrl+Prior", [&] { return shown() == page; })) << toRaw(shown()).toStdString();
    ASSERT_TRUE(shortcuts_);
    HotKeyRecorder* recorder = shortcuts_->recorder(0);
    ASSERT_TRUE(tabTo(recorder));
    ASSERT_TRUE(type("Return", [&] { return recorder->state() == HotKeyRecorder::State::recording; }));
    // Waits only for recording to end; the checks below establish that the combination was
    // accepted.
    ASSERT_TRUE(type("ctrl+alt+k", [&] { return recorder->state() != HotKeyRecorder::State::recording; }));
    // Combinations are kept in Carbon terms, so the Ctrl and Alt typed on X are expected as
    // control and option.
    const KeyCombination ctrlAltK{*KeyCodes::carbonKeyCodeFor(Qt::Key_K),
                                  CarbonModifiers::control | CarbonModifiers::option};
    EXPECT_EQ(HotKeyStorage::stored(names_->openMenuShortcut().text), ctrlAltK);
    EXPECT_EQ(hotKeys_->status(names_->openMenuShortcut()), HotKeyStatus::registered);
    EXPECT_EQ(shown(), SettingsElement::shortcuts);
    // The same keys now take the other path, from the key grabber through the observer into
    // received_.
    ASSERT_TRUE(type("ctrl+alt+k", [&] { return !received_.isEmpty(); }));
    EXPECT_EQ(received_, QStringList{"openMenuShortcut"});

    // Space starts it again and Escape ends it with the combination kept.
    ASSERT_TRUE(type("space", [&] { return recorder->state() == HotKeyRecorder::State::recording; }));
    // Escape must be used up by the recorder; the window still being visible at the end shows that
    // it did not close the settings as well.
    ASSERT_TRUE(type("Escape", [&] { return recorder->state() == HotKeyRecorder::State::idle; }));
    EXPECT_EQ(HotKeyStorage::stored(names_->openMenuShortcut().text), ctrlAltK);
    EXPECT_TRUE(router_.window()->isVisible());
}

TEST(SettingsKeysOnX11UnderOpenbox, EveryPageIsReachedAndAHotKeyRecordedByKeysAlone) {
    SKIP_WITHOUT_TEST_DISPLAY();
    if (!openboxInstalled())
        GTEST_SKIP() << "openbox is not installed";
    // The name is passed as text, so it has to follow any renaming of the fixture or its test.
    const ChildTestRun run =
        runUnderOpenbox("SettingsKeysOnX11.EveryPageIsReachedAndAHotKeyRecordedByKeysAlone");
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // Exit code 0 is not enough, because GoogleTest also returns it when the test was skipped or
    // no test matched the name; the summary then counts 0 passed tests.
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

} // namespace
