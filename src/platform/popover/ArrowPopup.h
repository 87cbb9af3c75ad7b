#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <optional>

namespace kavri {

// A pop-up beside a control with an arrow that points at it, filled with one colour, arrow
// included. It opens over another pop-up (the menu) without closing it; a click outside or
// Escape closes only this one, and a click on the window it returns to goes on to that window.
// It stays wholly on the screen as its content grows, and deletes itself once closed.
class ArrowPopup : public QWidget {
    Q_OBJECT
public:
    static constexpr int arrowDepth = 10;
    static constexpr int arrowWidth = 20;
    static constexpr qreal cornerRadius = 8;

    // Where the pop-up of `contentSize` goes for an anchor (global coordinates): on the anchor's
    // `edge` side (Qt::LeftEdge: left of it, the arrow on the pop-up's right side), or on the
    // opposite side when the screen has no room there; kept inside `screen`.
    struct Placement {
        QRect geometry;      // the whole pop-up, arrow included
        Qt::Edge edge;       // the side of the anchor it ended up on
        int arrowCentre = 0; // along the arrow's side, in the pop-up's coordinates
        bool operator==(const Placement&) const = default;
    };
    static Placement placement(const QRect& anchor, const QSize& contentSize, Qt::Edge edge,
                               const QRect& screen);

    // Takes ownership of `content`; `returnTo` gets the activation back after closing (may be null).
    ArrowPopup(QWidget* content, Qt::Edge edge, const QColor& fill, QWidget* returnTo);

    // What a click on the control the pop-up points at does besides closing it: nothing, for a
    // control that opens the pop-up (it would open it again); the click itself, for a tip that
    // asks for that control to be pressed.
    enum class AnchorClick { onlyCloses, closesAndActs };
    void setAnchorClick(AnchorClick anchorClick) { anchorClick_ = anchorClick; }
    // A pop-up that is part of the window it returns to (a tip about the menu): a click outside
    // both closes that window too, as one click outside it would without the pop-up.
    void setPartOfReturnTo(bool part) { partOfReturnTo_ = part; }

    void showAt(const QRect& anchor);
    // Closing without telling the owner (the owner closes it itself).
    void closeQuietly();

    QWidget* content() const { return content_; }
    QWidget* returnTo() const { return returnTo_; }
    const Placement& currentPlacement() const { return placement_; }

Q_SIGNALS:
    // Closed by the user (a click elsewhere or Escape), not by closeQuietly().
    void dismissed();

protected:
    // The colour of the whole pop-up, looked up at every paint.
    virtual QColor fillColor() const { return fill_; }
    // A line along the pop-up's edge, arrow included, so that a pop-up in the colour of what lies
    // behind it still shows its shape; none when invalid.
    virtual QColor outlineColor() const { return {}; }
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    static void passToOwner(QWidget* owner, const QMouseEvent* event);
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void place();
    void applyPlacement();

    QRect anchor_;
    QPainterPath shape_;
    QPointer<QWidget> content_;
    QPointer<QWidget> returnTo_;
    Qt::Edge edge_;
    QColor fill_;
    Placement placement_;
    bool quiet_ = false;
    AnchorClick anchorClick_ = AnchorClick::onlyCloses;
    bool partOfReturnTo_ = false;
    // A press on the window it returns to, held until its release closes the card.
    struct HeldPress {
        QPointF global;
        Qt::MouseButton button;
        bool passOn; // the click then goes to that window
    };
    std::optional<HeldPress> heldPress_;
};

} // namespace kavri
