#include "platform/popover/PopoverWindow.h"
#include "platform/popover/ArrowPopup.h"
#include "platform/popover/PopoverPlacement.h"
#include "support/Await.h"
#include "support/ManualClock.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QBackingStore>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <functional>
#include <utility>

#include <gtest/gtest.h>

using namespace kavri;
using namespace std::chrono_literals;

namespace {

TEST(PopoverPlacement, HangsFromTopPanelsSitsOnBottomPanelsAndStaysOnScreen) {
    const QSize menu(392, 520);
    const QRect screen(0, 0, 1280, 800);
    const QRect belowTopPanel(0, 28, 1280, 772);
    const QRect aboveBottomPanel(0, 0, 1280, 772);
    const QRect secondScreen(1280, 0, 1920, 1080);
    const struct {
        const char* what;
        QRect anchor;
        QSize size;
        QRect screen;
        QRect available;
        QPoint expected;
    } cases[] = {
        {"click in a top panel", {640, 10, 1, 1}, menu, screen, belowTopPanel, {444, 28}},
        {"click near the right edge", {1270, 10, 1, 1}, menu, screen, belowTopPanel, {888, 28}},
        {"tray icon in a top panel", {1200, 2, 22, 22}, menu, screen, belowTopPanel, {888, 28}},
        {"click in a bottom panel", {640, 790, 1, 1}, menu, screen, aboveBottomPanel, {444, 252}},
        {"pointer in the upper half", {100, 200, 1, 1}, menu, screen, screen, {0, 201}},
        {"pointer in the lower half", {700, 700, 1, 1}, menu, screen, screen, {504, 180}},
        {"second screen", {3190, 10, 1, 1}, menu, secondScreen, {1280, 32, 1920, 1016}, {2808, 32}},
        {"taller than the screen", {640, 10, 1, 1}, {392, 900}, screen, belowTopPanel, {444, 28}},
        // A bar that reserves nothing (waybar under XWayland) still covers the screen's edge.
        {"click in a bar that reserves nothing", {1200, 12, 1, 1}, menu, screen, screen, {888, 40}},
        {"over a bottom bar that reserves nothing", {1200, 790, 1, 1}, menu, screen, screen, {888, 240}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(popoverPosition(c.anchor, c.size, c.screen, c.available), c.expected) << c.what;
}

TEST(PopoverPlacement, WithoutAnAnchorItSitsInTheCornerBesideThePanel) {
    const QSize menu(392, 520);
    const QRect screen(0, 0, 1280, 800);
    const struct {
        const char* what;
        QRect screen;
        QRect available;
        QPoint expected;
    } cases[] = {
        {"top panel", screen, {0, 28, 1280, 772}, {888, 28}},
        {"bottom panel", screen, {0, 0, 1280, 772}, {888, 252}},
        {"panels at both edges", screen, {0, 28, 1280, 744}, {888, 28}},
        {"a panel on the left only", screen, {48, 0, 1232, 800}, {888, 0}},
        {"no panel reserves room", screen, screen, {888, 40}},
        {"second screen", {1280, 0, 1920, 1080}, {1280, 32, 1920, 1016}, {2808, 32}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(popoverPosition(fallbackPopoverAnchor(c.screen, c.available), menu, c.screen, c.available),
                  c.expected)
            << c.what;
}

TEST(PopoverPlacement, OnlyPointsNearAScreensEdgeCanBeATrayItem) {
    const QList<QRect> screens{{0, 0, 1280, 800}, {1280, 0, 1920, 1080}};
    const struct {
        const char* what;
        QRect anchor;
        bool plausible;
    } cases[] = {
        {"a click in a top panel", {1200, 10, 1, 1}, true},
        {"a click in a bottom panel", {640, 790, 1, 1}, true},
        {"a click in a left panel", {20, 400, 1, 1}, true},
        {"a tray icon in a top panel", {1200, 0, 24, 24}, true},
        {"lifted just above the screen", {1200, -4, 1, 1}, true},
        {"on the second screen's top edge", {3000, 5, 1, 1}, true},
        {"the middle of a screen", {640, 400, 1, 1}, false},
        {"a tray's own coordinates", {12, 15, 1, 1}, false},
        {"lifted tray coordinates", {12, -3, 1, 1}, false},
        {"outside every screen", {5000, 5000, 1, 1}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isPlausibleTrayAnchor(c.anchor, screens), c.plausible) << c.what;
}

class PopoverWindowTest : public ::testing::Test {
protected:
    PopoverWindow popover;
    QSignalSpy closed{&popover, &PopoverWindow::closed};
};

TEST_F(PopoverWindowTest, OpensAtTheAnchorWithItsContentSize) {
    auto* label = new QLabel("Today");
    popover.setContent(label);
    EXPECT_EQ(popover.window()->size(), QSize(392, 520));

    popover.setContentSize({300, 200});
    const QRect anchor(400, 5, 1, 1);
    popover.show(anchor);
    ASSERT_TRUE(popover.isShown());
    const QScreen* screen = QGuiApplication::primaryScreen();
    EXPECT_EQ(popover.window()->geometry(),
              QRect(popoverPosition(anchor, {300, 200}, screen->geometry(), screen->availableGeometry()),
                    QSize(300, 200)));
    EXPECT_TRUE(label->isVisible());

    QPointer<QLabel> replaced = label;
    popover.setContent(new QLabel("Tomorrow"));
    EXPECT_TRUE(replaced.isNull());
}

// Every way of closing keeps the one native window for the next opening.
TEST_F(PopoverWindowTest, ToggleOpensAndClosesAndEveryClosingIsAnnounced) {
    popover.toggle(QRect(10, 10, 1, 1));
    EXPECT_TRUE(popover.isShown());
    const QPlatformWindow* native = popover.window()->windowHandle()->handle();
    ASSERT_NE(native, nullptr);
    const auto sameNativeWindow = [&] { return popover.window()->windowHandle()->handle() == native; };
    popover.toggle(QRect(10, 10, 1, 1));
    EXPECT_FALSE(popover.isShown());
    EXPECT_EQ(closed.size(), 1);
    EXPECT_TRUE(sameNativeWindow());

    popover.show(QRect(10, 10, 1, 1));
    QTest::keyClick(popover.window(), Qt::Key_Escape);
    EXPECT_FALSE(popover.isShown());
    EXPECT_TRUE(sameNativeWindow()) << "Escape";

    popover.show(QRect(10, 10, 1, 1));
    QTest::mouseClick(popover.window(), Qt::LeftButton, {}, QPoint(-20, 600));
    EXPECT_FALSE(popover.isShown());
    EXPECT_TRUE(sameNativeWindow()) << "click outside";

    popover.show(QRect(10, 10, 1, 1));
    popover.window()->close();
    EXPECT_FALSE(popover.isShown());
    EXPECT_TRUE(sameNativeWindow()) << "closed as a window";

    popover.show(QRect(10, 10, 1, 1));
    popover.close();
    EXPECT_EQ(closed.size(), 5);
    EXPECT_TRUE(sameNativeWindow());
}

TEST_F(PopoverWindowTest, AnAnchorThatCannotBeATrayItemsOpensItInTheCorner) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QPoint corner = popoverPosition(fallbackPopoverAnchor(), popover.contentSize(), screen->geometry(),
                                          screen->availableGeometry());
    for (const QRect& anchor :
         {QRect(), QRect(12, 15, 1, 1), QRect(screen->geometry().center(), QSize(1, 1))}) {
        popover.show(anchor);
        ASSERT_TRUE(popover.isShown());
        EXPECT_EQ(popover.window()->pos(), corner) << anchor.x() << "," << anchor.y();
        popover.close();
    }
}

// Content wider than the menu (a long text that does not wrap) never widens it.
TEST_F(PopoverWindowTest, KeepsItsSizeWhateverItsContentAsks) {
    auto* content = new QLabel(QString(200, QLatin1Char('x')));
    content->setMinimumWidth(480);
    popover.setContent(content);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect anchor(screen->geometry().right() - 10, screen->geometry().top() + 5, 1, 1);
    popover.show(anchor);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_EQ(popover.window()->size(), QSize(392, 520));
    EXPECT_TRUE(screen->geometry().contains(popover.window()->frameGeometry()));
    popover.close();
}

TEST_F(PopoverWindowTest, AClickInsideKeepsItOpen) {
    popover.show(QRect(10, 10, 1, 1));
    QTest::mouseClick(popover.window(), Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_TRUE(popover.isShown());
    EXPECT_EQ(closed.size(), 0);
}

// The menu the app opened by itself holds the pointer, so the panel never sees the first click on
// the item: that click keeps the menu open instead of closing it; later ones close it as before.
TEST_F(PopoverWindowTest, TheFirstClickOnTheItemKeepsAMenuThatOpenedByItself) {
    const QRect item(700, 2, 22, 22);
    popover.show(item, PopoverOpening::byItself);
    const QPoint onItem = popover.window()->mapFromGlobal(item.center());
    QTest::mouseClick(popover.window(), Qt::LeftButton, {}, onItem);
    EXPECT_TRUE(popover.isShown());
    QTest::mouseClick(popover.window(), Qt::LeftButton, {}, onItem);
    EXPECT_FALSE(popover.isShown());

    popover.show(item, PopoverOpening::byItself);
    QTest::mouseClick(popover.window(), Qt::LeftButton, {}, popover.window()->mapFromGlobal(QPoint(20, 500)));
    EXPECT_FALSE(popover.isShown()) << "a click elsewhere closes it";
}

// Under KWin a menu that opened by itself is an ordinary window that refuses the keyboard; made
// the user's, it is the pop-up, where it was, without closing in between. Elsewhere it was a
// pop-up already and stays the same window.
TEST_F(PopoverWindowTest, AMenuMadeTheUsersIsThePopUpTakingTheKeys) {
    auto* field = new QLineEdit;
    popover.setContent(field);
    for (const char* desktop : {"KWin", "GNOME Shell", ""}) {
        SCOPED_TRACE(desktop);
        const bool kwin = QString::fromLatin1(desktop) == "KWin";
        popover.assumeWindowManager(QString::fromLatin1(desktop));
        closed.clear();
        popover.show(QRect(700, 2, 22, 22), PopoverOpening::byItself);
        ASSERT_TRUE(popover.isShown());
        EXPECT_EQ(popover.window()->windowType(), kwin ? Qt::Tool : Qt::Popup);
        EXPECT_EQ(popover.window()->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus), kwin);
        const QRect place = popover.window()->geometry();
        const QPlatformWindow* native = popover.window()->windowHandle()->handle();

        popover.claim();
        EXPECT_TRUE(popover.isShown());
        EXPECT_EQ(closed.size(), 0);
        EXPECT_EQ(popover.opening(), PopoverOpening::byPointer);
        EXPECT_EQ(popover.window()->windowType(), Qt::Popup);
        EXPECT_FALSE(popover.window()->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
        EXPECT_FALSE(popover.window()->testAttribute(Qt::WA_ShowWithoutActivating));
        EXPECT_EQ(popover.window()->geometry(), place);
        if (!kwin) {
            EXPECT_EQ(popover.window()->windowHandle()->handle(), native) << "the same window";
        }
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("ab"));
        EXPECT_EQ(field->text(), "ab") << "keys meant for it";
        EXPECT_TRUE(popover.isShown());
        field->clear();
        popover.close();
        EXPECT_EQ(closed.size(), 1);
    }
}

// Without an earlier click the app does not know where the item is (xfce4-panel says nothing of
// it), nor where waybar passes coordinates inside its own tray: the menu hangs in the corner beside
// the panel, and the item is somewhere on the panel between the menu and the screen's edge.
TEST_F(PopoverWindowTest, WhereTheItemIsUnknownTheFirstClickOnThePanelBesideTheMenuKeepsIt) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const struct {
        const char* what;
        QRect anchor;
    } cases[] = {
        {"no place told (xfce4-panel)", QRect(screen.right(), screen.top() + 27, 1, 1)},
        {"waybar's place inside its tray", QRect(10, 17, 1, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        popover.show(c.anchor, PopoverOpening::byItself);
        const QRect menu = popover.window()->geometry();
        ASSERT_GT(menu.top(), screen.top() + 14);
        const QPoint onPanel(menu.left() + menu.width() / 3, screen.top() + 13);
        QTest::mouseClick(popover.window(), Qt::LeftButton, {}, popover.window()->mapFromGlobal(onPanel));
        EXPECT_TRUE(popover.isShown());
        QTest::mouseClick(popover.window(), Qt::LeftButton, {}, popover.window()->mapFromGlobal(onPanel));
        EXPECT_FALSE(popover.isShown());

        popover.show(c.anchor, PopoverOpening::byItself);
        const QPoint panelFarLeft(menu.left() - 200, screen.top() + 13);
        QTest::mouseClick(popover.window(), Qt::LeftButton, {},
                          popover.window()->mapFromGlobal(panelFarLeft));
        EXPECT_FALSE(popover.isShown()) << "a click on the panel away from the menu closes it";
    }
}

// Under KWin the menu that opened by itself changes its kind of window as the user makes it theirs:
// for the views in it that is no closing. An event card open over it stays, above it and holding
// the keys; a field being edited stays so.
TEST_F(PopoverWindowTest, AChangeOfTheWindowsKindIsNoClosingForTheViews) {
    struct HideCounter : QWidget {
        void hideEvent(QHideEvent*) override { ++hidden; }
        int hidden = 0;
    };
    auto* content = new HideCounter;
    auto* field = new QLineEdit(content);
    popover.setContent(content);
    popover.assumeWindowManager(QStringLiteral("KWin"));
    popover.show(QRect(700, 2, 22, 22), PopoverOpening::byItself);
    ASSERT_EQ(popover.window()->windowType(), Qt::Tool);
    auto* cardContent = new HideCounter;
    cardContent->setFixedSize(200, 120);
    QPointer<ArrowPopup> card = new ArrowPopup(cardContent, Qt::LeftEdge, Qt::white, popover.window());
    card->showAt(QRect(popover.window()->geometry().topLeft() + QPoint(20, 200), QSize(40, 40)));
    ASSERT_TRUE(card->isVisible());

    field->setFocus();
    ASSERT_EQ(popover.window()->focusWidget(), field);

    popover.claim();
    EXPECT_EQ(popover.window()->windowType(), Qt::Popup);
    EXPECT_TRUE(popover.isShown());
    EXPECT_EQ(popover.window()->focusWidget(), field) << "the field keeps the focus its opening gave it";
    EXPECT_EQ(closed.size(), 0);
    EXPECT_EQ(content->hidden, 0) << "the views heard of no closing";
    EXPECT_TRUE(field->isVisible());
    ASSERT_TRUE(card);
    EXPECT_TRUE(card->isVisible()) << "the card stays open";
    EXPECT_EQ(cardContent->hidden, 0);
    EXPECT_EQ(QApplication::activePopupWidget(), card.data()) << "above the menu, holding the keys";
    card->closeQuietly();
    popover.close();
    EXPECT_EQ(content->hidden, 1) << "a closing is one";
}

// While the menu changes its kind, its views hear nothing; another window of the application shown
// meanwhile hears its showing.
TEST_F(PopoverWindowTest, AnotherWindowShownWhileTheMenuChangesItsKindHearsItsShowing) {
    popover.setContent(new QWidget);
    popover.assumeWindowManager(QStringLiteral("KWin"));
    popover.show(QRect(700, 2, 22, 22), PopoverOpening::byItself);
    struct ShowCounter : QWidget {
        void showEvent(QShowEvent*) override { ++shown; }
        int shown = 0;
    } other;
    struct WhenHidden : QObject {
        std::function<void()> act;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Hide && act)
                std::exchange(act, nullptr)();
            return false;
        }
    } whenHidden;
    whenHidden.act = [&] { other.show(); };
    popover.window()->installEventFilter(&whenHidden);
    popover.claim();
    popover.window()->removeEventFilter(&whenHidden);
    EXPECT_EQ(popover.phase(), MenuPhase::users);
    EXPECT_EQ(other.shown, 1);
}

// A tip about the menu (the onboarding's demo card) is part of it: one click outside both closes
// the menu, not the tip alone. A card of its own (an event's) closes alone.
TEST_F(PopoverWindowTest, OneClickOutsideATipThatIsPartOfTheMenuClosesTheMenu) {
    for (const bool part : {true, false}) {
        SCOPED_TRACE(part ? "part of the menu" : "a card of its own");
        closed.clear();
        popover.show(QRect(700, 2, 22, 22));
        auto* tipContent = new QLabel(QStringLiteral("Join the demo meeting"));
        QPointer<ArrowPopup> tip = new ArrowPopup(tipContent, Qt::LeftEdge, Qt::white, popover.window());
        tip->setPartOfReturnTo(part);
        tip->showAt(QRect(popover.window()->geometry().topLeft() + QPoint(20, 200), QSize(40, 40)));
        ASSERT_EQ(QApplication::activePopupWidget(), tip.data());
        const QPoint outside = tip->mapFromGlobal(QPoint(5, 700));
        QTest::mouseClick(tip, Qt::LeftButton, {}, outside);
        EXPECT_FALSE(tip && tip->isVisible());
        EXPECT_EQ(popover.isShown(), !part);
        EXPECT_EQ(closed.size(), part ? 1 : 0);
        popover.close();
    }
}

// With the tip showing, its grab takes the click on the tray item: the menu's own rule still
// holds, and the first click keeps a menu that opened by itself and makes it the user's.
TEST_F(PopoverWindowTest, TheFirstClickOnTheItemThroughATipKeepsAMenuThatOpenedByItself) {
    const QRect item(700, 2, 22, 22);
    popover.show(item, PopoverOpening::byItself);
    auto* tipContent = new QLabel(QStringLiteral("Join the demo meeting"));
    QPointer<ArrowPopup> tip = new ArrowPopup(tipContent, Qt::LeftEdge, Qt::white, popover.window());
    tip->setPartOfReturnTo(true);
    tip->showAt(QRect(popover.window()->geometry().topLeft() + QPoint(20, 200), QSize(40, 40)));
    ASSERT_EQ(QApplication::activePopupWidget(), tip.data());
    QTest::mouseClick(tip, Qt::LeftButton, {}, tip->mapFromGlobal(item.center()));
    EXPECT_FALSE(tip && tip->isVisible());
    EXPECT_TRUE(popover.isShown());
    EXPECT_EQ(popover.opening(), PopoverOpening::byPointer) << "the user's now";
    EXPECT_EQ(closed.size(), 0);
    popover.close();
}

// Under XWayland X may hand the menu keys the user types into a native window: keys operate the
// menu only when meant for it, and a key that is not closes it and does nothing else.
TEST_F(PopoverWindowTest, KeysOperateItOnlyWhenOpenedByTheUserOrPointedAt) {
    auto* content = new QWidget;
    auto* field = new QLineEdit(content);
    popover.setContent(content);
    int shortcuts = 0;
    auto* shortcut = new QShortcut(QKeySequence(QStringLiteral("Ctrl+,")), content);
    QObject::connect(shortcut, &QShortcut::activated, [&] { ++shortcuts; });
    const struct {
        const char* what;
        PopoverOpening opening;
        QEvent::Type pointed; // QEvent::None: not pointed at
        bool acts;
    } cases[] = {
        {"opened with a click", PopoverOpening::byPointer, QEvent::None, true},
        {"opened with the hot key", PopoverOpening::byKeyboard, QEvent::None, true},
        {"opened by itself", PopoverOpening::byItself, QEvent::None, false},
        {"opened by itself where the pointer last was: an enter alone", PopoverOpening::byItself,
         QEvent::Enter, false},
        {"opened by itself, then the pointer moved on it", PopoverOpening::byItself, QEvent::MouseMove, true},
        {"opened by itself, then clicked inside", PopoverOpening::byItself, QEvent::MouseButtonPress, true},
    };
    for (const auto& c : cases) {
        field->clear();
        shortcuts = 0;
        closed.clear();
        popover.show(QRect(400, 5, 1, 1), c.opening);
        field->setFocus();
        if (c.pointed == QEvent::Enter) {
            QEvent enter(QEvent::Enter);
            QCoreApplication::sendEvent(popover.window(), &enter);
        } else if (c.pointed == QEvent::MouseMove) {
            QTest::mouseMove(popover.window()->windowHandle(), QPoint(40, 40));
        } else if (c.pointed == QEvent::MouseButtonPress) {
            QTest::mouseClick(field, Qt::LeftButton);
        }
        QWindow* window = popover.window()->windowHandle();
        QTest::keyClick(window, Qt::Key_X);
        QTest::keyClick(window, Qt::Key_Comma, Qt::ControlModifier);
        EXPECT_EQ(field->text(), c.acts ? "x" : "") << c.what;
        EXPECT_EQ(popover.isShown(), c.acts) << c.what;
        EXPECT_EQ(closed.size(), c.acts ? 0 : 1) << c.what;
        EXPECT_EQ(shortcuts, c.acts ? 1 : 0) << c.what << ": the menu's own shortcut";
        popover.close();
    }
}

QStringList menuLog;
void captureMenuLog(QtMsgType, const QMessageLogContext& context, const QString& message) {
    if (QString::fromLatin1(context.category) == "kavri.menu")
        menuLog << message;
}

// A press on the item that reaches the closed menu's window (only the shown menu's grab sees one)
// changes nothing, and each event of it that cannot meet the closed menu says so in the log rather
// than vanishing.
TEST_F(PopoverWindowTest, AnEventThatCannotMeetTheMenuChangesNothingAndIsLogged) {
    const QRect item(700, 2, 22, 22);
    popover.show(item, PopoverOpening::byItself);
    popover.close();
    closed.clear();
    menuLog.clear();
    const auto previous = qInstallMessageHandler(captureMenuLog);
    const QPoint onItem = item.center();
    QMouseEvent press(QEvent::MouseButtonPress, popover.window()->mapFromGlobal(onItem), onItem,
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(popover.window(), &press);
    qInstallMessageHandler(previous);
    EXPECT_FALSE(popover.isShown());
    EXPECT_EQ(popover.phase(), MenuPhase::closed);
    EXPECT_EQ(closed.size(), 0);
    // The grab's press, and the click PopupKeyboard hears in the window.
    const QString log = menuLog.join('\n');
    for (const char* reason : {"the grab is the shown menu's", "heard only while it is shown"})
        EXPECT_TRUE(log.contains(QLatin1String(reason))) << log.toStdString();
}

// The menu opens again soon after most closings: its pixels stay for that opening, and go back
// once it has stayed closed.
TEST(PopoverWindowPixels, TheClosedPopUpKeepsItsPixelsForAWhile) {
    const auto clock = std::make_shared<test::ManualClock>(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    PopoverWindow popover(clock);
    popover.setContent(new QLabel("Today"));
    popover.show(QRect(400, 5, 1, 1));
    QWidget* window = popover.window();
    QBackingStore* store = window->backingStore();
    ASSERT_TRUE(store);
    ASSERT_TRUE(test::waitUntil([&] { return store->size() == window->size(); })) << "painted";
    popover.close();
    clock->advance(PopoverWindow::pixelsKeptClosed - 1s);
    EXPECT_EQ(store->size(), window->size()) << "kept for the next opening";
    popover.show(QRect(400, 5, 1, 1));
    popover.close();
    clock->advance(PopoverWindow::pixelsKeptClosed - 1s);
    EXPECT_EQ(store->size(), window->size()) << "counted from the last closing";
    clock->advance(1s);
    EXPECT_EQ(store->size(), QSize(1, 1));
    popover.show(QRect(400, 5, 1, 1));
    EXPECT_TRUE(test::waitUntil([&] { return store->size() == window->size(); })) << "made anew";
}

} // namespace
