#include "design/buttons/StyledButton.h"
#include "notifications/GoalSettingReminderView.h"
#include "notifications/ToastDispatcher.h"
#include "platform/PreferenceStore.h"
#include "platform/Preferences.h"
#include "platform/popover/PopoverPlacement.h"
#include "platform/popover/PopoverWindow.h"
#include "platform/popover/PopupKeyboard.h"
#include "platform/x11/X11Display.h"
#include "support/AnnouncedWindowManager.h"
#include "support/OpenboxRun.h"
#include "support/ProcessRunner.h"
#include "support/TestDisplay.h"

#include <QApplication>
#include <QBackingStore>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

using namespace kavri;
using kavri::test::AnnouncedWindowManager;

namespace {

bool clickAt(const QPoint& point) {
    return test::runProcess("xdotool", {"mousemove", QString::number(point.x()), QString::number(point.y()),
                                        "click", "1"}) == 0;
}

TEST(PopoverOnX11, ClicksInsideReachItsContentAndAClickElsewhereClosesIt) {
    SKIP_WITHOUT_TEST_DISPLAY();
    PopoverWindow popover;
    auto* button = new QPushButton("Join");
    popover.setContent(button);
    QSignalSpy pressed(button, &QPushButton::clicked);
    QSignalSpy closed(&popover, &PopoverWindow::closed);

    popover.show(QRect(640, 5, 1, 1));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popover.window()));
    // Below the panel's strut, or a bar's height down where nothing reserves the edge.
    const QScreen* screen = QGuiApplication::primaryScreen();
    EXPECT_EQ(popover.window()->geometry(),
              QRect(444, popoverArea(screen->geometry(), screen->availableGeometry()).top(), 392, 520));
    const WId window = popover.window()->winId();

    ASSERT_TRUE(clickAt(popover.window()->geometry().center()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return pressed.size() == 1; }, 5000));
    EXPECT_TRUE(popover.isShown());

    ASSERT_TRUE(clickAt({100, 700}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed.size() == 1; }, 5000));
    EXPECT_FALSE(popover.isShown());

    // Closed, it keeps its pixels for the next opening (the application lets them go later).
    ASSERT_NE(popover.window()->backingStore(), nullptr);
    EXPECT_EQ(popover.window()->backingStore()->size(), QSize(392, 520));

    // It opens again after being closed from outside, in the same X window, painted whole; Qt's
    // word, a moment later, that the application went inactive as the focus left with the last
    // showing leaves it open.
    popover.show(QRect(640, 5, 1, 1));
    EXPECT_TRUE(QTest::qWaitForWindowExposed(popover.window()));
    EXPECT_EQ(popover.window()->winId(), window);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return popover.window()->backingStore()->size() == QSize(392, 520); }, 5000));
    ASSERT_TRUE(clickAt(popover.window()->geometry().center()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return pressed.size() == 2; }, 5000));
}

TEST(PopoverOnX11, WithoutAnAnchorItOpensInTheCornerWhereverThePointerIs) {
    SKIP_WITHOUT_TEST_DISPLAY();
    PopoverWindow popover;
    popover.setContent(new QPushButton("Join"));
    ASSERT_EQ(test::runProcess("xdotool", {"mousemove", "0", "0"}), 0);

    popover.show(QRect());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popover.window()));
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = popoverArea(screen->geometry(), screen->availableGeometry());
    EXPECT_EQ(popover.window()->geometry(), QRect(area.right() - 391, area.top(), 392, 520));
    popover.close();
}

xcb_connection_t* xcbConnection() {
    return x11Root()->connection;
}

xcb_window_t rootWindow() {
    return x11Root()->root;
}

xcb_atom_t internAtom(const char* name) {
    return kavri::internAtom(xcbConnection(), name);
}

// The root's children from the bottom of the stack to its top.
std::vector<xcb_window_t> children(xcb_window_t window, xcb_window_t* parent = nullptr) {
    auto* reply = xcb_query_tree_reply(xcbConnection(), xcb_query_tree(xcbConnection(), window), nullptr);
    std::vector<xcb_window_t> list;
    if (!reply)
        return list;
    if (parent)
        *parent = reply->parent;
    const xcb_window_t* first = xcb_query_tree_children(reply);
    list.assign(first, first + xcb_query_tree_children_length(reply));
    free(reply);
    return list;
}

