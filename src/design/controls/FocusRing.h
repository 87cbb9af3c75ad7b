#pragma once

#include "design/tokens/NamedColor.h"

#include <QFocusFrame>

class QPainter;

namespace kavri {

// The ring around the control that holds the keyboard focus, so the user sees where Return and
// Space would go: one for the application, shown around the focus widget while
// PopupKeyboard::showsRing() holds for it (the user came to it with the keyboard). Qt's focus
// frame keeps it on the control as it moves and lays it above the control's neighbours, so a
// control at its parent's edge still shows it whole; a small style of its own draws it. Qt hides
// the frame of a control that lies outside the frame's parent as it gets there; the ring comes
// back once the control has moved into view (a panel that slides in).
class FocusRing final : public QFocusFrame {
    Q_OBJECT
public:
    // Space between the control's edge and the ring, and the ring's width.
    static constexpr int gap = 2;
    static constexpr int width = 2;

    // Makes the application's ring, once: every control that can take the focus calls it.
    static void install();
    // Whether the ring is on screen around `control`.
    static bool isShownAround(const QWidget* control);
    // `control` rings a part of itself (a list its current entry) with drawAround(): the
    // application's ring leaves it alone.
    static void leaveToControl(QWidget* control);
    // Controls inside `surface` are ringed in `color`: a surface of a colour of its own, on which
    // the link colour would not read (the demo tip's purple).
    static void setColorWithin(QWidget* surface, NamedColor color);
    // The ring as the application's draws it around `rect`, in `widget`'s colours.
    static void drawAround(QPainter& painter, const QRectF& rect, const QWidget* widget);

    FocusRing();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace kavri
