// The order Tab follows: a window's controls as they read, and a window that belongs to it (a tip
// beside the menu) read as one block beside the control it lies next to.

#include "design/controls/ReadingOrder.h"
#include "platform/popover/PopupKeyboard.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace kavri::test {
namespace {

QPushButton* button(const QString& name, const QRect& place, QWidget* parent) {
    auto* b = new QPushButton(name, parent);
    b->setObjectName(name);
    b->setGeometry(place);
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

// The menu under GNOME's top bar with the demo tip beside it: the tip cannot rise above the
// menu's top, so it reaches down beside the first goal, below the card's Join it points at.
TEST(ReadingOrder, ATallTipBesideTheMenuReadsBesideTheFirstControlItLiesNextTo) {
    QWidget menu;
    menu.setGeometry(408, 40, 392, 300);
    QWidget* join = button("join", {288, 16, 80, 56}, &menu);
    QWidget* box = button("box", {33, 115, 16, 16}, &menu);
    auto* name = new QLineEdit(&menu);
    name->setGeometry(57, 109, 310, 28);
    QWidget* refresh = button("refresh", {80, 154, 16, 16}, &menu);

    QWidget tip(nullptr, Qt::Popup | Qt::FramelessWindowHint);
    tip.setGeometry(50, 40, 350, 146);
    QWidget* skip = button("skip", {20, 100, 60, 24}, &tip);
    PopupKeyRules rules;
    rules.partOf = [&menu]() -> QWidget* { return &menu; };
    PopupKeyboard::serve(&tip, std::move(rules));
    menu.show();
    QApplication::setActiveWindow(&menu);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&menu));
    tip.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tip));
    skip->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), skip);

    const QList<QWidget*> expected{join, box, name, refresh, skip};
    QList<QWidget*> forward;
    for (int i = 0; i < expected.size(); ++i) {
        EXPECT_TRUE(focusNextStop(&menu, true));
        forward << QApplication::focusWidget();
    }
    EXPECT_EQ(forward, expected) << "Skip, then the Join it speaks of, then the goal";
    EXPECT_TRUE(focusNextStop(&menu, false));
    EXPECT_EQ(QApplication::focusWidget(), refresh);
}

} // namespace
} // namespace kavri::test
