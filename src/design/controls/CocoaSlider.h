#pragma once

// The horizontal slider: a round knob on a two-colour rounded bar (the track, and the filled
// part up to the knob). It holds a double in step units: the range handed in is divided by the
// step once, and the value is not snapped, so callers convert and round. Every change the user
// makes is reported by valueChanged; releasing the left mouse button also reports changeEnded.

#include "design/tokens/NamedColor.h"

#include <QWidget>

namespace kavri {

struct CocoaSliderColors {
    ThemeColor knob = NamedColor::textWhite;
    ThemeColor fill = NamedColor::textWhite;
    ThemeColor background = NamedColor::backgroundTertiary; // the track
};

class CocoaSlider final : public QWidget {
    Q_OBJECT
public:
    using Colors = CocoaSliderColors;
    static constexpr qreal maxKnobSize = 21.0;

    // A range of 15 to 240 with step 5 gives a slider from 3 to 48.
    CocoaSlider(double lower, double upper, int step, Colors colors = {}, qreal trackHeight = 4,
                qreal knobSize = 12, QWidget* parent = nullptr);

    double minValue() const { return minValue_; }
    double maxValue() const { return maxValue_; }
    qreal knobSize() const { return knobSize_; }
    qreal trackHeight() const { return trackHeight_; }

    double value() const { return value_; }
    // Moves the knob without reporting anything (the owner's value driving the slider).
    void setValue(double value);

    // Where the value sits between the ends, 0 to 1 (0 for a range without width).
    double fraction() const;
    QRectF knobRect() const;
    QRectF trackRect() const;
    QRectF fillRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void valueChanged(double value);
    void changeEnded(double value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    double valueAt(qreal knobLeft) const;
    void userSet(double value);

    double minValue_;
    double maxValue_;
    Colors colors_;
    qreal trackHeight_;
    qreal knobSize_;
    double value_;
    bool dragging_ = false;
    qreal grabOffset_ = 0; // pointer x minus knob left, while dragging
};

} // namespace kavri
