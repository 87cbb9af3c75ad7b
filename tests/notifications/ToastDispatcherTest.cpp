// The toast window: one at a time, never activated, at the top right of the work area, with
// the chosen sound, and closes that act only on their own toast.

#include "notifications/ToastDispatcher.h"
#include "core/PreferenceKeys.h"
#include "design/buttons/StyledButton.h"
#include "design/tokens/ColorScheme.h"
#include "notifications/GoalSettingReminderView.h"
#include "notifications/ToastParts.h"
#include "platform/Preferences.h"
#include "platform/popover/PopoverPlacement.h"
#include "support/ColorContrast.h"
#include "support/RecordingSoundPlayer.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>

#include "support/ManualClock.h"

#include <gtest/gtest.h>

namespace kavri::test {
namespace {

// Each test drives a real dispatcher whose sound goes to a recorder and whose time moves only when
// the test advances the clock. The toasts are real windows, so geometry, flags and clicks are
// checked on the widgets themselves.
class ToastDispatcherTest : public ::testing::Test {
protected:
    // The preference store is shared by the whole process, so it is swapped for an empty in-memory
    // one before and after each test; otherwise the sound settings written in one test would reach
    // the next. The dispatcher member is already built when this body runs.
    ToastDispatcherTest() { Preferences::setStore(std::make_shared<MemoryPreferenceStore>()); }
    ~ToastDispatcherTest() override { Preferences::setStore(std::make_shared<MemoryPreferenceStore>()); }

    // The returned identity is what the tests later hand to autoClose, isShown and close; the two
    // counters tell which of the reminder's callbacks ran.
    ToastIdentity showGoal() {
        return toasts.showGoalSettingReminder([this] { ++added; }, [this] { ++skipped; });
    }

