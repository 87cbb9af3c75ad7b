// The first start on a real X server: the onboarding window with the sign-in form, and the menu
// the launch may open a second later. The form must stay in view and take the user's typing,
// with and without a window manager.

#include "app/AppDelegate.h"
#include "app/OnboardingRouter.h"
#include "core/PreferenceKeys.h"
#include "core/routing/StatusBarControlling.h"
#include "design/drawing/DrawingBlocks.h"
#include "onboarding/LoginView.h"
#include "onboarding/LoginViewModel.h"
#include "platform/PreferenceStore.h"
#include "platform/popover/PopoverWindow.h"
#include "support/FakeUserService.h"
#include "support/ManualClock.h"
#include "support/ProcessRunner.h"
#include "support/RecordingMailComposer.h"
#include "support/RecordingUrlOpener.h"
#include "support/TestDisplay.h"

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

using namespace kavri;
using namespace std::chrono_literals;

namespace {

constexpr int waitLimitMs = 5000;

// The menu as the status bar opens it: its real pop-up, at the top of the screen.
class PopoverMenu final : public StatusBarControlling {
public:
    PopoverMenu() { popover.setContent(new ColorBox(NamedColor::backgroundPrimary)); }
    void showMenu() override { popover.show(QRect(640, 5, 1, 1), PopoverOpening::byItself); }
    void showMenuForUser() override { popover.show(QRect(640, 5, 1, 1)); }
    void toggleMenu() override { popover.toggle(QRect(640, 5, 1, 1)); }
    void closeMenu() override { popover.close(); }
    void inputElsewhere() override { popover.inputElsewhere(); }
    bool isMenuShown() const override { return popover.isShown(); }
    bool isMenuOpenedByItself() const override {
        return popover.isShown() && popover.opening() == PopoverOpening::byItself;
    }
    PopoverWindow* menuWrapperViewPopover() const override { return const_cast<PopoverWindow*>(&popover); }

    PopoverWindow popover;
};

class SignInWindowOnX11 : public ::testing::Test {
protected:
    void SetUp() override {
        SKIP_WITHOUT_TEST_DISPLAY();
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
    }
    void TearDown() override { Preferences::setStore(std::make_shared<MemoryPreferenceStore>()); }
};

TEST_F(SignInWindowOnX11, TheFormStaysInViewAndTakesTypingAfterTheLaunchMenuIsDue) {
    auto clock = std::make_shared<test::ManualClock>();
    auto users = std::make_shared<test::FakeUserService>();
    auto menu = std::make_shared<PopoverMenu>();
    auto router = std::make_shared<OnboardingRouter>(
        [clock, users] {
            return new LoginView(std::make_shared<LoginViewModel>(
                                     users, std::make_shared<test::RecordingMailComposer>(), clock),
                                 std::make_shared<test::RecordingUrlOpener>());
        },
        [](OnboardingWindowRouting&) { return new QWidget; }, clock);
    Container container([&](Container& c) {
        c.add<test::ManualClock>([clock](Container&) { return clock; })
            .as<Clock>()
            .lifetime(Lifetime::process);
        c.add<OnboardingRouter>([router](Container&) { return router; })
            .as<OnboardingWindowRouting>()
            .lifetime(Lifetime::process);
        c.add<PopoverMenu>([menu](Container&) { return menu; })
            .as<StatusBarControlling>()
            .lifetime(Lifetime::process);
    });
    AppDelegate::Environment environment;
    environment.isRunningUnitTests = [] { return false; };
    environment.logEvent = [](const QString&, const AnalyticsProperties&) {};
    AppDelegate delegate(container, environment);

    delegate.applicationDidFinishLaunching();
    clock->runPending();
    QWidget* window = router->window();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    auto* login = window->findChild<LoginView*>();
    ASSERT_NE(login, nullptr);
    QLineEdit* field = login->emailField();

    clock->advance(1s);
    // A menu opened now would be on screen within this time.
    const bool menuOnScreen = QTest::qWaitFor(
        [&] { return menu->isMenuShown() && menu->popover.window()->windowHandle()->isExposed(); }, 500);
    EXPECT_FALSE(menuOnScreen);

    const QPoint fieldCentre = field->mapToGlobal(field->rect().center());
    EXPECT_EQ(QApplication::widgetAt(fieldCentre), field);
    ASSERT_EQ(test::runProcess("xdotool", {"mousemove", QString::number(fieldCentre.x()),
                                           QString::number(fieldCentre.y()), "click", "1"}),
              0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }, waitLimitMs));
    ASSERT_EQ(test::runProcess("xdotool", {"type", "--delay", "5", "ada@example.com"}), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return field->text() == "ada@example.com"; }, waitLimitMs))
        << field->text().toStdString();
    EXPECT_EQ(login->viewModel().emailAddress(), "ada@example.com");

    // A click on the item still opens the menu.
    menu->toggleMenu();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(menu->popover.window()));
    menu->popover.close();
    router->closeOnboardingWindow();
}

// The same under a window manager. It must be running before the application connects to the
// display (an openbox started later maps none of the application's windows under Xvfb), so the
// test above runs again in a child process.
TEST_F(SignInWindowOnX11, TheFormStaysInViewAndTakesTypingUnderAWindowManager) {
    if (QStandardPaths::findExecutable("openbox").isEmpty())
        GTEST_SKIP() << "openbox is not installed";
    // The window manager starts with the pointer clear of where the window will open.
    ASSERT_EQ(test::runProcess("xdotool", {"mousemove", "1", "1"}), 0);
    QProcess windowManager;
    windowManager.setStandardOutputFile(QProcess::nullDevice());
    windowManager.setStandardErrorFile(QProcess::nullDevice());
    windowManager.start("openbox", {"--sm-disable"});
    ASSERT_TRUE(windowManager.waitForStarted(waitLimitMs));
    const bool managed = QTest::qWaitFor(test::windowManagerRuns, waitLimitMs);

    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=SignInWindowOnX11.TheFormStaysInViewAndTakesTypingAfterTheLaunchMenuIsDue"});
    const bool finished = child.waitForFinished(60000);
    const auto output = child.readAll().toStdString();
    windowManager.terminate();
    windowManager.waitForFinished(waitLimitMs);

    ASSERT_TRUE(managed);
    ASSERT_TRUE(finished);
    EXPECT_EQ(child.exitCode(), 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

} // namespace
