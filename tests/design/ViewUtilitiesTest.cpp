#include "DesignTestSupport.h"

#include "design/bridges/ActivityIndicator.h"
#include "design/bridges/GIFView.h"
#include "design/bridges/ViewLifecycleHandler.h"
#include "design/controls/ViewExtensions.h"

#include <QHBoxLayout>
#include <QMovie>

#include <gtest/gtest.h>

namespace kavri::test {
namespace {

TEST(ReadSize, ReportsEachNewSizeOnce) {
    QWidget view;
    std::vector<QSizeF> sizes;
    view::readSize(&view, [&](QSizeF size) { sizes.push_back(size); });
    view.resize(100, 40);
    view.show();
    view.resize(100, 40);
    view.resize(120, 40);
    EXPECT_EQ(sizes, std::vector<QSizeF>({QSizeF(100, 40), QSizeF(120, 40)}));
}

TEST(IsHidden, KeepsOrGivesUpTheSpace) {
    struct Case {
        bool hidden, remove;
        bool visible, neighbourMoves;
    };
    for (const Case& c :
         {Case{false, true, true, false}, Case{true, false, false, false}, Case{true, true, false, true}}) {
        QWidget row;
        auto* layout = new QHBoxLayout(&row);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* first = new QWidget;
        first->setFixedSize(50, 20);
        auto* second = new QWidget;
        second->setFixedSize(50, 20);
        layout->addWidget(first);
        layout->addWidget(second);
        layout->addStretch(1);
        row.resize(300, 20);
        row.show();
        QApplication::processEvents();
        const int before = second->x();
        view::isHidden(first, c.hidden, c.remove);
        layout->activate();
        EXPECT_EQ(first->isVisible(), c.visible);
        EXPECT_EQ(second->x() != before, c.neighbourMoves) << c.hidden << c.remove;
    }
}

TEST(FrontmostInZStack, StaysInFrontOfSiblingsAddedLater) {
    QWidget stack;
    auto* front = new QWidget(&stack);
    view::frontmostInZStack(front);
    new QWidget(&stack);
    const auto children = stack.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    EXPECT_EQ(children.last(), front);
}

TEST(GIFViewTest, PlaysAnImageAndShowsNothingForAMissingName) {
    GIFView missing(QStringLiteral("no-such-image"));
    EXPECT_FALSE(missing.hasImage());
    EXPECT_EQ(missing.sizeHint(), QSize(0, 0));
    missing.show(); // no failure

    GIFView gif(QStringLiteral(":/gallery/pulse.gif"));
    ASSERT_TRUE(gif.hasImage());
    EXPECT_EQ(gif.sizeHint(), QSize(32, 32));
    gif.resize(16, 64); // shrunk to fit, keeping its shape
    EXPECT_EQ(gif.imageRect(), QRectF(0, 24, 16, 16));
    gif.resize(100, 100); // never enlarged
    EXPECT_EQ(gif.imageRect().size(), QSizeF(32, 32));
    gif.show();
    EXPECT_EQ(gif.movie()->state(), QMovie::Running);
    gif.hide();
    EXPECT_NE(gif.movie()->state(), QMovie::Running);
}

TEST(ActivityIndicatorTest, AnimatesOnlyWhileAsked) {
    ActivityIndicator spinner;
    EXPECT_FALSE(spinner.isAnimating());
    spinner.setAnimating(true);
    spinner.setAnimating(true);
    EXPECT_TRUE(spinner.isAnimating());
    spinner.setAnimating(false);
    EXPECT_FALSE(spinner.isAnimating());
    EXPECT_EQ(spinner.sizeHint(), QSize(16, 16));
}

TEST(ViewLifecycleHandlerTest, ReportsEachAppearanceAndSkipsAbsentCallbacks) {
    QWidget content;
    std::vector<QString> calls;
    new ViewLifecycleHandler({[&] { calls.push_back(QStringLiteral("willAppear")); },
                              [&] { calls.push_back(QStringLiteral("didAppear")); }, nullptr,
                              [&] { calls.push_back(QStringLiteral("didDisappear")); }},
                             &content);
    content.show();
    EXPECT_EQ(calls, std::vector<QString>({QStringLiteral("willAppear")}));
    QApplication::processEvents();
    content.hide();
    QApplication::processEvents();
    content.show();
    QApplication::processEvents();
    EXPECT_EQ(calls, std::vector<QString>({QStringLiteral("willAppear"), QStringLiteral("didAppear"),
                                           QStringLiteral("didDisappear"), QStringLiteral("willAppear"),
                                           QStringLiteral("didAppear")}));
}

} // namespace
} // namespace kavri::test
