#pragma once

#include <QList>
#include <QRect>
#include <QWidget>

#include <memory>
#include <vector>

namespace kavri {

// Clear windows over the whole desktop but for the open pop-up and the windows of ours kept above
// it, for where a click on another program's window never reaches X (XWayland: a click on a native
// window, the desktop or a bar that X knows nothing of). The click lands here instead, outside the
// pop-up, which closes it as on X11. None of them overlaps a window of ours: compositors that stack
// X pop-ups by the order they were mapped (sway) would otherwise hand them clicks meant for the
// window drawn above. They take no keyboard, and hold no pixels of their size once hidden.
class OutsideClickCatcher final {
public:
    OutsideClickCatcher();
    ~OutsideClickCatcher();

    // Covers every screen but `spared` (global coordinates).
    void cover(const QList<QRect>& spared);
    void hide();
    bool isCovering() const;
    // The parts shown, for tests.
    QList<QRect> coveredRects() const;

private:
    std::vector<std::unique_ptr<QWidget>> parts_;
};

} // namespace kavri
