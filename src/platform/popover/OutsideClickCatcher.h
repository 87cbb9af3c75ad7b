#pragma once

#include <QWidget>

namespace kavri {

// A clear window over the whole desktop, just below an open pop-up, for where a click on another
// program's window never reaches X (XWayland: a click on a native window, the desktop or a bar
// that X knows nothing of). The click lands here instead, outside the pop-up, which closes it as
// on X11. It takes no keyboard, and holds no pixels of its size once hidden.
class OutsideClickCatcher final : public QWidget {
    Q_OBJECT
public:
    OutsideClickCatcher();

    // Covers every screen, under the windows shown after it.
    void cover();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

} // namespace kavri
