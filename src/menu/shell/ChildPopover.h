#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

namespace kavri {

// A pop-up beside a control of the menu (an event's detail, a tool-tip card): opens to the
// left of its anchor, or to the right when the screen ends there, stays wholly on the screen as
// its content grows, and gives the activation
// back to the menu's window when it closes. It deletes itself once closed.
class ChildPopover final : public QWidget {
    Q_OBJECT
public:
    // Takes ownership of `content`; `menuWindow` is activated again after closing (may be null).
    ChildPopover(QWidget* content, QWidget* menuWindow);

    // Where a pop-up of `size` goes beside `anchor` (global coordinates) on `screen`: left of
    // the anchor, vertically centred on it, kept inside the screen.
    static QPoint placement(const QRect& anchor, const QSize& size, const QRect& screen);

    void showBeside(const QRect& anchor);
    QWidget* content() const { return content_; }
    // Closing without telling the owner (the owner closes it itself).
    void closeQuietly();

Q_SIGNALS:
    // Closed by the user (a click elsewhere or Escape), not by closeQuietly().
    void dismissed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void place(const QSize& size);

    QRect anchor_;
    QPointer<QWidget> content_;
    QPointer<QWidget> menuWindow_;
    bool quiet_ = false;
};

} // namespace kavri
