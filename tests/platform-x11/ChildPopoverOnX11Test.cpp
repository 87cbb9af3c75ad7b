// A card beside a control of the open menu (an event's detail) on a real X server under a window
// manager: a click elsewhere in the menu closes the card and leaves the menu open.

#include "menu/shell/ChildPopover.h"
#include "platform/PreferenceStore.h"
#include "platform/Preferences.h"
#include "platform/popover/PopoverWindow.h"
#include "support/OpenboxRun.h"
#include "support/ProcessRunner.h"
#include "support/TestDisplay.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTest>

using namespace kavri;

namespace {

// Had the card taken the keyboard focus, its closing left the focus with nobody for a moment:
// Qt took the application for deactivated and closed every pop-up, the menu too.
void clickTheMenuBesideAnOpenCard() {
    Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
    PopoverWindow popover;
    popover.setContent(new QLabel(QStringLiteral("Today")));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    popover.show(QRect(screen.right() - 80, screen.top() + 5, 1, 1));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popover.window()));
    const QRect menu = popover.window()->geometry();
    QPointer<ChildPopover> card = new ChildPopover(new QLabel(QStringLiteral("Review")), Qt::LeftEdge,
                                                   NamedColor::backgroundPrimary, popover.window());
    card->showBeside(QRect(menu.left(), menu.top() + 100, menu.width(), 30));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(card));
    // The window manager settles the focus.
    QTest::qWait(300);

    const QPoint inMenu(menu.left() + 100, menu.top() + 300);
    ASSERT_EQ(test::runProcess("xdotool", {"mousemove", QString::number(inMenu.x()),
                                           QString::number(inMenu.y()), "click", "1"}),
              0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !card || !card->isVisible(); }, 3000)) << "the card stays";
    QTest::qWait(300);
    EXPECT_TRUE(popover.isShown()) << "the click inside the menu closed it";
    popover.close();
}

// Runs under a window manager only (see the test after it).
TEST(ManagedChildPopoverOnX11, AClickInTheMenuClosesTheCardAndKeepsTheMenu) {
    if (!test::onTestDisplay() || !test::windowManagerRuns())
        GTEST_SKIP() << "needs a window manager on the test display";
    clickTheMenuBesideAnOpenCard();
}

TEST(ChildPopoverOnX11, AClickInTheMenuClosesTheCardAndKeepsTheMenuUnderOpenbox) {
    SKIP_WITHOUT_TEST_DISPLAY();
    if (!test::openboxInstalled())
        GTEST_SKIP() << "openbox is not installed";
    const auto run = test::runUnderOpenbox("ManagedChildPopoverOnX11.*");
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

} // namespace
