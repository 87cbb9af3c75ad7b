#pragma once

// A strike-through that grows across a view once: laid over the view, it waits
// `animationDelay` after the view comes on screen, then grows linearly from the left edge to
// the full width over `animationDuration`. The bar hangs just below the middle line, 6 % of
// the view's height thick, in "textTertiary". When `drawStrike` is false nothing is drawn and no
// animation runs: the bar takes its end state at once.
// It grows at the view's first showing only: later showings of a view that is kept (a goal row
// of a menu opened again) find it across the view.

#include <QWidget>

namespace kavri {

// The bar in a view of `size` at `fraction` (0 nothing, 1 the whole width).
QRectF strikeThroughBarRect(const QSizeF& size, qreal fraction);

class StrikeThroughBarModifier final : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qreal fraction READ fraction WRITE setFraction)
public:
    // Applies itself to `view`, as an overlay that covers it and takes no clicks.
    StrikeThroughBarModifier(QWidget* view, bool drawStrike, double animationDelaySeconds,
                             double animationDurationSeconds);

    bool flag() const { return flag_; }
    qreal fraction() const { return fraction_; }
    void setFraction(qreal fraction);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void start();

    bool flag_ = false;
    bool drawStrike_;
    int delayMs_;
    int durationMs_;
    qreal fraction_ = 0;
};

} // namespace kavri
