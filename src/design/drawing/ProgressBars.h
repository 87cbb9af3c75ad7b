#pragma once

// Two horizontal progress bars drawn with plain rectangles. Neither has a size of its own: each
// fills what its parent gives it, and neither draws a track (what lies behind shows through).
//
//   ProgressBar       fills `value` of its width (0 empty, 1 and above full) in a colour
//   FocusProgressBar  a focus session's plan as one block per frame, as wide as its share of the
//                     session, focus blocks in "backgroundTertiary" and breaks in
//                     "backgroundQuarternary", under a 10 px elapsed bar along the top

#include "design/tokens/NamedColor.h"

#include <QRectF>
#include <QWidget>

#include <vector>

namespace kavri {

class ProgressBar final : public QWidget {
    Q_OBJECT
public:
    explicit ProgressBar(ThemeColor themeColor, QWidget* parent = nullptr);

    float value() const { return value_; }
    void setValue(float value);

    // The filled part in a bar of `size`; empty for 0 and below.
    static QRectF filledRect(const QSizeF& size, float value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ThemeColor themeColor_;
    float value_ = 0;
};

class FocusProgressBar final : public QWidget {
    Q_OBJECT
public:
    // One part of the plan; what the bar needs of a focus time frame.
    struct Block {
        bool isBreak = false;
        int duration = 0; // seconds
    };

    // Takes any list of frames with `isBreak` and `duration`, in plan order.
    template <class Frames> static std::vector<Block> blocksOf(const Frames& frames) {
        std::vector<Block> blocks;
        for (const auto& frame : frames)
            blocks.push_back(Block{frame.isBreak, frame.duration});
        return blocks;
    }

    FocusProgressBar(std::vector<Block> timeFrames, ThemeColor themeColor, QWidget* parent = nullptr);

    int totalTime() const { return totalTime_; }
    float timePassed() const { return timePassed_; }
    void setTimePassed(float timePassed);

    struct Drawn {
        QRectF rect;
        NamedColor color;
    };
    // The blocks in a bar of `size`. A plan that lasts no time at all draws no blocks.
    std::vector<Drawn> blockRects(const QSizeF& size) const;
    // The elapsed bar: 10 px high at the top, whatever the bar's height.
    static QRectF elapsedRect(const QSizeF& size, float timePassed);

    static constexpr qreal elapsedBarHeight = 10;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<Block> timeFrames_;
    int totalTime_ = 0;
    ThemeColor themeColor_;
    float timePassed_ = 0;
};

} // namespace kavri
