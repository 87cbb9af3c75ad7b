#include "app/FocusPopupRouter.h"
#include "platform/popover/PopoverWindow.h"
#include "support/FakeStatusItem.h"
#include "support/QtPrinters.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace kavri;

namespace {

TEST(FocusPopupRouter, ShowingAgainClosesThePopupFirstAndPointsAtTheItem) {
    test::FakeStatusItem item;
    item.anchor = QRect(400, 0, 24, 24);
    FocusPopupRouter router(new QWidget);
    QSignalSpy closed(&router.popover(), &PopoverWindow::closed);

    router.closePopup();
    EXPECT_EQ(closed.size(), 0);
    router.showPopup(item);
    router.showPopup(item);
    EXPECT_EQ(closed.size(), 1);
    ASSERT_TRUE(router.popover().isShown());
    EXPECT_EQ(router.popover().window()->size(), QSize(244, 213));
    EXPECT_EQ(router.popover().window()->geometry().top(), 24) << "right under the item";

    router.closePopup();
    EXPECT_FALSE(router.popover().isShown());
}

} // namespace