// Where a window (or the frame a window manager put it in) is in the root's stack.
int stackingIndex(WId window) {
    auto top = static_cast<xcb_window_t>(window);
    for (;;) {
        xcb_window_t parent = 0;
        children(top, &parent);
        if (parent == rootWindow() || parent == 0)
            break;
        top = parent;
    }
    const auto stack = children(rootWindow());
    return static_cast<int>(std::find(stack.begin(), stack.end(), top) - stack.begin());
}

std::vector<xcb_window_t> windowList(const char* property) {
    const QByteArray value =
        windowProperty(xcbConnection(), rootWindow(), internAtom(property), XCB_ATOM_WINDOW, 1024);
    const auto* first = reinterpret_cast<const xcb_window_t*>(value.constData());
    return std::vector<xcb_window_t>(first, first + value.size() / sizeof(xcb_window_t));
}

bool listed(const std::vector<xcb_window_t>& list, WId window) {
    return std::find(list.begin(), list.end(), static_cast<xcb_window_t>(window)) != list.end();
}

// The root's active window, as a compositor or window manager announces it.
void announceActiveWindow(xcb_window_t window) {
    xcb_connection_t* c = xcbConnection();
    const xcb_atom_t atom = internAtom("_NET_ACTIVE_WINDOW");
    ASSERT_NE(atom, xcb_atom_t(XCB_ATOM_NONE));
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, rootWindow(), atom, XCB_ATOM_WINDOW, 32, 1, &window);
    xcb_flush(c);
}

// Under XWayland a click on a native window reaches no X client; only the active window the
// compositor announces tells that the keyboard went elsewhere.
TEST(PopoverOnX11, AnotherWindowBecomingActiveClosesIt) {
    SKIP_WITHOUT_TEST_DISPLAY();
    if (test::windowManagerRuns())
        GTEST_SKIP() << "a window manager announces the active window itself";
    PopoverWindow popover;
    popover.setContent(new QPushButton("Join"));
    QSignalSpy closed(&popover, &PopoverWindow::closed);
    const struct {
        const char* what;
        bool own;
        xcb_window_t other;
        bool closes;
    } cases[] = {
        {"the menu itself is made active", true, 0, false},
        {"a native window takes the keyboard (no X window is active)", false, XCB_WINDOW_NONE, true},
        {"another program's X window is made active", false, 0x7654321, true},
    };
    for (const auto& c : cases) {
        popover.show(QRect(640, 5, 1, 1));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(popover.window())) << c.what;
        closed.clear();
        announceActiveWindow(c.own ? xcb_window_t(popover.window()->winId()) : c.other);
        if (c.closes) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return closed.size() == 1; }, 5000)) << c.what;
        } else {
            QTest::qWait(200);
            EXPECT_TRUE(popover.isShown()) << c.what;
        }
        popover.close();
    }
    announceActiveWindow(XCB_WINDOW_NONE);
}

// The clear windows that catch clicks outside the menu under XWayland.
QList<QRect> catcherRects(const QWidget* menu, const QWidget* toast) {
    QList<QRect> rects;
    for (const QWidget* widget : QApplication::topLevelWidgets())
        if (widget != menu && widget != toast && widget->isVisible() && widget->windowType() == Qt::ToolTip)
            rects << widget->geometry();
    return rects;
}