    std::shared_ptr<RecordingSoundPlayer> sound = std::make_shared<RecordingSoundPlayer>();
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    // Declared after sound and clock because members are initialised in declaration order and this
    // one reads both. The third entry supplies the screen; left null, the toast goes to the
    // primary screen, as the placement test shows.
    ToastDispatcher toasts{{sound, nullptr, nullptr, clock}};
    int added = 0;
    int skipped = 0;
};

// Each auto-close runs its reminder's step, closes only its own toast and then leaves.
TEST_F(ToastDispatcherTest, AutoCloseGoesByIdentityAndLeavesOnceItRan) {
    using namespace std::chrono_literals;
    int expired = 0;
    const ToastIdentity first = showGoal();
    // The first toast is due at 600 s. The second is shown at 300 s and so is due at 900 s, which
    // lets the test see each deadline on its own.
    toasts.autoClose(first, 600s, [&] { ++expired; });
    clock->advance(300s);
    const ToastIdentity second = showGoal();
    toasts.autoClose(second, 600s, nullptr);
    // Replacing the first toast does not cancel its auto-close, so both are still counted.
    EXPECT_EQ(toasts.pendingAutoCloses(), 2u);
    clock->advance(300s);
    EXPECT_EQ(expired, 1) << "also for a toast another one replaced";
    EXPECT_TRUE(toasts.isShown(second)) << "the first toast's auto-close leaves the second alone";
    // The clock now stands at 900 s. The second auto-close has no step to run and still closes its
    // toast, and the count falls to zero because finished entries are dropped.
    clock->advance(300s);
    EXPECT_FALSE(toasts.shown());
    EXPECT_EQ(toasts.pendingAutoCloses(), 0u);
}

TEST_F(ToastDispatcherTest, ToastIsAFramelessNeverActivatedWindowOnTop) {
    showGoal();
    ToastWindow* window = toasts.window();
    ASSERT_NE(window, nullptr);
    const auto flags = window->windowFlags();
    // Qt::Tool is made of several bits and testFlag wants all of them, so an ordinary window would
    // not pass.
    for (auto flag :
         {Qt::Tool, Qt::FramelessWindowHint, Qt::WindowStaysOnTopHint, Qt::WindowDoesNotAcceptFocus})
        EXPECT_TRUE(flags.testFlag(flag)) << flag;
    // This attribute keeps show() from activating the window, while WindowDoesNotAcceptFocus above
    // keeps it from taking focus afterwards. Both are needed for a toast that never interrupts
    // typing.
    EXPECT_TRUE(window->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(window->testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(toasts.shown());
    EXPECT_EQ(window->size(), GoalSettingReminderView::size);
}

TEST_F(ToastDispatcherTest, PlacedAtTheTopRightOfTheWorkArea) {
    // The x is the area's left plus its width less the toast's width, 0 + 1280 - 360 = 920, and
    // the y is the area's top, 27, just under a bar.
    EXPECT_EQ(ToastDispatcher::placement(QRect(0, 27, 1280, 773), QSize(360, 107)), QPoint(920, 27));
    // Here the area starts 64 in from the left, so 64 + 1216 - 360 = 920; leaving out the left
    // edge would give 856.
    EXPECT_EQ(ToastDispatcher::placement(QRect(64, 0, 1216, 800), QSize(360, 107)), QPoint(920, 0));
    showGoal();
    // Below a bar that reserves no room, too.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = popoverArea(screen->geometry(), screen->availableGeometry());
    // QRect's right edge is inclusive on both sides of the comparison, so the corners match
    // without a correction of one.
    EXPECT_EQ(toasts.window()->geometry().topRight(), QPoint(area.right(), area.top()));
}

TEST_F(ToastDispatcherTest, ANewToastReplacesTheOneUpAndOnlyItsOwnIdentityClosesIt) {
    const ToastIdentity first = showGoal();
    // A QPointer turns null when its widget is destroyed, so the test can tell a window that is
    // merely hidden from one that is gone.
    QPointer<ToastWindow> firstWindow = toasts.window();
    const ToastIdentity second = toasts.showContent([] { return new QWidget; });
    ASSERT_NE(first, second);
    EXPECT_FALSE(firstWindow->isVisible());
    EXPECT_NE(toasts.window(), firstWindow.data());
    EXPECT_FALSE(toasts.isShown(first));
    EXPECT_TRUE(toasts.isShown(second));

    toasts.close(first);
    EXPECT_TRUE(toasts.shown()) << "a stale close leaves the later toast up";
    EXPECT_TRUE(toasts.window()->isVisible());
    toasts.close(second);
    EXPECT_FALSE(toasts.shown());
    // The window is still reachable here because closing hides it at once and leaves its deletion
    // for later.
    EXPECT_FALSE(toasts.window()->isVisible());

    QTest::qWait(0);
    // Delivers the deletions queued by deleteLater directly, so the checks below don't depend on
    // an event loop running.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(firstWindow.isNull()) << "the replaced window is deleted later";
    EXPECT_EQ(toasts.window(), nullptr) << "a closed toast gives back its window and widgets";
}

TEST_F(ToastDispatcherTest, CloseButtonAndCloseActionCloseTheToast) {
    showGoal();
    // The button belongs to the window it closes, so the window has to outlive the delivery of its
    // own click. That is why it is first hidden and then released.
    QTest::mouseClick(toasts.window()->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(toasts.shown());
    EXPECT_FALSE(toasts.window()->isVisible());
    QPointer<ToastWindow> closed = toasts.window();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.isNull()) << "released after the click was delivered";

    showGoal();
    auto action = toasts.closeAction();
    action();
    EXPECT_FALSE(toasts.shown());
    // Closing without an identity acts on whatever toast is up, and does nothing when there is
    // none.
    toasts.close();
    EXPECT_FALSE(toasts.shown()) << "closing twice is harmless";
}

TEST_F(ToastDispatcherTest, GoalSettingButtonsRunTheirActions) {
    showGoal();
    auto* view = qobject_cast<GoalSettingReminderView*>(toasts.window()->content());
    ASSERT_NE(view, nullptr);
    QTest::mouseClick(view->addGoalsButton(), Qt::LeftButton);
    QTest::mouseClick(view->skipButton(), Qt::LeftButton);
    EXPECT_EQ(added, 1);
    EXPECT_EQ(skipped, 1);
    // mapTo gives the position within the view even if the button sits in a nested widget, where
    // its own x would count from that parent.
    const QPoint addAt = view->addGoalsButton()->mapTo(view, QPoint(0, 0));
    EXPECT_EQ(addAt.x(), 16 + 32) << "the buttons start under the title";
    EXPECT_GT(addAt.y(), view->height() / 2) << "the buttons sit at the bottom";
    // QRect::right() is the last pixel inside, hence the extra one: a button ending at 147 and the
    // next starting at 156 are 156 - 147 - 1 = 8 apart.
    EXPECT_EQ(view->skipButton()->geometry().left() - view->addGoalsButton()->geometry().right() - 1,
              toastButtonGap)
        << "the two buttons stand apart";
    // A picture is saved only when the environment names a directory; an ordinary run writes
    // nothing.
    if (const QString shots = qEnvironmentVariable("KAVRI_SCREENSHOT_DIR"); !shots.isEmpty()) {
        EXPECT_TRUE(view->grab().save(shots + QStringLiteral("/goal-toast.png")));
    }
}

// Switched while it shows, the goal reminder's message reads on its card in either scheme.
TEST_F(ToastDispatcherTest, GoalReminderMessageReadsInBothSchemes) {
    showGoal();
    auto* view = qobject_cast<GoalSettingReminderView*>(toasts.window()->content());
    ASSERT_NE(view, nullptr);
    // The labels are fetched once and measured after each switch, so the toast already on screen
    // has to recolour itself. The count is asserted because an empty list would let the loop below
    // pass without checking anything.
    const auto lines = view->findChildren<QLabel*>();
    ASSERT_EQ(lines.size(), 2);
    for (const ColorScheme scheme : {ColorScheme::dark, ColorScheme::light}) {
        setApplicationColorScheme(scheme);
        QCoreApplication::processEvents(); // the application palette's change is posted
        saveWindowPicture(
            view,
            QStringLiteral("toast-goal-switched-%1").arg(scheme == ColorScheme::dark ? "dark" : "light"));
        for (const QLabel* line : lines)
            // The least the guidelines ask of large text: the light card's purple on lavender has
            // little more.
            EXPECT_GE(drawnContrast(line, QPoint(0, 0)), 3.0)
                << line->text().toStdString()
                << (scheme == ColorScheme::dark ? " in the dark" : " in the light");
    }
}

TEST_F(ToastDispatcherTest, SoundFollowsThePreferences) {
    struct Case {
        bool enabled;
        NotificationSoundOptions option;
        QStringList expected;
    };
    // The last case keeps a sound selected but turns sounds off, so its empty list shows that the
    // switch wins over the choice.
    const Case cases[] = {
        {true, NotificationSoundOptions::stringSound, {"notification_sound_string"}},
        {true, NotificationSoundOptions::blipSound, {"notification_sound_blip"}},
        {true, NotificationSoundOptions::bellSound, {"notification_sound_bell"}},
        {false, NotificationSoundOptions::blipSound, {}},
    };
    for (const auto& c : cases) {
        // One recorder and one dispatcher serve all the cases, so the list is emptied to leave
        // just this case's sound. The preferences change between toasts, which means they have to
        // be read anew at each showing.
        sound->played.clear();
        Preferences::set(PreferenceKeys::playSoundForNotificationsEnabled, c.enabled);
        Preferences::set(PreferenceKeys::selectedSoundForNotification, c.option);
        showGoal();
        EXPECT_EQ(sound->played, c.expected) << int(c.option) << c.enabled;
    }
}

TEST_F(ToastDispatcherTest, NoScreenNoToast) {
    // The screen source answers null, as when no display is attached. The identity 0 then stands
    // for no toast, and neither a window nor a sound may come of it.
    ToastDispatcher headless({sound, nullptr, [] { return static_cast<QScreen*>(nullptr); }, nullptr});
    EXPECT_EQ(headless.showGoalSettingReminder(nullptr, nullptr), 0u);
    EXPECT_FALSE(headless.shown());
    EXPECT_EQ(headless.window(), nullptr);
    EXPECT_TRUE(sound->played.isEmpty());
}

} // namespace
} // namespace kavri::test
