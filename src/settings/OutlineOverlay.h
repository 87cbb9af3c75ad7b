#pragma once

#include "design/tokens/NamedColor.h"

#include <QWidget>

namespace kavri {

// A rectangular border drawn over `target`, inside its frame (half of a wider line is cut off,
// as if the frame clipped it). It follows the target's size and lets clicks through.
class OutlineOverlay final : public QWidget {
public:
    OutlineOverlay(QWidget* target, NamedColor color, qreal width);
    qreal lineWidth() const { return width_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    NamedColor color_;
    qreal width_;
};

} // namespace kavri
