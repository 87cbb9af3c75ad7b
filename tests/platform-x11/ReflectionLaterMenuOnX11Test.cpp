// The reflection toast's later menu on a real X server: the toast never takes focus, so the menu
// is a popup that grabs the pointer as Qt popups do. It opens below the later button, another
// client cannot grab the pointer while it is open, a click elsewhere closes it without an
// answer, and a click on a row answers. With KAVRI_SCREENSHOT_DIR set, the screen is written
// there with the menu open.

#include "design/buttons/StyledButton.h"
#include "design/tokens/ColorScheme.h"
#include "notifications/ToastDispatcher.h"
#include "review/ReflectionReminderView.h"
#include "support/ProcessRunner.h"
#include "support/TestDisplay.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QStandardPaths>
#include <QTest>

#include <xcb/xcb.h>

using namespace kavri;

namespace {

bool clickAt(const QPoint& point) {
    return test::runProcess("xdotool", {"mousemove", QString::number(point.x()), QString::number(point.y()),
                                        "click", "1"}) == 0;
}

QPoint centreOf(const QWidget* widget) {
    return widget->mapToGlobal(widget->rect().center());
}

// Whether another client of the X server may take the pointer now.
bool pointerGrabbableByOthers() {
    xcb_connection_t* other = xcb_connect(nullptr, nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
    auto* reply = xcb_grab_pointer_reply(other,
                                         xcb_grab_pointer(other, 0, root, XCB_EVENT_MASK_BUTTON_PRESS,
                                                          XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE,
                                                          XCB_NONE, XCB_CURRENT_TIME),
                                         nullptr);
    const bool grabbed = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
    free(reply);
    if (grabbed)
        xcb_ungrab_pointer(other, XCB_CURRENT_TIME);
    xcb_flush(other);
    xcb_disconnect(other);
    return grabbed;
}

struct Answers {
    int later30 = 0, later60 = 0, ignore = 0, reflect = 0;
};

class ReflectionToastOnX11 : public ::testing::Test {
protected:
    ReflectionReminderView* show(Answers& answers) {
        toasts.showContent([&answers] {
            return new ReflectionReminderView(ReflectionReminderActions{
                [&answers] { ++answers.ignore; }, [&answers] { ++answers.reflect; },
                [&answers] { ++answers.later30; }, [&answers] { ++answers.later60; }});
        });
        EXPECT_TRUE(QTest::qWaitForWindowExposed(toasts.window()));
        return qobject_cast<ReflectionReminderView*>(toasts.window()->content());
    }
    void TearDown() override {
        toasts.close();
        setApplicationColorScheme(ColorScheme::light);
    }

    ToastDispatcher toasts{{}};
};

TEST_F(ReflectionToastOnX11, TheLaterMenuGrabsThePointerOpensBelowAndClosesOnAClickElsewhere) {
    SKIP_WITHOUT_TEST_DISPLAY();
    if (QStandardPaths::findExecutable("xdotool").isEmpty())
        GTEST_SKIP() << "needs xdotool";
    Answers answers;
    ReflectionReminderView* toast = show(answers);
    ASSERT_TRUE(toast);
    EXPECT_FALSE(toast->window()->isActiveWindow()) << "the toast never takes focus";
    ASSERT_TRUE(pointerGrabbableByOthers()) << "nothing holds the pointer before the menu opens";

    ASSERT_TRUE(clickAt(centreOf(toast->laterButton())));
    ASSERT_TRUE(QTest::qWaitFor([&] { return toast->laterMenu() && toast->laterMenu()->isVisible(); }, 5000));
    QWidget* menu = toast->laterMenu();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    EXPECT_EQ(QApplication::activePopupWidget(), menu);
    const QRect button(toast->laterButton()->mapToGlobal(QPoint(0, 0)), toast->laterButton()->size());
    EXPECT_GE(menu->geometry().top(), button.bottom() - 1) << "below the button";
    EXPECT_TRUE(QTest::qWaitFor([] { return !pointerGrabbableByOthers(); }, 2000))
        << "the open menu holds the pointer";

    if (const QString dir = qEnvironmentVariable("KAVRI_SCREENSHOT_DIR");
        !dir.isEmpty() && !QStandardPaths::findExecutable("import").isEmpty()) {
        for (auto scheme : {ColorScheme::light, ColorScheme::dark}) {
            setApplicationColorScheme(scheme);
            QTest::qWait(150);
            const QRect area =
                toast->window()->frameGeometry().united(menu->frameGeometry()).adjusted(-12, -12, 12, 12);
            const QString name = QString("toast-reflection-later-x11-%1.png")
                                     .arg(scheme == ColorScheme::light ? "light" : "dark");
            EXPECT_EQ(test::runProcess("import", {"-window", "root", "-crop",
                                                  QString("%1x%2+%3+%4")
                                                      .arg(area.width())
                                                      .arg(area.height())
                                                      .arg(qMax(0, area.x()))
                                                      .arg(qMax(0, area.y())),
                                                  QDir(dir).filePath(name)}),
                      0);
        }
        setApplicationColorScheme(ColorScheme::light);
    }

    // A click away from the menu and the toast closes the menu and answers nothing.
    ASSERT_TRUE(clickAt(QPoint(40, 700)));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !toast->laterMenu() || !toast->laterMenu()->isVisible(); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([] { return pointerGrabbableByOthers(); }, 2000)) << "the grab ends with it";
    EXPECT_EQ(answers.later30 + answers.later60 + answers.ignore + answers.reflect, 0);
    EXPECT_TRUE(toasts.shown());

    // Opened again, a click on its second row answers "in 1 hour".
    ASSERT_TRUE(clickAt(centreOf(toast->laterButton())));
    ASSERT_TRUE(QTest::qWaitFor([&] { return toast->laterMenu() && toast->laterMenu()->isVisible(); }, 5000));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(toast->laterMenu()));
    ASSERT_TRUE(clickAt(centreOf(toast->laterMenu()->row(1))));
    EXPECT_TRUE(QTest::qWaitFor([&] { return answers.later60 == 1; }, 5000));
    EXPECT_EQ(answers.later30 + answers.ignore, 0);
}

} // namespace
