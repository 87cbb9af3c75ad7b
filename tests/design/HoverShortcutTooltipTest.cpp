#include "DesignTestSupport.h"
#include "ManualAnimationDriver.h"

#include "design/drawing/HoverShortcutTooltip.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace kavri::test {
namespace {

TEST(HoverShortcutTooltipTest, TheBubbleShowsOutsideTheButtonAndFadesInOverATenthOfASecond) {
    for (const std::optional<QString>& shortcut :
         {std::optional<QString>(QStringLiteral("S")), std::optional<QString>()}) {
        SCOPED_TRACE(shortcut.value_or(QStringLiteral("no key cap")).toStdString());
        ManualAnimationDriver clock;
        TestWindow window;
        // The button sits in a small panel, which must not clip the bubble.
        auto* panel = new QWidget(window.get());
        panel->setGeometry(100, 150, 60, 40);
        auto* button = new QPushButton(QStringLiteral("⚙"), panel);
        button->setGeometry(10, 8, 32, 24);
        auto* tooltip = new HoverShortcutTooltip(button, QStringLiteral("Settings"), shortcut,
                                                 QPointF(0, -40), Qt::AlignLeft | Qt::AlignTop);
        window.showActive();
        EXPECT_EQ(tooltip->opacity(), 0);

        tooltip->setShow(true);
        QWidget* bubble = tooltip->bubble();
        ASSERT_NE(bubble, nullptr);
        EXPECT_EQ(bubble->parentWidget(), window.get());
        const QRect buttonInWindow(button->mapTo(window.get(), QPoint(0, 0)), button->size());
        EXPECT_FALSE(buttonInWindow.intersects(bubble->geometry()));
        EXPECT_FALSE(panel->geometry().contains(bubble->geometry()));
        EXPECT_EQ(bubble->geometry().topLeft(), buttonInWindow.topLeft() + QPoint(0, -40));
        EXPECT_EQ(bubble->findChildren<QLabel*>().size(), shortcut ? 2 : 1);
        clock.advanceBy(48);
        EXPECT_GT(tooltip->opacity(), 0);
        EXPECT_LT(tooltip->opacity(), 1);
        clock.advanceBy(60);
        EXPECT_EQ(tooltip->opacity(), 1);

        // The button keeps its own size; hiding fades out and stops drawing the bubble.
        EXPECT_EQ(button->size(), QSize(32, 24));
        tooltip->setShow(false);
        clock.advanceBy(120);
        EXPECT_EQ(tooltip->opacity(), 0);
        EXPECT_TRUE(bubble->isHidden());
    }
}

} // namespace
} // namespace kavri::test
