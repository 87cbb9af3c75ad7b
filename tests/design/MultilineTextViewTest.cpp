#include "DesignTestSupport.h"

#include "design/controls/MultilineTextView.h"
#include "design/tokens/NamedColor.h"

#include <QClipboard>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QMimeData>

#include <gtest/gtest.h>

namespace kavri::test {
namespace {

constexpr QSize padding(4, 4);

// An editor whose box holds exactly two lines of text, and the owner's record of its changes.
class EditorFixture : public ::testing::Test {
protected:
    MultilineTextView* make(const QString& text = {}) {
        editor = new MultilineTextView(
            QStringLiteral("How did it go?"), text, padding, [this] { events << QStringLiteral("begin"); },
            [this](const QString& t) { changes << t; }, [this] { events << QStringLiteral("end"); },
            window.get());
        const qreal line = editor->measuredHeight(QStringLiteral("x"), 200);
        editor->setGeometry(10, 10, 200 + 2 * padding.width(), qCeil(2 * line) + 1 + 2 * padding.height());
        window.showActive();
        editor->setFocus();
        QTextCursor end = editor->textCursor();
        end.movePosition(QTextCursor::End);
        editor->setTextCursor(end);
        return editor;
    }
    // Drops text from another application at the start of the editor.
    void drop(const QString& text) {
        QMimeData data;
        data.setText(text);
        const QPointF at = editor->cursorRect(QTextCursor(editor->document())).center();
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(editor->viewport(), &enter);
        QDropEvent event(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(editor->viewport(), &event);
    }
    void commit(const QString& text) {
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(editor, &event);
    }

    // The owner's records outlive the window: leaving the editor as it closes ends editing.
    QStringList changes;
    QStringList events;
    TestWindow window;
    MultilineTextView* editor = nullptr;
};

TEST_F(EditorFixture, TypingPasteAndInputMethodCommitsThatWouldOverflowAreRefused) {
    make();
    QTest::keyClicks(editor, QStringLiteral("one"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, QStringLiteral("two"));
    EXPECT_EQ(editor->text(), QStringLiteral("one\ntwo"));
    EXPECT_EQ(changes.last(), QStringLiteral("one\ntwo"));
    EXPECT_EQ(events, QStringList{QStringLiteral("begin")});

    // A final line break alone adds no height (its empty line is not counted); text on the
    // third line does.
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(editor->text(), QStringLiteral("one\ntwo\n"));
    const int before = changes.size();
    QTest::keyClicks(editor, QStringLiteral("x"));
    QApplication::clipboard()->setText(QStringLiteral("a"));
    editor->paste(); // the whole paste or nothing
    commit(QStringLiteral("three"));
    drop(QStringLiteral("zero\n"));
    EXPECT_EQ(editor->text(), QStringLiteral("one\ntwo\n"));
    EXPECT_EQ(changes.size(), before); // refused silently

    // What still fits goes in, at the cursor: the candidate is the edit applied to its range.
    QTextCursor start = editor->textCursor();
    start.setPosition(0);
    editor->setTextCursor(start);
    QApplication::clipboard()->setText(QStringLiteral("1 "));
    editor->paste();
    commit(QStringLiteral("2 "));
    drop(QStringLiteral("0 "));
    EXPECT_EQ(editor->text(), QStringLiteral("0 1 2 one\ntwo\n"));
}

TEST_F(EditorFixture, ADeletionWorksWhenTheOwnersTextIsTallerThanTheBox) {
    make(QStringLiteral("a\nb\nc\nd"));
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClick(editor, Qt::Key_Backspace);
    EXPECT_EQ(editor->text(), QStringLiteral("a\nb\nc"));
    EXPECT_EQ(changes.last(), QStringLiteral("a\nb\nc"));
    // An edit that keeps the height is allowed too; one that adds a line is not.
    QTest::keyClicks(editor, QStringLiteral("x"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, QStringLiteral("y"));
    EXPECT_EQ(editor->text(), QStringLiteral("a\nb\ncx\n"));
}

TEST_F(EditorFixture, WithNoRoomEveryEditIsRefused) {
    make(QStringLiteral("ab"));
    editor->resize(editor->width(), 2 * padding.height());
    QTest::keyClicks(editor, QStringLiteral("c"));
    QTest::keyClick(editor, Qt::Key_Backspace);
    commit(QStringLiteral("d"));
    EXPECT_EQ(editor->text(), QStringLiteral("ab"));
    EXPECT_TRUE(changes.isEmpty());
}

TEST_F(EditorFixture, MeasuresWithoutTheTrailingEmptyLineAndShowsThePlaceholderDisabled) {
    make();
    const qreal line = editor->measuredHeight(QStringLiteral("x"), 200);
    EXPECT_GT(line, 0);
    EXPECT_EQ(editor->measuredHeight(QString(), 200), 0);
    EXPECT_EQ(editor->measuredHeight(QStringLiteral("x\n"), 200), line);
    EXPECT_EQ(editor->measuredHeight(QStringLiteral("x\ny"), 200), 2 * line);
    EXPECT_EQ(editor->placeholderText(), QStringLiteral("How did it go?"));
    EXPECT_EQ(editor->palette().color(QPalette::PlaceholderText),
              namedColor(NamedColor::textDisabled, ColorScheme::light));
    EXPECT_EQ(editor->palette().color(QPalette::Base).alpha(), 0);

    // The owner's text replaces the content without reporting a change; leaving ends editing.
    editor->setText(QStringLiteral("given"));
    EXPECT_TRUE(changes.isEmpty());
    QTest::keyClicks(editor, QStringLiteral("!"));
    editor->clearFocus();
    EXPECT_EQ(events, (QStringList{QStringLiteral("begin"), QStringLiteral("end")}));
}

} // namespace
} // namespace kavri::test