// sway draws X pop-ups in the order they were mapped and hands a click to the one drawn on top
// there, whatever X's stacking: the clear windows must leave the menu and the toasts uncovered.
// A toast shown before the menu opens, and one that comes while it is open, take their clicks;
// the menu's controls take theirs; a click elsewhere lands on a clear window and closes the menu.
TEST(PopoverOnX11, UnderXWaylandTheClearWindowsSpareTheMenuAndTheToasts) {
    SKIP_WITHOUT_TEST_DISPLAY();
    if (test::windowManagerRuns())
        GTEST_SKIP() << "XWayland's desktops stack X pop-ups themselves";
    Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
    PopoverWindow popover;
    popover.assumeXWayland();
    auto* content = new QWidget;
    auto* late = new QPushButton(QStringLiteral("Late"));
    auto* layout = new QVBoxLayout(content);
    layout->addStretch();
    layout->addWidget(late);
    popover.setContent(content);
    QSignalSpy menuClicks(late, &QPushButton::clicked);
    QSignalSpy closed(&popover, &PopoverWindow::closed);
    ToastDispatcher toasts({});
    const QScreen* screen = QGuiApplication::primaryScreen();
    // The menu a little left of the toasts' corner: a toast lies partly over it, partly beside.
    const QRect anchor(screen->geometry().right() - 300, screen->geometry().top() + 5, 1, 1);
    int skips = 0;

    for (const bool toastFirst : {true, false}) {
        const char* what =
            toastFirst ? "a toast shown before the menu" : "a toast that comes while it is open";
        closed.clear();
        if (toastFirst)
            toasts.showGoalSettingReminder([] {}, [&] { ++skips; });
        popover.show(anchor);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(popover.window())) << what;
        if (!toastFirst)
            toasts.showGoalSettingReminder([] {}, [&] { ++skips; });
        ToastWindow* toast = toasts.window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(toast)) << what;
        QTest::qWait(200);
        ASSERT_FALSE(popover.window()->geometry().contains(toast->frameGeometry())) << what;
        ASSERT_TRUE(popover.window()->geometry().intersects(toast->frameGeometry())) << what;
        const QList<QRect> covered = catcherRects(popover.window(), toast);
        ASSERT_FALSE(covered.isEmpty()) << what;
        for (const QRect& rect : covered) {
            EXPECT_FALSE(rect.intersects(popover.window()->geometry())) << what << ": over the menu";
            EXPECT_FALSE(rect.intersects(toast->frameGeometry())) << what << ": over the toast";
        }

        auto* reminder = qobject_cast<GoalSettingReminderView*>(toast->content());
        ASSERT_TRUE(reminder) << what;
        const int skipsBefore = skips;
        ASSERT_TRUE(clickAt(reminder->skipButton()->mapToGlobal(reminder->skipButton()->rect().center())));
        EXPECT_TRUE(QTest::qWaitFor([&] { return skips == skipsBefore + 1; }, 5000)) << what << ": Skip";
        EXPECT_TRUE(popover.isShown()) << what;
        const qsizetype clicksBefore = menuClicks.size();
        ASSERT_TRUE(clickAt(late->mapToGlobal(late->rect().center())));
        EXPECT_TRUE(QTest::qWaitFor([&] { return menuClicks.size() == clicksBefore + 1; }, 5000))
            << what << ": the menu's own control";
        toasts.close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !toasts.shown(); }, 5000)) << what;

        const QPoint elsewhere(screen->geometry().left() + 100, screen->geometry().bottom() - 100);
        EXPECT_TRUE(std::any_of(covered.begin(), covered.end(),
                                [&](const QRect& rect) { return rect.contains(elsewhere); }))
            << what << ": nothing catches a click beside the menu";
        ASSERT_TRUE(clickAt(elsewhere));
        EXPECT_TRUE(QTest::qWaitFor([&] { return closed.size() == 1; }, 5000)) << what;
        EXPECT_TRUE(catcherRects(popover.window(), nullptr).isEmpty()) << what << ": left behind";
        (void)QTest::qWaitFor([] { return QGuiApplication::applicationState() != Qt::ApplicationActive; },
                              2000);
    }
    // The application quits with the menu open: it goes with its clear windows.
    popover.show(anchor);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popover.window()));
}

bool overrideRedirect(WId window) {
    auto* reply = xcb_get_window_attributes_reply(
        xcbConnection(), xcb_get_window_attributes(xcbConnection(), xcb_window_t(window)), nullptr);
    const bool set = reply && reply->override_redirect;
    free(reply);
    return set;
}

// Whether the window's _NET_WM_STATE holds the state.
bool holdsState(WId window, const char* state) {
    const QByteArray value =
        windowProperty(xcbConnection(), xcb_window_t(window), internAtom("_NET_WM_STATE"), XCB_ATOM_ATOM);
    const auto* first = reinterpret_cast<const xcb_atom_t*>(value.constData());
    const auto* last = first + value.size() / sizeof(xcb_atom_t);
    return std::find(first, last, internAtom(state)) != last;
}

