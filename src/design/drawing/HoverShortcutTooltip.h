#pragma once

// A small bubble next to a control while the pointer is over it: a short description and,
// when the control has a keyboard shortcut, the shortcut's text in a key cap. The control's
// owner keeps the hover flag and calls setShow from its hover handling; the tool-tip does not
// watch the pointer itself.
//
// The bubble lives in the control's top-level window (not in the control), raised above its
// siblings and placed from the control's mapped geometry, so nothing clips it and it takes no
// room in the control's layout. Its layer is as wide as five controls, aligned over the
// control by `alignment`, with the bubble at its leading edge, then moved by `offset`. Showing
// and hiding fade over 100 ms, easing in and out.

#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <optional>

class QGraphicsOpacityEffect;
class QPropertyAnimation;

namespace kavri {

class HoverShortcutTooltip final : public QObject {
    Q_OBJECT
public:
    static constexpr int fadeMilliseconds = 100;

    // Texts are shown verbatim (callers localise them). Lives as long as `anchor`.
    HoverShortcutTooltip(QWidget* anchor, QString tooltipDescription, std::optional<QString> shortcut,
                         QPointF offset, Qt::Alignment alignment);
    ~HoverShortcutTooltip() override;

    enum class Transition { animated, immediate };
    // `immediate` shows or hides at once, for changes that must not animate.
    void setShow(bool show, Transition transition = Transition::animated);
    bool show() const { return show_; }

    // A control whose key changed (the user recorded another) shows the new one from its next
    // showing on; the offset goes with it, as the bubble's width changes.
    void setShortcut(std::optional<QString> shortcut, QPointF offset);
    const std::optional<QString>& shortcut() const { return shortcut_; }

    // The bubble (a child of the anchor's window); nullptr before the anchor has one.
    QWidget* bubble() const { return bubble_; }
    // The bubble's opacity now (0 hidden, 1 fully shown).
    qreal opacity() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ensureBubble();
    void place();
    void followPlacement();

    QPointer<QWidget> anchor_;
    QString description_;
    std::optional<QString> shortcut_;
    QPointF offset_;
    Qt::Alignment alignment_;
    bool show_ = false;
    QPointer<QWidget> bubble_;
    QPointer<QWidget> window_;
    QGraphicsOpacityEffect* effect_ = nullptr;
    QPointer<QPropertyAnimation> fade_;
};

} // namespace kavri
