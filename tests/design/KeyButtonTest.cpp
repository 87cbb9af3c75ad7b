/*
 * Drives buttons that draw nothing and exist to run an action when their key is pressed in the
 * window. The fixture activates a window, adds buttons to it and sends key clicks, and the tests
 * count which actions ran. They cover changing a key, several buttons sharing one, and a text
 * field that holds the focus. The last test checks the mapping between raw characters and key
 * cases without a window.
 */
#include "DesignTestSupport.h"

#include "design/controls/KeyButton.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace kavri::test {
namespace {

class KeyButtonTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no key is sent to an inactive
    // window.
    void SetUp() override { ASSERT_TRUE(window.showActive()); }

    // The window is the button's parent and deletes it at the end, though a test may delete it
    // sooner. The explicit show() is needed because a child added to a window already on screen
    // stays hidden.
    KeyButton* add(std::optional<KeyEquivalentChar> key, std::function<void()> action) {
        auto* button = new KeyButton(key, std::move(action), window.get());
        button->show();
        return button;
    }
    // Sends the key to the window instead of a button, so an action runs without its button being
    // clicked or focused.
    void press(Qt::Key key) { QTest::keyClick(window.get(), key); }

    TestWindow window;
};

TEST_F(KeyButtonTest, ItsKeyRunsTheActionAndNothingIsDrawn) {
    int runs = 0;
    KeyButton* button = add(KeyEquivalentChar::s, [&] { ++runs; });
    EXPECT_EQ(button->size(), QSize(0, 0));
    press(Qt::Key_S);
    EXPECT_EQ(runs, 1);
    press(Qt::Key_G);
    // The same letter with Shift held doesn't count as the key, so the total stays at 1.
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ShiftModifier);
    EXPECT_EQ(runs, 1);

    int escapes = 0;
    add(KeyEquivalentChar::escape, [&] { ++escapes; });
    press(Qt::Key_Escape);
    EXPECT_EQ(escapes, 1);
}

TEST_F(KeyButtonTest, ChangingOrClearingTheKeyMovesWhatFires) {
    int runs = 0;
    KeyButton* button = add(KeyEquivalentChar::s, [&] { ++runs; });
    button->setKeyEquivalent(KeyEquivalentChar::p);
    press(Qt::Key_S);
    EXPECT_EQ(runs, 0);
    press(Qt::Key_P);
    EXPECT_EQ(runs, 1);
    button->setKeyEquivalent(std::nullopt);
    press(Qt::Key_P);
    EXPECT_EQ(runs, 1);

    // A button created without a key must not answer Return as a default button would.
    add(std::nullopt, [&] { ++runs; });
    press(Qt::Key_Return);
    EXPECT_EQ(runs, 1);
}

TEST_F(KeyButtonTest, OnlyTheNewestActionOfAKeyRuns) {
    std::vector<int> ran;
    KeyButton* first = add(KeyEquivalentChar::r, [&] { ran.push_back(1); });
    first->setAction([&] { ran.push_back(2); });
    press(Qt::Key_R);
    EXPECT_EQ(ran, std::vector<int>({2}));

    // A rebuilt view adds a second button for the same key: it takes over, and the old one
    // does not fire alongside it (nor does Qt's ambiguity swallow the key).
    ran.clear();
    KeyButton* second = add(KeyEquivalentChar::r, [&] { ran.push_back(3); });
    press(Qt::Key_R);
    press(Qt::Key_R);
    EXPECT_EQ(ran, std::vector<int>({3, 3}));
    ran.clear();
    first->setAction([&] { ran.push_back(4); }); // updated last: newest again
    press(Qt::Key_R);
    EXPECT_EQ(ran, std::vector<int>({4}));
    ran.clear();
    // Removing the newest holder hands the key back to the remaining button, whose action 3 runs
    // again.
    delete first;
    press(Qt::Key_R);
    EXPECT_EQ(ran, std::vector<int>({3}));
    (void)second;
}

TEST_F(KeyButtonTest, LettersGoToAFocusedTextFieldButEscapeStillWorks) {
    int letters = 0;
    int escapes = 0;
    add(KeyEquivalentChar::f, [&] { ++letters; });
    add(KeyEquivalentChar::escape, [&] { ++escapes; });
    auto* field = new QLineEdit(window.get());
    field->show();
    field->setFocus();
    // Lets pending focus events arrive before the check; without focus in the field, the letter
    // test would prove nothing.
    QApplication::processEvents();
    ASSERT_TRUE(field->hasFocus());
    QTest::keyClick(field, Qt::Key_F);
    EXPECT_EQ(letters, 0);
    EXPECT_EQ(field->text(), QStringLiteral("f"));
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(escapes, 1);

    // With the field still there but unfocused, the same letter reaches the action again.
    field->clearFocus();
    press(Qt::Key_F);
    EXPECT_EQ(letters, 1);
}

TEST(KeyEquivalentCharTest, OnlyTheNineOneCharacterKeysHaveCases) {
    EXPECT_EQ(fromRaw<KeyEquivalentChar>(QStringLiteral("s")), KeyEquivalentChar::s);
    EXPECT_EQ(fromRaw<KeyEquivalentChar>(QString(QChar(0x1B))), KeyEquivalentChar::escape);
    EXPECT_EQ(fromRaw<KeyEquivalentChar>(QString(QChar(0x0D))), KeyEquivalentChar::return_);
    // Matching is exact: upper case, the empty string and longer strings give no case, and "\n"
    // (0x0A) isn't the carriage return 0x0D accepted above.
    for (const char* raw : {"S", "x", "", "sg", "\n"})
        EXPECT_EQ(fromRaw<KeyEquivalentChar>(QString::fromLatin1(raw)), std::nullopt) << raw;
    EXPECT_EQ(keyEquivalentDisplayName(KeyEquivalentChar::h), "H");
    EXPECT_EQ(keyEquivalentDisplayName(KeyEquivalentChar::escape), "ESCAPE");
    EXPECT_EQ(keyEquivalentDisplayName(KeyEquivalentChar::return_), "RETURN");
}

} // namespace
} // namespace kavri::test
