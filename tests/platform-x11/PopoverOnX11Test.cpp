#include "platform/popover/PopoverWindow.h"
#include "support/ProcessRunner.h"
#include "support/TestDisplay.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

using namespace kavri;

namespace {

bool clickAt(const QPoint& point) {
    return test::runProcess("xdotool", {"mousemove", QString::number(point.x()), QString::number(point.y()),
                                        "click", "1"}) == 0;
}

TEST(PopoverOnX11, ClicksInsideReachItsContentAndAClickElsewhereClosesIt) {
    SKIP_WITHOUT_TEST_DISPLAY();
    PopoverWindow popover;
    auto* button = new QPushButton("Join");
    popover.setContent(button);
    QSignalSpy pressed(button, &QPushButton::clicked);
    QSignalSpy closed(&popover, &PopoverWindow::closed);

    popover.show(QRect(640, 5, 1, 1));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popover.window()));
    EXPECT_EQ(popover.window()->geometry(), QRect(444, 6, 392, 520));
    const WId window = popover.window()->winId();

    ASSERT_TRUE(clickAt(popover.window()->geometry().center()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return pressed.size() == 1; }, 5000));
    EXPECT_TRUE(popover.isShown());

    ASSERT_TRUE(clickAt({100, 700}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed.size() == 1; }, 5000));
    EXPECT_FALSE(popover.isShown());

    // It opens again after being closed from outside, in the same X window.
    popover.show(QRect(640, 5, 1, 1));
    EXPECT_TRUE(QTest::qWaitForWindowExposed(popover.window()));
    EXPECT_EQ(popover.window()->winId(), window);
}

TEST(PopoverOnX11, WithoutAnAnchorItOpensBelowTheTopRightCornerWhereverThePointerIs) {
    SKIP_WITHOUT_TEST_DISPLAY();
    PopoverWindow popover;
    popover.setContent(new QPushButton("Join"));
    ASSERT_EQ(test::runProcess("xdotool", {"mousemove", "0", "0"}), 0);

    popover.show(QRect());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popover.window()));
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(popover.window()->geometry(), QRect(available.right() - 391, available.top(), 392, 520));
    popover.close();
}

} // namespace
