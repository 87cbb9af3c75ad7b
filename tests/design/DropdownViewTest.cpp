#include "DesignTestSupport.h"

#include "design/controls/DropdownView.h"

#include "support/ColorContrast.h"

#include <QGraphicsOpacityEffect>

#include <gtest/gtest.h>

namespace kavri::test {
namespace {

using Selection = DropdownView::ItemSelection;
using RowType = DropdownRow::RowType;

// A page with a dropdown inside a short container and an opaque sibling right below it, which
// owns the selection and the open flag and records the callbacks.
class DropdownFixture : public ::testing::Test {
protected:
    DropdownView* make(QStringList items, std::optional<QString> clearTitle, Selection initial,
                       TestWindow* in = nullptr) {
        TestWindow& host = in ? *in : window;
        selection = initial;
        open = false;
        container = new QWidget(host.get());
        container->setGeometry(10, 10, 300, 50);
        auto* dropdown = new DropdownView(
            QStringLiteral("Choose"), clearTitle, items,
            [this] { calls.push_back(QStringLiteral("select %1 open %2").arg(selection.index()).arg(open)); },
            [this] { calls.push_back(QStringLiteral("clear open %1").arg(open)); },
            Binding<Selection>([this] { return selection; }, [this](const Selection& s) { selection = s; }),
            Binding<bool>([this] { return open; }, [this](const bool& o) { open = o; }),
            NamedColor::backgroundPrimary, container);
        dropdown->setGeometry(0, 5, 280, DropdownRow::height);
        sibling = new QWidget(host.get());
        sibling->setGeometry(10, 60, 300, 230);
        sibling->setAutoFillBackground(true);
        QPalette p = sibling->palette();
        p.setColor(QPalette::Window, Qt::red);
        sibling->setPalette(p);
        host.showActive();
        return dropdown;
    }
    static void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }
    static std::vector<RowType> types(const DropdownView* d) {
        std::vector<RowType> t;
        for (const DropdownRow* row : d->listRows())
            t.push_back(row->rowType());
        return t;
    }
    // The open list's highlighted row, -1 for none.
    static int highlighted(const DropdownView* d) {
        const auto rows = d->listRows();
        for (int i = 0; i < rows.size(); ++i)
            if (rows.at(i)->isHighlighted())
                return i;
        return -1;
    }
    // A key as the window system delivers it: to whichever control holds the focus.
    static void type(TestWindow& in, Qt::Key key) { QTest::keyClick(in.get()->windowHandle(), key); }

