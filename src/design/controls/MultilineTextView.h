#pragma once

// A plain-text editor of a few lines for short free text. It draws on a transparent background
// with fixed insets, shows a placeholder in "textDisabled" while empty, reports the start, each
// change and the end of editing, and never lets the text grow taller than its box: it does not
// scroll, and an edit that would make the laid-out text taller than the room inside the insets
// is refused.
//
// Every way text comes in passes the same gate: typing, paste and input-method commits are
// judged on their candidate text (the current text with the edit applied to its range) before
// they are made; drops (which may move text inside the editor) and any other edit (deleting,
// cutting, undo, redo) are judged once made and taken back when they overflow.
// An edit that does not make the text taller is always allowed, so a text given by the owner
// that is already too tall can still be shortened. With no room at all every edit is refused.

#include <QSize>
#include <QString>
#include <QTextEdit>

#include <functional>

namespace kavri {

class MultilineTextView final : public QTextEdit {
    Q_OBJECT
public:
    // `padding`: width on the left and right, height at the top and bottom.
    MultilineTextView(QString placeholder, QString text, QSize padding,
                      std::function<void()> onDidBeginEditing,
                      std::function<void(const QString&)> onDidChange, std::function<void()> onDidEndEditing,
                      QWidget* parent = nullptr);

    // Replaces the whole text (the owner's value); runs no action.
    void setText(const QString& text);
    QString text() const { return toPlainText(); }

    // The room for text inside the insets.
    QSizeF availableSize() const;
    // The height `text` takes laid out at `width` in the editor's font, a trailing empty line not
    // counted; 0 for an empty text.
    qreal measuredHeight(const QString& text, qreal width) const;
    // Whether the text may change from `current` to `candidate`.
    bool allowsChange(const QString& current, const QString& candidate) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void dropEvent(QDropEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;

private:
    // The current text with the selection (or `replaced` characters from `start`) replaced.
    QString candidateWith(const QString& insertion, int start, int length) const;
    void applyColors();
    void textEdited();
    // Takes an edit back when it overflows, else reports it.
    void finishCheckedEdit(const QString& before, int position);

    QSize padding_;
    std::function<void()> onDidBeginEditing_;
    std::function<void(const QString&)> onDidChange_;
    std::function<void()> onDidEndEditing_;
    bool settingText_ = false;
    bool editing_ = false;
    int checkingEdit_ = 0;
    QString reported_; // the text last reported to or given by the owner
};

} // namespace kavri
