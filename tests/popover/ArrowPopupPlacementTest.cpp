#include "platform/popover/ArrowPopup.h"

#include <gtest/gtest.h>

using namespace kavri;

namespace {

TEST(ArrowPopupPlacement, OpensOnTheAskedSideOrTheOtherWhenTheScreenEndsThere) {
    const QRect screen(0, 0, 1280, 800);
    const QSize content(340, 200);
    struct Case {
        const char* name;
        QRect anchor;
        Qt::Edge asked;
        Qt::Edge side;
        QRect geometry;
        int arrowCentre;
    };
    const Case cases[] = {
        {"room on the right", QRect(100, 300, 120, 32), Qt::RightEdge, Qt::RightEdge,
         QRect(222, 215, 350, 200), 100},
        {"the screen's right edge: flips left", QRect(1100, 300, 120, 32), Qt::RightEdge, Qt::LeftEdge,
         QRect(748, 215, 350, 200), 100},
        {"room on the left", QRect(600, 300, 120, 32), Qt::LeftEdge, Qt::LeftEdge, QRect(248, 215, 350, 200),
         100},
        {"above a card in the middle", QRect(400, 400, 360, 56), Qt::TopEdge, Qt::TopEdge,
         QRect(409, 188, 340, 210), 170},
        {"a card under the screen's top: flips below", QRect(400, 40, 360, 56), Qt::TopEdge, Qt::BottomEdge,
         QRect(409, 98, 340, 210), 170},
        // Near the bottom the pop-up is pushed up and the arrow still meets the anchor's centre.
        {"near the bottom", QRect(100, 760, 120, 32), Qt::RightEdge, Qt::RightEdge, QRect(222, 600, 350, 200),
         175},
    };
    for (const Case& c : cases) {
        const auto placed = ArrowPopup::placement(c.anchor, content, c.asked, screen);
        EXPECT_EQ(placed.edge, c.side) << c.name;
        EXPECT_EQ(placed.geometry, c.geometry) << c.name;
        EXPECT_EQ(placed.arrowCentre, c.arrowCentre) << c.name;
        EXPECT_TRUE(screen.contains(placed.geometry)) << c.name;
    }
}

} // namespace
