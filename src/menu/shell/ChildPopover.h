#pragma once

#include "design/tokens/NamedColor.h"
#include "platform/popover/ArrowPopup.h"

namespace kavri {

// A pop-up beside a control of the menu (an event's detail, a warning, a tool-tip card): its
// arrow points at the control, it is filled with a named colour of the scheme in effect and
// outlined in its stroke colour (it often opens over the menu's own background); the menu's
// window keeps the activation (and gets it back should anything take it while the card is open).
class ChildPopover final : public ArrowPopup {
    Q_OBJECT
public:
    // Takes ownership of `content`; `side` is the control's side the pop-up opens on (it flips
    // when the screen ends there); `menuWindow` is activated again after closing (may be null).
    ChildPopover(QWidget* content, Qt::Edge side, NamedColor fill, QWidget* menuWindow);

    void showBeside(const QRect& anchor);

protected:
    QColor fillColor() const override;
    QColor outlineColor() const override;

private:
    NamedColor fill_;
};

} // namespace kavri
