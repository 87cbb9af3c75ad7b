/*
 * Checks the tooltip bubble of a button in a real window: where it is placed, what it holds and
 * how its opacity changes. Each pass builds its own window, button and tooltip, shows the window
 * before the tooltip, and then reads the bubble's geometry in window coordinates. The first test
 * steps through the fade with a hand-driven clock, while the second shows the bubble without a
 * transition and looks only at its labels and position.
 */
#include "DesignTestSupport.h"
#include "ManualAnimationDriver.h"

#include "design/drawing/HoverShortcutTooltip.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace kavri::test {
namespace {

TEST(HoverShortcutTooltipTest, TheBubbleShowsOutsideTheButtonAndFadesInOverATenthOfASecond) {
    // Runs once with a key cap and once without, since the shortcut is optional and changes the
    // number of labels.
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
        // Qt clips a child widget to its parent's rectangle, so the bubble has to be a child of
        // the window to be visible beyond the 60x40 panel.
        EXPECT_EQ(bubble->parentWidget(), window.get());
        const QRect buttonInWindow(button->mapTo(window.get(), QPoint(0, 0)), button->size());
        EXPECT_FALSE(buttonInWindow.intersects(bubble->geometry()));
        EXPECT_FALSE(panel->geometry().contains(bubble->geometry()));
        // The button's corner is (100+10, 150+8) = (110, 158) in the window, so the offset puts
        // the bubble at (110, 118). To stay clear of the button it may be at most 40 pixels high.
        EXPECT_EQ(bubble->geometry().topLeft(), buttonInWindow.topLeft() + QPoint(0, -40));
        EXPECT_EQ(bubble->findChildren<QLabel*>().size(), shortcut ? 2 : 1);
        // 48 ms falls inside the fade and must give a partial opacity; the next 60 bring the total
        // to 108, just past its end.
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

// A control near the window's edge (the menu's ad-hoc button, the menu at the screen's right edge)
// keeps its bubble whole inside the window, whatever the offset asks.
TEST(HoverShortcutTooltipTest, TheBubbleStaysInsideItsWindowBesideAControlAtTheEdge) {
    struct Case {
        const char* where;
        QRect button;
        QPointF offset;
        // Empty means that the key is set only after the bubble is already showing.
        std::optional<QString> shortcut;
    };
    const std::vector<Case> cases{
        {"right edge, with a key", {360, 20, 36, 20}, {-104, 20}, QStringLiteral("Super+Alt+M")},
        {"right edge, a key recorded after the first showing", {360, 20, 36, 20}, {-104, 20}, std::nullopt},
        {"left edge", {4, 20, 36, 20}, {-54, 20}, std::nullopt},
        {"bottom edge", {100, 280, 36, 20}, {0, 20}, QStringLiteral("R")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        ManualAnimationDriver clock;
        TestWindow window;
        auto* button = new QPushButton(QStringLiteral("+"), window.get());
        button->setGeometry(c.button);
        auto* tooltip =
            new HoverShortcutTooltip(button, QStringLiteral("Start an instant meeting and copy its link"),
                                     c.shortcut, c.offset, Qt::AlignTop);
        window.showActive();
        tooltip->setShow(true, HoverShortcutTooltip::Transition::immediate);
        if (!c.shortcut) {
            // The second label makes the bubble's content wider while it is visible, so the
            // containment check below also covers placement after a change of key.
            tooltip->setShortcut(QStringLiteral("Super+Alt+M"), c.offset);
            EXPECT_EQ(tooltip->bubble()->findChildren<QLabel*>().size(), 2u) << "the new key shows at once";
        }
        ASSERT_NE(tooltip->bubble(), nullptr);
        EXPECT_TRUE(window.get()->rect().contains(tooltip->bubble()->geometry()))
            << tooltip->bubble()->geometry().x() << "," << tooltip->bubble()->geometry().y() << " "
            << tooltip->bubble()->width() << "x" << tooltip->bubble()->height();
    }
}

} // namespace
} // namespace kavri::test