void fieldClickedWhileANativeWindowHasTheKeyboard(const char* desktop, bool withheld) {
    PopoverWindow popover;
    popover.assumeXWayland();
    auto* content = new QWidget;
    auto* field = new QLineEdit;
    auto* opener = new QPushButton(QStringLiteral("Add new goal"));
    auto* layout = new QVBoxLayout(content);
    layout->addWidget(field);
    layout->addWidget(opener);
    layout->addStretch();
    popover.setContent(content);
    QObject::connect(opener, &QPushButton::clicked, field, [field] {
        QTimer::singleShot(100, field, [field] { field->setFocus(Qt::OtherFocusReason); });
    });
    QSignalSpy elsewhere(PopupKeyboard::instance(), &PopupKeyboard::fieldGetsNoKeys);
    enum class Click { onField, onFocusedField, onOpener };
    const struct {
        const char* what;
        Click click;
        bool nativeHasKeyboard;
    } cases[] = {
        {"a click on the field", Click::onField, true},
        {"a click on the field that has the focus", Click::onFocusedField, true},
        {"a click on a control that focuses the field", Click::onOpener, true},
        {"a click on the field while an X window has the keyboard", Click::onField, false},
        {"a control that focuses the field while an X window has the keyboard", Click::onOpener, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(desktop);
        const bool told = c.nativeHasKeyboard && withheld;
        elsewhere.clear();
        // The menu itself stands for an X window that has the keyboard.
        announceActiveWindow(c.nativeHasKeyboard ? xcb_window_t(XCB_WINDOW_NONE)
                                                 : xcb_window_t(popover.window()->winId()));
        popover.show(QRect(640, 5, 1, 1));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(popover.window())) << c.what;
        // The field focused as the user's opening focuses it says so at once, and again at the click.
        if (c.click == Click::onFocusedField) {
            field->setFocus();
            EXPECT_EQ(elsewhere.size(), told ? 1 : 0) << c.what;
        } else {
            opener->setFocus();
        }
        const qsizetype sayings = told ? (c.click == Click::onFocusedField ? 2 : 1) : 0;
        const QWidget* target = c.click == Click::onOpener ? static_cast<QWidget*>(opener) : field;
        ASSERT_TRUE(clickAt(target->mapToGlobal(target->rect().center()))) << c.what;
        if (told) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !elsewhere.isEmpty(); }, 5000)) << c.what;
        } else {
            ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }, 5000)) << c.what;
        }
        QTest::qWait(200);
        ASSERT_EQ(elsewhere.size(), sayings) << c.what;
        if (told) {
            EXPECT_EQ(elsewhere.first().first().value<QWidget*>(), field) << c.what;
        }
        popover.close();
        (void)QTest::qWaitFor([] { return QGuiApplication::applicationState() != Qt::ApplicationActive; },
                              2000);
    }
    announceActiveWindow(XCB_WINDOW_NONE);
}

// Under XWayland on GNOME Shell and KWin, while a native window has the keyboard (no X window is
// active), a field clicked in the menu takes nothing typed: the menu says so at the click, whether
// the click gave the field the focus, found it there already (the goal entry takes it as the menu
// opens, which says so too) or went to a control that gives it a moment later ("Add new goal"). With an X
// window active the field takes the keys and nothing is said; so it is on sway, which gives the keyboard to
// the clicked pop-up.
TEST(PopoverOnX11, UnderXWaylandAFieldClickedWhileNoXWindowHasTheKeyboardSaysSo) {
    SKIP_WITHOUT_TEST_DISPLAY();
    if (test::windowManagerRuns())
        GTEST_SKIP() << "a window manager announces the active window itself";
    for (const char* desktop : {"GNOME Shell", "KWin", "wlroots wm"}) {
        AnnouncedWindowManager announced(desktop);
        fieldClickedWhileANativeWindowHasTheKeyboard(desktop, QString::fromLatin1(desktop) != "wlroots wm");
    }
}

