/*
 * Drives a pop-up router on a hand-moved clock with a widget that records its scroll calls, so the
 * delayed spin and the resets can be checked as one ordered list without real waiting.
 */
#include "app/FocusPopupRouter.h"
#include "platform/popover/PopoverWindow.h"
#include "support/ManualClock.h"

#include <QWidget>

#include <gtest/gtest.h>

using namespace kavri;
using namespace std::chrono_literals;

namespace {

class Reels final : public QWidget, public JackpotAnimating {
public:
    std::vector<QString> moves;
    void scrollReelsToBottom() override { moves.push_back("bottom"); }
    void scrollReelsToTop() override { moves.push_back("top"); }
};

} // namespace

TEST(FocusPopupRouterTest, ThePopUpSpinsASecondAfterItOpensAndResetsWhenItCloses) {
    auto clock = std::make_shared<test::ManualClock>();
    // Stays null until the router runs the factory, so the moves can be read only after a pop-up
    // has been shown.
    Reels* reels = nullptr;
    int built = 0;
    FocusPopupRouter router(
        [&] {
            ++built;
            return reels = new Reels;
        },
        clock);
    EXPECT_EQ(built, 0) << "made at the first celebration";
    router.showPopup(QRect());
    EXPECT_FALSE(router.popover().isShown()) << "no status item, no pop-up";

    const QRect statusItem(1200, 0, 24, 24);
    router.showPopup(statusItem);
    EXPECT_TRUE(router.popover().isShown());
    EXPECT_EQ(router.popover().window()->size(), FocusPopupRouter::contentSize);
    // Stops one millisecond short of the second: 999 ms must leave the list at "top", and the next
    // 1 ms adds "bottom".
    clock->advance(999ms);
    EXPECT_EQ(reels->moves, std::vector<QString>{"top"});
    clock->advance(1ms);
    EXPECT_EQ(reels->moves, (std::vector<QString>{"top", "bottom"}));

    router.showPopup(statusItem); // shown again: closed and reset first
    EXPECT_TRUE(router.popover().isShown());
    router.closePopup();
    EXPECT_FALSE(router.popover().isShown());
    // The third "top" comes from showing again and the fourth from closePopup; the clock stands
    // still in between, so the second showing adds no "bottom".
    EXPECT_EQ(reels->moves, (std::vector<QString>{"top", "bottom", "top", "top"}));
    EXPECT_EQ(built, 1);
}
