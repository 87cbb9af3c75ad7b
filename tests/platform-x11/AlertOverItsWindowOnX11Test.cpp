#include "support/TestDisplay.h"

#include "platform/session/MessageBoxAlertPresenter.h"
#include "platform/x11/X11Display.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

using namespace kavri;

namespace {

// Within the window, centred across it (Qt sets a dialog a little above the middle).
bool sitsOver(const QWidget& box, const QWidget& window) {
    return window.geometry().contains(box.geometry()) &&
           std::abs(box.geometry().center().x() - window.geometry().center().x()) <= 20;
}

QMessageBox* shownBox() {
    for (auto* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            return box;
    return nullptr;
}

// The window the window manager is told the box belongs to; 0 when none.
std::uint32_t transientFor(const QWidget& window) {
    const auto root = x11Root();
    if (!root)
        return 0;
    const QByteArray value = windowProperty(root->connection, std::uint32_t(window.winId()),
                                            XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 1);
    std::uint32_t parent = 0;
    if (value.size() == sizeof(parent))
        std::memcpy(&parent, value.constData(), sizeof(parent));
    return parent;
}

Alert accountAlert(QWidget* over) {
    Alert alert{QStringLiteral("A calendar account needs your attention"),
                QStringLiteral("Kavri can no longer read the calendars of ada@example.org."),
                {QStringLiteral("Reconnect"), QStringLiteral("Disconnect")},
                true};
    alert.over = over;
    return alert;
}

void closeAll() {
    while (auto* box = shownBox())
        box->done(-1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// The page that asks opens with its window: the alert waits until the window is on the screen,
// then names it as its parent (a window manager that does not manage the parent yet places the
// alert as it likes) and sits centred over it.
TEST(AlertOnX11, AnAlertWaitsForItsWindowAndSitsOverIt) {
    SKIP_WITHOUT_TEST_DISPLAY();
    MessageBoxAlertPresenter presenter;
    QWidget window;
    window.setWindowTitle(QStringLiteral("Kavri"));
    window.setGeometry(120, 80, 560, 580);
    window.show();
    ASSERT_FALSE(window.windowHandle()->isExposed()) << "the X server has not mapped it yet";
    std::vector<int> answers;
    presenter.present(accountAlert(&window), [&](int chosen) { answers.push_back(chosen); });
    EXPECT_EQ(shownBox(), nullptr) << "shown before its window";

    ASSERT_TRUE(QTest::qWaitFor([] { return shownBox() != nullptr; }, 5000));
    QMessageBox* box = shownBox();
    EXPECT_TRUE(window.windowHandle()->isExposed());
    EXPECT_EQ(transientFor(*box), std::uint32_t(window.winId()));
    EXPECT_TRUE(sitsOver(*box, window));
    box->done(-1);
    EXPECT_EQ(answers, std::vector<int>{-1});
    closeAll();

    // A window already on the screen: at once.
    presenter.present(accountAlert(&window), [&](int chosen) { answers.push_back(chosen); });
    ASSERT_NE(shownBox(), nullptr);
    EXPECT_EQ(transientFor(*shownBox()), std::uint32_t(window.winId()));
    closeAll();

    // A window that is not shown names no parent of ours; the alert still comes, over its place.
    window.hide();
    presenter.present(accountAlert(&window), [&](int chosen) { answers.push_back(chosen); });
    ASSERT_NE(shownBox(), nullptr);
    EXPECT_NE(transientFor(*shownBox()), std::uint32_t(window.winId()));
    EXPECT_TRUE(sitsOver(*shownBox(), window));
    presenter.dismiss(QStringLiteral("A calendar account needs your attention"));
    EXPECT_EQ(answers, (std::vector<int>{-1, -1, -1}));
    closeAll();
}

// Taken down while it waits for its window, an alert answers once and never shows.
TEST(AlertOnX11, AnAlertDismissedWhileItWaitsNeverShows) {
    SKIP_WITHOUT_TEST_DISPLAY();
    MessageBoxAlertPresenter presenter;
    QWidget window;
    window.setGeometry(120, 80, 560, 580);
    window.show();
    std::vector<int> answers;
    presenter.present(accountAlert(&window), [&](int chosen) { answers.push_back(chosen); });
    presenter.dismiss(QStringLiteral("A calendar account needs your attention"));
    EXPECT_EQ(answers, std::vector<int>{-1});
    EXPECT_FALSE(QTest::qWaitFor([] { return shownBox() != nullptr; }, 300));
    EXPECT_EQ(answers, std::vector<int>{-1});
}