// A menu the application opens by itself (a break begins while the user types elsewhere) does
// not take the keys typed elsewhere: as a pop-up that grabs them, the first one closes it; under
// KWin it is a window like others, that no key reaches.
TEST(PopoverOnX11, AMenuThatOpensByItselfDoesNotTakeTheKeysTypedElsewhere) {
    SKIP_WITHOUT_TEST_DISPLAY();
    if (test::windowManagerRuns())
        GTEST_SKIP() << "keys go where the window manager gives the focus";
    PopoverWindow popover;
    auto* field = new QLineEdit;
    popover.setContent(field);
    ASSERT_EQ(test::runProcess("xdotool", {"mousemove", "100", "700"}), 0);
    const QRect anchor(640, 5, 1, 1);

    popover.show(anchor, PopoverOpening::byItself);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popover.window()));
    field->setFocus();
    ASSERT_EQ(test::runProcess("xdotool", {"type", "--delay", "20", "ab"}), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !popover.isShown(); }, 5000));
    EXPECT_EQ(field->text(), "");

    {
        const AnnouncedWindowManager kwin("KWin");
        popover.show(anchor, PopoverOpening::byItself);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(popover.window()));
        field->setFocus();
        EXPECT_FALSE(overrideRedirect(popover.window()->winId()));
        // A window the manager handles, yet no task (Plasma's task manager listed it).
        EXPECT_TRUE(holdsState(popover.window()->winId(), "_NET_WM_STATE_SKIP_TASKBAR"));
        EXPECT_TRUE(holdsState(popover.window()->winId(), "_NET_WM_STATE_SKIP_PAGER"));
        ASSERT_EQ(test::runProcess("xdotool", {"type", "--delay", "20", "ab"}), 0);
        QTest::qWait(300);
        EXPECT_EQ(field->text(), "");
        EXPECT_TRUE(popover.isShown());
        popover.close();
    }

    // Opened by the user, it is the usual pop-up again, in the keys' way; the opening gives its
    // field the keys.
    popover.show(anchor, PopoverOpening::byKeyboard);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popover.window()));
    EXPECT_TRUE(overrideRedirect(popover.window()->winId()));
    field->setFocus();
    ASSERT_EQ(test::runProcess("xdotool", {"type", "--delay", "20", "ab"}), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return field->text() == "ab"; }, 5000)) << field->text().toStdString();
    popover.close();
}

// GNOME Shell shows its banners at the top in the middle, below the top bar: the clear windows
// leave that place to them (covered, a banner never showed its buttons and a click on one only
// closed the menu). Elsewhere they cover it.
TEST(PopoverOnX11, UnderGnomeShellTheClearWindowsLeaveTheBannersPlace) {
    SKIP_WITHOUT_TEST_DISPLAY();
    if (test::windowManagerRuns())
        GTEST_SKIP() << "XWayland's desktops stack X pop-ups themselves";
    PopoverWindow popover;
    popover.assumeXWayland();
    popover.setContent(new QPushButton("Join"));
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen->availableGeometry();
    const QPoint banner(area.center().x(), area.top() + 60);
    const QRect anchor(screen->geometry().right() - 80, screen->geometry().top() + 5, 1, 1);
    for (const bool gnome : {true, false}) {
        std::optional<AnnouncedWindowManager> shell;
        if (gnome)
            shell.emplace("GNOME Shell");
        popover.show(anchor);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(popover.window()));
        const QList<QRect> covered = catcherRects(popover.window(), nullptr);
        ASSERT_FALSE(covered.isEmpty());
        ASSERT_FALSE(popover.window()->geometry().contains(banner));
        EXPECT_EQ(std::any_of(covered.begin(), covered.end(),
                              [&](const QRect& rect) { return rect.contains(banner); }),
                  !gnome)
            << (gnome ? "GNOME Shell" : "another desktop");
        popover.close();
    }
}

// Runs under a window manager only (see the test after the next two).
TEST(ManagedPopoverOnX11, AMenuThatOpensByItselfStaysBelowTheDesktopsNotifications) {
    if (!test::onTestDisplay() || !test::windowManagerRuns())
        GTEST_SKIP() << "needs a window manager on the test display";
    // A notification server's pop-up: kept above other windows, as such servers do.
    QWidget notification(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                      Qt::WindowDoesNotAcceptFocus);
    notification.setAttribute(Qt::WA_X11NetWmWindowTypeNotification);
    notification.setAttribute(Qt::WA_ShowWithoutActivating);
    const QScreen* screen = QGuiApplication::primaryScreen();
    notification.setGeometry(screen->geometry().right() - 300, 60, 300, 80);
    notification.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&notification));
    PopoverWindow popover;
    popover.setContent(new QPushButton("Join"));

    const AnnouncedWindowManager kwin("KWin");
    popover.show(QRect(screen->geometry().right() - 80, screen->geometry().top() + 5, 1, 1),
                 PopoverOpening::byItself);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popover.window()));
    QTest::qWait(300);
    EXPECT_LT(stackingIndex(popover.window()->winId()), stackingIndex(notification.winId()));
    EXPECT_NE(QGuiApplication::focusWindow(), popover.window()->windowHandle());
    popover.close();
}

