/*
 * Drives MessageBoxAlertPresenter against real QMessageBox windows and checks their look, their
 * modality and the index handed to the answer callback. Each test presents an alert, finds the
 * resulting box among the application's top-level widgets, then acts on it by click, key, close or
 * dismiss. The lookup sees the whole application, so a box left visible by one step could be
 * mistaken for the next one; the tests therefore wait for a box to vanish before presenting again.
 */
#include "platform/session/MessageBoxAlertPresenter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace kavri;

namespace {

// Returns the first visible message box, or null if there is none. With several boxes open, which
// one comes first depends on Qt's widget list, so callers needing a particular box must compare
// its text.
QMessageBox* shownBox() {
    for (auto* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            return box;
    return nullptr;
}

// The match is exact, so a mnemonic ampersand in a button's text would make it fail and return
// null.
QAbstractButton* buttonTitled(QMessageBox& box, const QString& title) {
    for (auto* button : box.buttons())
        if (button->text() == title)
            return button;
    return nullptr;
}

TEST(MessageBoxAlertPresenter, ReportsTheIndexOfTheChosenButton) {
    MessageBoxAlertPresenter presenter;
    std::vector<int> answers;
    presenter.present({"Move to Applications folder", "Kavri needs to move.", {"Move", "Cancel"}},
                      [&](int chosen) { answers.push_back(chosen); });
    auto* box = shownBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Move to Applications folder");
    EXPECT_EQ(box->informativeText(), "Kavri needs to move.");
    EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(static_cast<QAbstractButton*>(box->defaultButton()), buttonTitled(*box, "Move"));
    ASSERT_NE(buttonTitled(*box, "Cancel"), nullptr);
    buttonTitled(*box, "Cancel")->click();
    // Cancel is second in {"Move", "Cancel"}, hence index 1. No event loop runs between the click
    // and this check, so the callback has to fire during the click itself.
    EXPECT_EQ(answers, std::vector<int>{1});
    EXPECT_TRUE(QTest::qWaitFor([] { return shownBox() == nullptr; }, 1000));

    // The only button answers Escape as well.
    presenter.present({"Your session is expired", "Please login again", {"Login"}},
                      [&](int chosen) { answers.push_back(chosen); });
    ASSERT_NE(shownBox(), nullptr);
    QTest::keyClick(shownBox(), Qt::Key_Escape);
    EXPECT_EQ(answers, (std::vector<int>{1, 0}));
}

TEST(MessageBoxAlertPresenter, TheBoxIsWideEnoughForItsTitleInATitleBar) {
    MessageBoxAlertPresenter presenter;
    const QString title = QStringLiteral("A calendar account needs your attention");
    presenter.present({title,
                       "Kavri can no longer read the calendars of ada@example.org.",
                       {"Reconnect", "Disconnect"},
                       true},
                      [](int) {});
    auto* box = shownBox();
    ASSERT_NE(box, nullptr);
    QFont bold = box->font();
    bold.setBold(true);
    // The title in a title bar's bold face, and room for the bar's icon and three buttons.
    EXPECT_GE(box->width(), QFontMetrics(bold).horizontalAdvance(title) + 4 * 24);
    // Hides the box at once; a deferred deletion would still wait for an event loop, so the next
    // line delivers such events by hand.
    box->done(-1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(MessageBoxAlertPresenter, EscapeOrCloseDismissesAnAlertWithoutACancellingButton) {
    MessageBoxAlertPresenter presenter;
    std::vector<int> answers;
    const Alert alert{
        "Calendar not accessible", "Reconnect it or disconnect it.", {"Reconnect", "Disconnect"}, true};
    presenter.present(alert, [&](int chosen) { answers.push_back(chosen); });
    ASSERT_NE(shownBox(), nullptr);
    QTest::keyClick(shownBox(), Qt::Key_Escape);
    // With two buttons Escape picks neither and answers -1, whereas the lone Login button in the
    // first test answered 0.
    EXPECT_EQ(answers, std::vector<int>{-1});
    EXPECT_TRUE(QTest::qWaitFor([] { return shownBox() == nullptr; }, 1000));

    presenter.present(alert, [&](int chosen) { answers.push_back(chosen); });
    ASSERT_NE(shownBox(), nullptr);
    shownBox()->close();
    EXPECT_EQ(answers, (std::vector<int>{-1, -1}));
    EXPECT_TRUE(QTest::qWaitFor([] { return shownBox() == nullptr; }, 1000));
}

// A notice that another window may settle: it blocks nothing, and taking it down answers -1
// (not the escape button's index), so its action does not run.
TEST(MessageBoxAlertPresenter, ANonModalNoticeBlocksNothingAndIsDismissedWithoutItsAction) {
    MessageBoxAlertPresenter presenter;
    std::vector<int> answers;
    Alert notice{"Your session is expired", "Please login again", {"Login"}};
    notice.modal = false;
    presenter.present(notice, [&](int chosen) { answers.push_back(chosen); });
    presenter.present({"Another", "Stays", {"OK"}}, [&](int chosen) { answers.push_back(chosen); });
    auto* box = shownBox();
    ASSERT_NE(box, nullptr);
    QMessageBox* expired = nullptr;
    // Two boxes are now visible, so shownBox() could return either; this search picks by text.
    for (auto* widget : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<QMessageBox*>(widget);
            b && b->isVisible() && b->text() == "Your session is expired")
            expired = b;
    ASSERT_NE(expired, nullptr);
    EXPECT_EQ(expired->windowModality(), Qt::NonModal);

    presenter.dismiss("Your session is expired");
    EXPECT_EQ(answers, std::vector<int>{-1});
    // Passes once the expired notice is no longer the box found, while the other may stay up.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shownBox() || shownBox()->text() == "Another"; }, 1000));
    presenter.dismiss("Another");
    // Dismissing gives -1 here too, although OK is the only button and has index 0.
    EXPECT_EQ(answers, (std::vector<int>{-1, -1}));
}

} // namespace
