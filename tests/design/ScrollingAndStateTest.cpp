#include "DesignTestSupport.h"
#include "ManualAnimationDriver.h"

#include "design/controls/ControlActiveStateObserver.h"
#include "design/controls/ListScrollingProxy.h"
#include "design/controls/ScrollBarStyle.h"
#include "design/controls/ViewExtensions.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtTest/QTest>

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

// The slim bar is drawn by our own style: it keeps the platform's behaviour, a click on the
// track pages and the handle drags, with no arrows taking room.
TEST(SlimScrollBarTest, ItsTrackPagesAndItsHandleDrags) {
    ScrollPage page(1000);
    styleScrollBars(page.area);
    QScrollBar* bar = page.area->verticalScrollBar();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->isVisible() && bar->width() == 10; }, 1000))
        << bar->width();
    ASSERT_EQ(bar->height(), page.area->viewport()->height()) << "the whole side, no arrows";

    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(5, bar->height() - 10));
    EXPECT_EQ(page.value(), bar->pageStep()) << "the track below the handle pages down";

    // The handle, as long as the view is of the content, dragged down by half the track it moves in.
    bar->setValue(0);
    const int handle = bar->height() * bar->pageStep() / (bar->maximum() + bar->pageStep());
    const int half = (bar->height() - handle) / 2;
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(5, handle / 2));
    QMouseEvent move(QEvent::MouseMove, QPointF(5, handle / 2 + half),
                     bar->mapToGlobal(QPointF(5, handle / 2 + half)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(5, handle / 2 + half));
    EXPECT_NEAR(page.value(), bar->maximum() / 2, bar->maximum() / 50);
}

} // namespace
} // namespace kavri::test
