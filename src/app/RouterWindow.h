#pragma once

// The windows the routers open: a fixed content size, an optional title, a background in one
// of the named colours, and the way every router shows a window: centred on the screen and in
// front of the other windows.

#include "design/tokens/NamedColor.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace kavri {

struct WindowLook {
    QSize contentSize;
    QString title;
    // Without a close button the user cannot close the window at all.
    bool closable = true;
    // Stays above normal windows.
    bool floating = false;
    NamedColor background = NamedColor::backgroundPrimary;
    // Space between the window's edges and its content.
    QMargins contentPadding;
};

class RouterWindow final : public QWidget {
    Q_OBJECT
public:
    explicit RouterWindow(const WindowLook& look, QWidget* parent = nullptr);

    // Takes ownership of `content`, replacing any earlier content.
    void setContent(QWidget* content);
    QWidget* content() const { return content_; }
    // A fixed size; a window on screen keeps its centre, wholly on its screen.
    void setContentSize(QSize size);
    const WindowLook& look() const { return look_; }

    // Shows the window centred on the screen and in front of every other window.
    void present();
    // The top-left corner of `frame` moved as little as needed to lie wholly inside `area`.
    static QPoint keptOnScreen(const QRect& frame, const QRect& area);
    // Brings the window to the front, whether or not the application is active; an open menu
    // closes first.
    void orderFront();

Q_SIGNALS:
    // The user or a router is closing the window.
    void willClose();

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The available area of the window's screen (or, before it shows, the pointer's).
    QRect screenArea() const;

    WindowLook look_;
    QPointer<QWidget> content_;
};

// Windows the routers own: deleted on the next turn of the event loop, so a router may let go
// of a window from inside one of the window's own events.
struct RouterWindowDeleter {
    void operator()(RouterWindow* window) const;
};
using RouterWindowPtr = std::unique_ptr<RouterWindow, RouterWindowDeleter>;

} // namespace kavri