    Selection selection = Selection::notDetermined();
    bool open = false;
    QStringList calls;
    TestWindow window; // after the owner's state, which the control may read as it goes
    QWidget* container = nullptr;
    QWidget* sibling = nullptr;
};

TEST_F(DropdownFixture, AClickOnAnOptionClosesWritesTheSelectionThenCallsBackOnce) {
    auto* dropdown = make({QStringLiteral("5 min"), QStringLiteral("10 min"), QStringLiteral("10 min")}, {},
                          Selection::selected(1));
    click(dropdown->boxRow());
    ASSERT_TRUE(open);
    ASSERT_NE(dropdown->openList(), nullptr);
    EXPECT_TRUE(dropdown->boxRow()->showsDropdown()); // the chevron points up
    EXPECT_EQ(types(dropdown), (std::vector{RowType::normal, RowType::selected, RowType::normal}));

    click(dropdown->listRows().at(2)); // same title as the chosen one: its own position counts
    EXPECT_EQ(calls, QStringList{QStringLiteral("select 2 open 0")});
    EXPECT_EQ(selection, Selection::selected(2));
    EXPECT_EQ(dropdown->openList(), nullptr);
    EXPECT_EQ(dropdown->boxTitle(), QStringLiteral("10 min"));

    // Choosing the chosen option again still writes and calls back.
    click(dropdown->boxRow());
    click(dropdown->listRows().at(2));
    EXPECT_EQ(calls.size(), 2);
}

TEST_F(DropdownFixture, ASelectionOutOfRangeShowsThePlaceholderWithNoCheckMark) {
    for (int index : {5, -1}) {
        auto* dropdown = make({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, {},
                              Selection::selected(index));
        EXPECT_EQ(dropdown->boxTitle(), QStringLiteral("Choose"));
        click(dropdown->boxRow());
        EXPECT_EQ(types(dropdown), (std::vector{RowType::normal, RowType::normal, RowType::normal}));
        delete dropdown;
    }
}

TEST_F(DropdownFixture, TheClearRowShowsOnlyWithAClearTitle) {
    auto* withClear = make({QStringLiteral("Work")}, QStringLiteral("None"), Selection::selected(0));
    click(withClear->boxRow());
    ASSERT_EQ(withClear->listRows().size(), 2);
    EXPECT_EQ(withClear->listRows().at(1)->title(), QStringLiteral("None"));
    click(withClear->listRows().at(1));
    EXPECT_EQ(selection, Selection::clear());
    EXPECT_EQ(calls, QStringList{QStringLiteral("clear open 0")});
    EXPECT_EQ(withClear->boxTitle(), QStringLiteral("None"));
    click(withClear->boxRow());
    EXPECT_EQ(types(withClear), (std::vector{RowType::normal, RowType::selected}));
    delete withClear;

    auto* without = make({QStringLiteral("Work")}, {}, Selection::selected(0));
    click(without->boxRow());
    EXPECT_EQ(without->listRows().size(), 1);
    delete without;
    // Cleared with no clear title: no row and no list.
    auto* cleared = make({QStringLiteral("Work")}, {}, Selection::clear());
    EXPECT_EQ(cleared->boxTitle(), std::nullopt);
    EXPECT_EQ(cleared->boxRow(), nullptr);
}

TEST_F(DropdownFixture, ClickingTheBoxWhileOpenClosesItWithNoCallbacks) {
    auto* dropdown =
        make({QStringLiteral("A"), QStringLiteral("B")}, QStringLiteral("None"), Selection::selected(0));
    click(dropdown->boxRow());
    ASSERT_NE(dropdown->openList(), nullptr);
    click(dropdown->boxRow()); // the list's gap lets the click through to the box
    EXPECT_FALSE(open);
    EXPECT_EQ(dropdown->openList(), nullptr);
    EXPECT_EQ(selection, Selection::selected(0));
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(DropdownFixture, TheOpenListIsDrawnOverTheSiblingBelowAndOutsideItsParent) {
    auto* dropdown =
        make({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, {}, Selection::notDetermined());
    click(dropdown->boxRow());
    const DropdownRow* last = dropdown->listRows().at(2);
    const QRect lastInWindow(last->mapTo(window.get(), QPoint(0, 0)), last->size());
    EXPECT_FALSE(container->geometry().intersects(lastInWindow)); // reaches past its parent
    EXPECT_TRUE(sibling->geometry().contains(lastInWindow));

    const QImage shot = window.get()->grab().toImage();
    const qreal scale = shot.devicePixelRatio();
    const QPoint probe = (QPointF(lastInWindow.left() + 4, lastInWindow.center().y()) * scale).toPoint();
    EXPECT_EQ(shot.pixelColor(probe), namedColor(NamedColor::backgroundPrimary, ColorScheme::light));
    // The control's own size is its box row's.
    EXPECT_EQ(dropdown->sizeHint().height(), DropdownRow::height);
}

// A refresh after the owner changed a binding, on a dropdown already on screen: the box row it
// builds must be on screen too, with the new title, and the list follows the open flag.
TEST_F(DropdownFixture, ARefreshOnAShownDropdownKeepsItsBoxRowOnScreen) {
    struct Row {
        const char* reason;
        Selection from;
        Selection to;
        bool openAfter;
        std::optional<QString> title; // nullopt: no box row
    };
    const Row rows[] = {
        {"another option", Selection::selected(0), Selection::selected(1), false, QStringLiteral("B")},
        {"the selection forgotten", Selection::selected(1), Selection::notDetermined(), false,
         QStringLiteral("Choose")},
        {"opened from outside", Selection::selected(0), Selection::selected(0), true, QStringLiteral("A")},
        {"cleared, with a clear title", Selection::selected(0), Selection::clear(), false,
         QStringLiteral("None")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.reason);
        auto* dropdown = make({QStringLiteral("A"), QStringLiteral("B")}, QStringLiteral("None"), row.from);
        container->show(); // the window is on screen from the row before
        ASSERT_TRUE(dropdown->boxRow()->isVisible());
        selection = row.to;
        open = row.openAfter;
        dropdown->refresh();
        ASSERT_NE(dropdown->boxRow(), nullptr);
        EXPECT_TRUE(dropdown->boxRow()->isVisible());
        EXPECT_EQ(dropdown->boxRow()->title(), *row.title);
        EXPECT_EQ(dropdown->openList() != nullptr, row.openAfter);
        delete dropdown;
    }
    // From no row at all (cleared without a clear title) back to a choice.
    auto* dropdown = make({QStringLiteral("A")}, {}, Selection::clear());
    container->show();
    ASSERT_EQ(dropdown->boxRow(), nullptr);
    selection = Selection::selected(0);
    dropdown->refresh();
    ASSERT_NE(dropdown->boxRow(), nullptr);
    EXPECT_TRUE(dropdown->boxRow()->isVisible());
    EXPECT_EQ(dropdown->boxRow()->title(), QStringLiteral("A"));
}

// A list opened by a click answers the keyboard: the arrows move a highlight from the current
// choice, Return (or Enter) picks it as a click does, Escape closes the list.
TEST_F(DropdownFixture, TheKeysWorkTheListAClickOpened) {
    auto* dropdown = make({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")},
                          QStringLiteral("None"), Selection::selected(1));
    click(dropdown->boxRow());
    ASSERT_NE(dropdown->openList(), nullptr);
    EXPECT_TRUE(dropdown->hasFocus()) << "the click gave it the keys";
    EXPECT_EQ(highlighted(dropdown), 1) << "starts at the current choice";
    const struct {
        Qt::Key key;
        int highlight;
    } steps[] = {{Qt::Key_Down, 2}, {Qt::Key_Down, 3}, {Qt::Key_Down, 3}, {Qt::Key_Up, 2}};
    for (const auto& step : steps) {
        type(window, step.key);
        EXPECT_EQ(highlighted(dropdown), step.highlight) << QKeySequence(step.key).toString().toStdString();
    }
    type(window, Qt::Key_Return);
    EXPECT_EQ(calls, QStringList{QStringLiteral("select 2 open 0")});
    EXPECT_EQ(selection, Selection::selected(2));
    EXPECT_EQ(dropdown->openList(), nullptr);

    // Opened from the keyboard too; the clear row is picked with the keypad's Enter.
    type(window, Qt::Key_Space);
    ASSERT_NE(dropdown->openList(), nullptr);
    EXPECT_EQ(highlighted(dropdown), 2);
    type(window, Qt::Key_Down);
    type(window, Qt::Key_Enter);
    EXPECT_EQ(selection, Selection::clear());
    EXPECT_EQ(calls.size(), 2);

    type(window, Qt::Key_Return);
    ASSERT_NE(dropdown->openList(), nullptr);
    EXPECT_EQ(highlighted(dropdown), 3) << "the clear row is the current choice";
    type(window, Qt::Key_Up);
    type(window, Qt::Key_Escape);
    EXPECT_EQ(dropdown->openList(), nullptr);
    EXPECT_FALSE(open);
    EXPECT_EQ(selection, Selection::clear()) << "Escape picks nothing";
    EXPECT_EQ(calls.size(), 2);
}

// The highlighted row stands out from the others in both schemes, its title readable.
TEST_F(DropdownFixture, TheHighlightShowsInBothSchemes) {
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        SCOPED_TRACE(scheme == ColorScheme::light ? "light" : "dark");
        TestWindow in(scheme);
        auto* dropdown = make({QStringLiteral("Five minutes before"), QStringLiteral("One minute before"),
                               QStringLiteral("When it starts")},
                              {}, Selection::selected(0), &in);
        click(dropdown->boxRow());
        type(in, Qt::Key_Down);
        ASSERT_EQ(highlighted(dropdown), 1);
        const QImage shot = in.get()->grab().toImage();
        if (const QString dir = qEnvironmentVariable("KAVRI_SCREENSHOT_DIR"); !dir.isEmpty())
            shot.save(dir + (scheme == ColorScheme::light ? "/dropdown-highlight-light.png"
                                                          : "/dropdown-highlight-dark.png"));
        const qreal scale = shot.devicePixelRatio();
        const auto background = [&](const DropdownRow* row) {
            return shot.pixelColor((QPointF(row->mapTo(in.get(), QPoint(3, 3))) * scale).toPoint());
        };
        const auto rows = dropdown->listRows();
        const QColor lit = background(rows.at(1));
        EXPECT_GT(contrast(lit, background(rows.at(0))), 1.3) << "stands out from the row above";
        EXPECT_GT(contrast(lit, background(rows.at(2))), 1.3) << "and the row below";
        const QRect titleArea(rows.at(1)->mapTo(in.get(), QPoint(DropdownRow::insets.left(), 0)),
                              QSize(rows.at(1)->width() / 2, rows.at(1)->rect().height()));
        EXPECT_GE(
            strongestContrast(
                shot.copy(
                    QRectF(QRectF(titleArea).topLeft() * scale, QRectF(titleArea).size() * scale).toRect()),
                lit),
            4.5)
            << "the title reads on it";
        delete dropdown;
    }
}

TEST_F(DropdownFixture, NoItemsLeavesItHalfTransparentAndDeaf) {
    auto* dropdown = make({}, {}, Selection::notDetermined());
    EXPECT_FALSE(dropdown->isEnabled());
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(dropdown->graphicsEffect());
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->opacity(), 0.5);
    click(dropdown->boxRow());
    EXPECT_FALSE(open);
}

} // namespace
} // namespace kavri::test
