#include "app/MenuPlaceholderView.h"

#include <QPixmap>

#include <gtest/gtest.h>

#include <malloc.h>

using namespace kavri;

namespace {

std::size_t heapInUse() {
    return mallinfo2().uordblks;
}

// The menu paints its view at every opening; an opening must not leave memory behind (a vector
// image rendered afresh each time stays in the shared pixmap cache).
TEST(MenuPlaceholderView, RepaintingLeavesNoMemoryBehind) {
    MenuPlaceholderView view;
    view.resize(392, 520);
    for (int i = 0; i < 5; ++i)
        view.grab();
    const std::size_t before = heapInUse();
    for (int i = 0; i < 100; ++i)
        view.grab();
    EXPECT_LT(heapInUse(), before + 64 * 1024);
}

} // namespace