// Runs under a window manager only (see the test after the next). Under KWin a menu that opened by
// itself is an ordinary window below the one in use, taking no keys; the user's opening ("Add
// goals", the hot key, a click on the item) makes it the pop-up the user's own opening would have
// been: above the window in use, the keys typed next its own.
TEST(ManagedPopoverOnX11, UnderKWinAMenuTheUserMakesTheirsComesAboveAndTakesTheKeys) {
    if (!test::onTestDisplay() || !test::windowManagerRuns())
        GTEST_SKIP() << "needs a window manager on the test display";
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect anchor(screen->geometry().right() - 80, screen->geometry().top() + 5, 1, 1);
    // The window in use, where the menu opens.
    QWidget editor;
    auto* typedThere = new QLineEdit;
    (new QVBoxLayout(&editor))->addWidget(typedThere);
    editor.setGeometry(screen->geometry().right() - 500, 60, 480, 300);
    editor.show();
    editor.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return typedThere->hasFocus(); }, 5000));
    PopoverWindow popover;
    auto* field = new QLineEdit;
    popover.setContent(field);
    QSignalSpy closed(&popover, &PopoverWindow::closed);

    const AnnouncedWindowManager kwin("KWin");
    popover.show(anchor, PopoverOpening::byItself);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popover.window()));
    ASSERT_FALSE(overrideRedirect(popover.window()->winId()));
    editor.raise();
    editor.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return stackingIndex(editor.winId()) > stackingIndex(popover.window()->winId()); }, 5000));

    const QRect place = popover.window()->geometry();
    popover.claim();
    // Shown again once the window manager has let the hidden window go.
    ASSERT_TRUE(QTest::qWaitFor([&] { return popover.phase() == MenuPhase::users; }, 5000));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popover.window()));
    EXPECT_TRUE(popover.isShown());
    EXPECT_EQ(closed.size(), 0) << "not a closing";
    EXPECT_EQ(popover.window()->geometry(), place);
    EXPECT_TRUE(overrideRedirect(popover.window()->winId()));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return stackingIndex(popover.window()->winId()) > stackingIndex(editor.winId()); }, 5000));
    field->setFocus();
    ASSERT_EQ(test::runProcess("xdotool", {"type", "--delay", "20", "ab"}), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return field->text() == "ab"; }, 5000)) << field->text().toStdString();
    EXPECT_EQ(typedThere->text(), "");
    EXPECT_TRUE(popover.isShown());
    popover.close();
}

// Runs under a window manager only (see the test after it; with CardOverMenuOnX11Test's).
TEST(ManagedPopoverOnX11, AToastShowsAboveTheMenuTakesNoFocusAndIsNoTask) {
    if (!test::onTestDisplay() || !test::windowManagerRuns())
        GTEST_SKIP() << "needs a window manager on the test display";
    Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
    PopoverWindow popover;
    popover.setContent(new QPushButton("Join"));
    ToastDispatcher toasts({});
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect anchor(screen->geometry().right() - 80, screen->geometry().top() + 5, 1, 1);

    // A toast that arrives while the menu is open.
    popover.show(anchor);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popover.window()));
    toasts.showGoalSettingReminder([] {}, [] {});
    QWidget* toast = toasts.window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(toast));
    QTest::qWait(300);
    EXPECT_GT(stackingIndex(toast->winId()), stackingIndex(popover.window()->winId()));
    EXPECT_TRUE(popover.isShown());
    EXPECT_NE(QGuiApplication::focusWindow(), toast->windowHandle());
    // Not a task: the window manager's client list (what task bars show) does not hold it.
    EXPECT_FALSE(listed(windowList("_NET_CLIENT_LIST"), toast->winId()));
    EXPECT_NE(windowList("_NET_ACTIVE_WINDOW"),
              std::vector<xcb_window_t>{static_cast<xcb_window_t>(toast->winId())});

    // The menu opened while a toast is up.
    popover.close();
    popover.show(anchor);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popover.window()));
    QTest::qWait(300);
    EXPECT_GT(stackingIndex(toast->winId()), stackingIndex(popover.window()->winId()));
    // At the top right, wholly on the screen.
    EXPECT_EQ(toast->geometry().right(), screen->geometry().right());
    EXPECT_TRUE(screen->geometry().contains(toast->geometry()));
    toasts.close();
    popover.close();
}

TEST(PopoverOnX11, ToastsAndTheMenuUnderAWindowManager) {
    SKIP_WITHOUT_TEST_DISPLAY();
    if (!test::openboxInstalled())
        GTEST_SKIP() << "openbox is not installed";
    const auto run = test::runUnderOpenbox("ManagedPopoverOnX11.*");
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 4 tests"), std::string::npos) << run.output;
}

} // namespace
