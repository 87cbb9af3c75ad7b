/*
 * Drives a whole-number text field with simulated keys, inserted text and focus changes, then
 * compares its text, its number and the signals it sent. The fixture's make puts a field in an
 * active window and must run before any edit; leave ends editing, which is when a commit can be
 * seen. The bounds and the small change-tracking value are checked on their own, without a window.
 */
#include "DesignTestSupport.h"

#include "design/controls/ChangeTracked.h"
#include "design/controls/NumericTextField.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace kavri::test {
namespace {

class NumericTextFieldTest : public ::testing::Test {
protected:
    // The spies are attached after construction, so the starting number is not counted as a write.
    // The US English locale fixes the decimal separator as a point, whatever the machine's
    // settings.
    NumericTextField* make(qint64 number, bool decimals = false, double min = 1, double max = 1200) {
        field = new NumericTextField(QStringLiteral("min"), number, decimals, min, max, window.get());
        field->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        field->move(10, 10);
        writes = std::make_unique<QSignalSpy>(field, &NumericTextField::numberChanged);
        commits = std::make_unique<QSignalSpy>(field, &NumericTextField::committed);
        // ADD_FAILURE is used because gtest's fatal ASSERT macros need a function returning void,
        // and this one returns the field. The test goes on after the failure.
        if (!window.showActive())
            ADD_FAILURE() << "window did not become active";
        field->setFocus();
        QApplication::processEvents();
        return field;
    }
    // What a paste over the whole text does.
    void pasteOverAll(const QString& text) {
        // Inserting replaces the selection, so the field receives the whole string as one edit
        // instead of key by key.
        field->selectAll();
        field->insert(text);
    }
    void leave() {
        field->clearFocus();
        QApplication::processEvents();
    }

