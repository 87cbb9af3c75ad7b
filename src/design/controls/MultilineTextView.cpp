/*
 * Gates edits to a plain-text editor by laying the candidate text out in a scratch document and
 * comparing its height with the room inside the insets. Edits with a predictable result are tested
 * in allowsChange first; the others run with checkingEdit_ raised, and finishCheckedEdit keeps or
 * undoes them. Accepted edits reach the owner through textEdited, which settingText_ and
 * checkingEdit_ silence and reported_ guards against repeats.
 */
#include "design/controls/MultilineTextView.h"

#include "design/tokens/NamedColor.h"
#include "design/tokens/Typography.h"

#include <QAbstractTextDocumentLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

namespace kavri {

MultilineTextView::MultilineTextView(QString placeholder, QString text, QSize padding,
                                     std::function<void()> onDidBeginEditing,
                                     std::function<void(const QString&)> onDidChange,
                                     std::function<void()> onDidEndEditing, QWidget* parent)
    : QTextEdit(parent)
    , padding_(padding)
    , onDidBeginEditing_(std::move(onDidBeginEditing))
    , onDidChange_(std::move(onDidChange))
    , onDidEndEditing_(std::move(onDidEndEditing)) {
    setAcceptRichText(false);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setFont(Typography::body().font());
    // measuredHeight uses a zero margin too; a margin here alone would make the shown text taller
    // than the measured one.
    document()->setDocumentMargin(0);
    setViewportMargins(padding.width(), padding.height(), padding.width(), padding.height());
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setPlaceholderText(placeholder);
    applyColors();
    connect(this, &QTextEdit::textChanged, this, &MultilineTextView::textEdited);
    setText(text);
}

void MultilineTextView::setText(const QString& text) {
    // Set ahead of the early return, so a later textChanged signal with this same text is not
    // taken for the user's edit.
    reported_ = text;
    if (text == toPlainText())
        return;
    settingText_ = true;
    setPlainText(text);
    settingText_ = false;
    reported_ = text;
}

// A 200 by 60 box with padding 8 by 6 leaves 184 by 48. A box smaller than its insets gives
// negative sizes, which allowsChange treats as no room.
QSizeF MultilineTextView::availableSize() const {
    const QRect inner = contentsRect();
    return QSizeF(inner.width() - 2.0 * padding_.width(), inner.height() - 2.0 * padding_.height());
}

// Works in a throwaway document, so the editor's own layout is untouched. Only one final break is
// dropped: "a\n" measures one line and "a\n\n" two. "\n" alone still measures one line, because
// the empty check looks at the original text.
qreal MultilineTextView::measuredHeight(const QString& text, qreal width) const {
    QString laidOut = text;
    if (laidOut.endsWith(QLatin1Char('\n')))
        laidOut.chop(1); // the empty line after a final line break is not counted
    if (text.isEmpty())
        return 0;
    QTextDocument measure;
    measure.setDocumentMargin(0);
    measure.setDefaultFont(font());
    measure.setDefaultTextOption(document()->defaultTextOption());
    measure.setPlainText(laidOut);
    measure.setTextWidth(qMax<qreal>(width, 0));
    return measure.documentLayout()->documentSize().height();
}

bool MultilineTextView::allowsChange(const QString& current, const QString& candidate) const {
    const QSizeF room = availableSize();
    if (room.height() <= 0 || room.width() <= 0)
        return false;
    const qreal height = measuredHeight(candidate, room.width());
    // A line break added after "a" leaves the measured height as it was and passes here; the next
    // letter makes the second line count and has to pass the test below.
    if (height <= measuredHeight(current, room.width()))
        return true;
    return room.height() > height;
}

QString MultilineTextView::candidateWith(const QString& insertion, int start, int length) const {
    QString candidate = toPlainText();
    candidate.replace(start, length, insertion);
    return candidate;
}

void MultilineTextView::keyPressEvent(QKeyEvent* event) {
    QString typed = event->text();
    const bool isCommand = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        typed = QStringLiteral("\n");
    // Shortcuts, Backspace and the arrow keys fail this test and take the checked path below, as
    // does a character typed with Alt held.
    const bool inserts =
        !isCommand && !typed.isEmpty() &&
        (typed.at(0).isPrint() || typed == QLatin1String("\n") || typed == QLatin1String("\t"));
    if (inserts) {
        const QTextCursor cursor = textCursor();
        const QString candidate =
            candidateWith(typed, cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart());
        if (!allowsChange(toPlainText(), candidate)) {
            event->accept();
            return;
        }
        QTextEdit::keyPressEvent(event);
        return;
    }
    // Deleting, cutting, undo and redo: made first, then checked.
    const QString before = toPlainText();
    const int position = textCursor().position();
    // While this is raised, textEdited reports nothing, so the owner does not see a text that may
    // be taken back, and a paste made by shortcut is judged afterwards instead of in
    // insertFromMimeData.
    ++checkingEdit_;
    QTextEdit::keyPressEvent(event);
    --checkingEdit_;
    finishCheckedEdit(before, position);
}

void MultilineTextView::dropEvent(QDropEvent* event) {
    // A drop that moves text inside the editor removes it first and inserts it again; judge the
    // whole move on its result, so refusing it cannot lose the moved text.
    const QString before = toPlainText();
    const int position = textCursor().position();
    ++checkingEdit_;
    QTextEdit::dropEvent(event);
    --checkingEdit_;
    finishCheckedEdit(before, position);
}

void MultilineTextView::finishCheckedEdit(const QString& before, int position) {
    const QString after = toPlainText();
    if (after == before)
        return;
    if (!allowsChange(before, after)) {
        // Puts the old text back without a report. setPlainText also moves the cursor to the
        // start, hence the saved position, and clears the undo history.
        settingText_ = true;
        setPlainText(before);
        settingText_ = false;
        reported_ = before;
        QTextCursor cursor = textCursor();
        cursor.setPosition(qMin(position, static_cast<int>(before.size())));
        setTextCursor(cursor);
        return;
    }
    textEdited();
}

void MultilineTextView::inputMethodEvent(QInputMethodEvent* event) {
    if (event->commitString().isEmpty()) {
        QTextEdit::inputMethodEvent(event);
        return;
    }
    const QTextCursor cursor = textCursor();
    int start = cursor.selectionStart();
    int length = cursor.selectionEnd() - start;
    // The range is relative to the cursor: at position 5, a start of -3 and a length of 3 replace
    // characters 2 to 4.
    if (event->replacementLength() > 0) {
        start = cursor.position() + event->replacementStart();
        length = event->replacementLength();
    }
    if (allowsChange(toPlainText(), candidateWith(event->commitString(), start, length))) {
        QTextEdit::inputMethodEvent(event);
        return;
    }
    // Keep the composition going; drop only the commit.
    QInputMethodEvent withoutCommit(event->preeditString(), event->attributes());
    // The rebuilt event has no replacement range, so the characters that range covered stay as
    // well.
    QTextEdit::inputMethodEvent(&withoutCommit);
}

void MultilineTextView::insertFromMimeData(const QMimeData* source) {
    if (!source || !source->hasText())
        return;
    const QTextCursor cursor = textCursor();
    const QString candidate = candidateWith(source->text(), cursor.selectionStart(),
                                            cursor.selectionEnd() - cursor.selectionStart());
    // Inside a checked edit (a drop) the whole edit is judged once it is made.
    if (checkingEdit_ == 0 && !allowsChange(toPlainText(), candidate))
        return;
    textCursor().insertText(source->text());
}

void MultilineTextView::textEdited() {
    if (settingText_ || checkingEdit_ > 0)
        return;
    const QString text = toPlainText();
    if (text == reported_)
        return; // a layout or composition change that left the text as it was
    // Updated before the callbacks, so a signal raised from inside them with the same text is not
    // reported again.
    reported_ = text;
    // Editing begins with the first changed text, not with the focus.
    if (!editing_) {
        editing_ = true;
        if (onDidBeginEditing_)
            onDidBeginEditing_();
    }
    if (onDidChange_)
        onDidChange_(text);
}

void MultilineTextView::focusOutEvent(QFocusEvent* event) {
    QTextEdit::focusOutEvent(event);
    if (editing_) {
        // Cleared before the callback, so the next change opens a new round. Losing the focus
        // without a change reports nothing.
        editing_ = false;
        if (onDidEndEditing_)
            onDidEndEditing_();
    }
}

bool MultilineTextView::event(QEvent* event) {
    if (event->type() == colorSchemeChangeEventType())
        applyColors();
    return QTextEdit::event(event);
}

void MultilineTextView::applyColors() {
    QPalette p = palette();
    const ColorScheme scheme = colorSchemeAt(this);
    // The three groups get equal colours, so an unfocused or disabled editor looks like the active
    // one.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Base, Qt::transparent);
        p.setColor(group, QPalette::Text, namedColor(NamedColor::textPrimary, scheme));
        p.setColor(group, QPalette::PlaceholderText, namedColor(NamedColor::textDisabled, scheme));
    }
    setPalette(p);
}

} // namespace kavri
