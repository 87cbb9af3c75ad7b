#include "platform/popover/ArrowPopup.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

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

// Like a row of the day, it answers the release.
class ReleaseCounter final : public QWidget {
public:
    using QWidget::QWidget;
    int released = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent*) override { ++released; }
};

// A card beside the menu: a click on the menu closes the card and reaches the menu's control, a
// click on the control the card points at or elsewhere only closes the card, unless the card is a
// tip that asks for that control to be pressed.
TEST(ArrowPopupClicks, AClickOnTheMenuBesideItClosesItAndReachesTheMenu) {
    QWidget menu(nullptr, Qt::Popup | Qt::FramelessWindowHint);
    menu.setGeometry(600, 100, 300, 200);
    auto* button = new QPushButton(QStringLiteral("Add new goal"), &menu);
    button->setGeometry(20, 20, 200, 30);
    auto* anchor = new ReleaseCounter(&menu);
    anchor->setGeometry(20, 100, 200, 30);
    QSignalSpy clicked(button, &QPushButton::clicked);
    menu.show();

    const auto cardBesideMenu = [&] {
        auto* card = new ArrowPopup(new QWidget, Qt::LeftEdge, Qt::darkMagenta, &menu);
        card->content()->setFixedSize(200, 100);
        card->showAt(QRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size()));
        return QPointer<ArrowPopup>(card);
    };
    // Through the menu's window, as the display server hands it over, press and release at once.
    const auto clickInMenu = [&](QWidget* control) {
        const QPoint at = control->mapTo(&menu, control->rect().center());
        QTest::mousePress(menu.windowHandle(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(menu.windowHandle(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
    };
    QPointer<ArrowPopup> card = cardBesideMenu();
    ASSERT_EQ(QApplication::activePopupWidget(), card.data());
    QSignalSpy dismissed(card.data(), &ArrowPopup::dismissed);
    clickInMenu(button);
    EXPECT_TRUE(!card || !card->isVisible());
    EXPECT_EQ(dismissed.count(), 1);
    EXPECT_EQ(clicked.count(), 1) << "the click was spent on closing the card";
    EXPECT_EQ(QApplication::activePopupWidget(), &menu);

    card = cardBesideMenu();
    clickInMenu(anchor);
    EXPECT_TRUE(!card || !card->isVisible());
    EXPECT_EQ(anchor->released, 0) << "the control the card points at would open it again";

    card = cardBesideMenu();
    QTest::mouseClick(card->windowHandle(), Qt::LeftButton, {}, QPoint(-300, 150));
    QCoreApplication::processEvents();
    EXPECT_TRUE(!card || !card->isVisible());
    EXPECT_EQ(clicked.count(), 1) << "outside the menu nothing else is clicked";
    EXPECT_EQ(anchor->released, 0);

    card = cardBesideMenu();
    card->setAnchorClick(ArrowPopup::AnchorClick::closesAndActs);
    clickInMenu(anchor);
    EXPECT_TRUE(!card || !card->isVisible());
    EXPECT_EQ(anchor->released, 1) << "the control the tip asks for acts at the first click";
    EXPECT_EQ(clicked.count(), 1);
    menu.close();
}

} // namespace
