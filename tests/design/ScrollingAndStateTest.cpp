#include "DesignTestSupport.h"
#include "ManualAnimationDriver.h"

#include "design/controls/ControlActiveStateObserver.h"
#include "design/controls/ListScrollingProxy.h"
#include "design/controls/ViewExtensions.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace kavri::test {
namespace {

// A 200 px high scroll area over content of `contentHeight`, with the proxy's helper inside.
struct ScrollPage {
    explicit ScrollPage(int contentHeight) {
        area = new QScrollArea(window.get());
        area->setGeometry(0, 0, 200, 200);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* content = new QWidget;
        content->setFixedSize(180, contentHeight);
        new ListScrollingHelper(proxy, content);
        area->setWidget(content);
        window.showActive();
    }
    int value() const { return area->verticalScrollBar()->value(); }

    TestWindow window;
    std::shared_ptr<ListScrollingProxy> proxy = std::make_shared<ListScrollingProxy>();
    QScrollArea* area = nullptr;
};

TEST(ListScrollingProxyTest, ReachesEachTargetAfterThreeSecondsOfAnimation) {
    ManualAnimationDriver clock;
    ScrollPage page(1000);
    ASSERT_EQ(page.proxy->scrollView(), page.area);
    const int bottom = page.area->verticalScrollBar()->maximum();
    ASSERT_GT(bottom, 300);

    page.proxy->scrollTo(ListScrollingProxy::Bottom{});
    clock.advanceBy(1500);
    EXPECT_GT(page.value(), 0); // on its way, not there yet
    EXPECT_LT(page.value(), bottom);
    clock.advanceBy(1500);
    EXPECT_EQ(page.value(), bottom);

    page.proxy->scrollTo(ListScrollingProxy::Point{QPointF(40, 300)});
    clock.advanceBy(3000);
    EXPECT_EQ(page.value(), 300);
    page.proxy->scrollTo(ListScrollingProxy::Top{});
    clock.advanceBy(3000);
    EXPECT_EQ(page.value(), 0);
}

TEST(ListScrollingProxyTest, StaysInRangeAndIgnoresScrollingWithoutAScrollArea) {
    ManualAnimationDriver clock;
    ScrollPage page(100); // shorter than the visible area: its bottom is the top
    page.proxy->scrollTo(ListScrollingProxy::Bottom{});
    clock.advanceBy(3000);
    EXPECT_EQ(page.value(), 0);

    auto loose = std::make_shared<ListScrollingProxy>();
    loose->scrollTo(ListScrollingProxy::Top{}); // never placed
    QWidget outside;
    ListScrollingHelper helper(loose, &outside);
    loose->scrollTo(ListScrollingProxy::Bottom{}); // placed, but in no scroll area
    EXPECT_EQ(loose->scrollView(), nullptr);
    EXPECT_EQ(loose->sampleView(), &helper);
}

TEST(ControlActiveStateObserverTest, RunsTheActionOfEachNewState) {
    QStringList ran;
    TestWindow first;
    TestWindow second;
    auto* view = new QWidget(first.get());
    ASSERT_TRUE(first.showActive());
    new ControlActiveStateObserver(
        view, [&] { ran << QStringLiteral("key"); }, [&] { ran << QStringLiteral("inactive"); },
        [&] { ran << QStringLiteral("active"); });
    ASSERT_TRUE(second.showActive());
    ASSERT_TRUE(first.showActive());
    EXPECT_EQ(ran, (QStringList{QStringLiteral("active"), QStringLiteral("key")}));
}

} // namespace
} // namespace kavri::test