    // Members are destroyed in reverse order: the spies go first and the window, which is the
    // field's parent, goes last.
    TestWindow window;
    NumericTextField* field = nullptr;
    std::unique_ptr<QSignalSpy> writes;
    std::unique_ptr<QSignalSpy> commits;
};

TEST_F(NumericTextFieldTest, ShowsTheNumberPlainAndCentred) {
    make(1234, false, 1, 5000);
    EXPECT_EQ(field->text(), QStringLiteral("1234"));
    EXPECT_EQ(field->placeholderText(), QStringLiteral("min"));
    EXPECT_TRUE(field->alignment() & Qt::AlignHCenter);
    EXPECT_FALSE(field->hasFrame());
}

TEST_F(NumericTextFieldTest, TypingKeepsDigitsAndHoldsTheBounds) {
    struct Case {
        const char* typed;
        qint64 start;
        const char* text;
        qint64 number;
    };
    // Each row is typed key by key over the selected start text, so the bounds apply to every
    // step: 5, 50 and 500 are all within 1 to 1200, and only the last key of 5000 brings the clamp
    // to 1200.
    const Case cases[] = {
        {"12a", 5, "12", 12},      // a letter is dropped
        {"5000", 5, "1200", 1200}, // above the maximum
        {"0", 5, "1", 1},          // below the minimum, at once
        {"-3", 5, "3", 3},         // no minus sign
        {"1.5", 5, "15", 15},      // no separator without decimals
    };
    for (const Case& c : cases) {
        make(c.start);
        field->selectAll();
        QTest::keyClicks(field, QString::fromLatin1(c.typed));
        EXPECT_EQ(field->text(), QString::fromLatin1(c.text)) << c.typed;
        EXPECT_EQ(field->number(), c.number) << c.typed;
        // Removes the field from the shared window before the next row makes its own; the pointer
        // dangles until make assigns it again.
        delete field;
    }
}

TEST_F(NumericTextFieldTest, PastedTextIsFilteredClampedAndKeptUntilTheNumberChanges) {
    make(12);
    // The comma is dropped like any other non-digit, which leaves 1200, exactly the inclusive
    // maximum.
    pasteOverAll(QStringLiteral("1,200"));
    EXPECT_EQ(field->text(), QStringLiteral("1200"));
    EXPECT_EQ(field->number(), 1200);

    // An over-long number clamps to the maximum instead of overflowing.
    pasteOverAll(QStringLiteral("99999999999999999999999"));
    EXPECT_EQ(field->text(), QStringLiteral("1200"));
    EXPECT_EQ(field->number(), 1200);

    // Returning to 12 first makes "012" parse to the number already held. Starting from 5 below,
    // the same paste changes the number, and that is what rewrites the text.
    field->setNumber(12);
    pasteOverAll(QStringLiteral("012")); // same number: the text stays as typed
    EXPECT_EQ(field->text(), QStringLiteral("012"));
    field->setNumber(5);
    EXPECT_EQ(field->text(), QStringLiteral("5"));
    pasteOverAll(QStringLiteral("012")); // a new number: the text is rewritten from it
    EXPECT_EQ(field->text(), QStringLiteral("12"));
    EXPECT_EQ(field->number(), 12);
}

TEST_F(NumericTextFieldTest, DecimalsKeepOneSeparatorAndWriteTheWholePart) {
    make(1, true);
    // Puts the cursor after the 1 without selecting it, so the keys append. "1.5" still has the
    // whole part 1, so the number does not change and the text keeps its fraction.
    field->end(false);
    QTest::keyClicks(field, QStringLiteral(".5"));
    EXPECT_EQ(field->text(), QStringLiteral("1.5"));
    EXPECT_EQ(field->number(), 1);
    QTest::keyClicks(field, QStringLiteral("."));
    EXPECT_EQ(field->text(), QStringLiteral("1.5"));
    // Here the whole part goes from 1 to 2, so the text is rewritten from the number and the
    // fraction is lost.
    pasteOverAll(QStringLiteral("2.5"));
    EXPECT_EQ(field->number(), 2);
    EXPECT_EQ(field->text(), QStringLiteral("2"));
    // Only the second separator goes; the digits after it stay and close up.
    EXPECT_EQ(NumericTextField::filtered(QStringLiteral("1.2.3"), QStringLiteral(".")),
              QStringLiteral("1.23"));
    // The escapes are the Arabic-Indic digits one and two: filtering keeps digits beyond ASCII
    // unchanged and drops the letter.
    EXPECT_EQ(NumericTextField::filtered(QStringLiteral("\u0661\u0662x"), QString()),
              QStringLiteral("\u0661\u0662"));
}

TEST_F(NumericTextFieldTest, CommitsOnlyWhenEditingEndsWithANumber) {
    make(25);
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("30"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(field->number(), 30);
    EXPECT_EQ(commits->count(), 0); // Return alone never commits
    leave();
    EXPECT_EQ(commits->count(), 1);
    EXPECT_EQ(field->number(), 30);

    field->setFocus();
    QApplication::processEvents();
    field->selectAll();
    // An empty text holds no number, so the field keeps 30, and leaving it adds no commit to the
    // one already counted.
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(field->text(), QString());
    EXPECT_EQ(field->number(), 30);
    leave();
    EXPECT_EQ(commits->count(), 1);
    EXPECT_EQ(field->number(), 30);
}

TEST_F(NumericTextFieldTest, TheOwnerSettingTheNumberRewritesTheText) {
    make(-5, false, -10, 10);
    EXPECT_EQ(field->text(), QStringLiteral("-5")); // shown with its sign until edited
    field->setNumber(7);
    EXPECT_EQ(field->text(), QStringLiteral("7"));
    EXPECT_EQ(writes->count(), 1);
    field->setNumber(7);
    EXPECT_EQ(writes->count(), 1);
}

TEST(NumericTextFieldBounds, TruncatedTowardZeroAndNeverInverted) {
    NumericTextField field(QString(), 0, false, 1.0, 1200.0);
    EXPECT_EQ(field.minNumber(), 1);
    EXPECT_EQ(field.maxNumber(), 1200);
    // Truncation takes -2.9 to -2, where rounding down would give -3. With a minimum of 10 and a
    // maximum of 5, it is the maximum that gives way.
    NumericTextField negative(QString(), 0, false, -2.9, 2.9);
    EXPECT_EQ(negative.minNumber(), -2);
    EXPECT_EQ(negative.maxNumber(), 2);
    NumericTextField inverted(QString(), 0, false, 10, 5);
    EXPECT_EQ(inverted.maxNumber(), 10);
}

TEST(ChangeTrackedTest, RunsOnlyOnRealChanges) {
    std::vector<int> seen;
    ChangeTracked<int> value(1, [&](const int& v) { seen.push_back(v); });
    EXPECT_FALSE(value.set(1));
    EXPECT_TRUE(value.set(2));
    value.set(2);
    value.set(3);
    // The quiet write stores 4 without running the callback, so the set that follows finds the
    // value equal and stays silent too. That is why 4 is missing from the record.
    value.setQuietly(4);
    value.set(4);
    EXPECT_EQ(seen, std::vector<int>({2, 3}));
}

} // namespace
} // namespace kavri::test
