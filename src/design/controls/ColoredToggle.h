#pragma once

// An on/off switch in caller-chosen colours: a 32 x 16 pill whose 12-wide thumb slides right
// when on and left when off. Every change of the value, wherever it comes from, slides the
// thumb and blends the track colour over 0.1 s, unless set without animation.

#include "design/tokens/NamedColor.h"

#include <QAbstractButton>

class QVariantAnimation;

namespace kavri {

struct ColoredToggleStyle {
    ThemeColor onColor;
    ThemeColor offColor;
    ThemeColor thumbColor;
};

class ColoredToggle final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr QSize trackSize{32, 16};
    static constexpr qreal thumbInset = 2.0;
    static constexpr int animationDurationMs = 100;

    explicit ColoredToggle(ColoredToggleStyle style, QWidget* parent = nullptr);

    void setCheckedWithoutAnimation(bool on);

    // 0 with the thumb at the left end, 1 at the right end; in between while it slides.
    qreal thumbProgress() const { return progress_; }
    // Where the thumb is now, in the track's coordinates.
    QRectF thumbRect() const;
    QColor trackColor() const;
    const QVariantAnimation* animation() const { return animation_; }

    QSize sizeHint() const override { return trackSize; }
    QSize minimumSizeHint() const override { return trackSize; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void slideTo(bool on);

    ColoredToggleStyle style_;
    qreal progress_ = 0;
    bool animate_ = true;
    QVariantAnimation* animation_;
};

} // namespace kavri
