/*
 * Paints two kinds of bars as rectangles computed from the widget's current size. The setters
 * store a fraction and ask for a repaint only when it differs; the paint handlers pass size and
 * fraction to the geometry methods and look up the colours for the scheme at that moment, so no
 * geometry has to be kept up to date.
 */
#include "design/drawing/ProgressBars.h"

#include <QPainter>

#include <cmath>
#include <numeric>

namespace kavri {

namespace {

// min(W, W × fraction); nothing for fractions that are not positive (or not numbers).
qreal filledWidth(qreal width, float fraction) {
    // Written as a negation because a comparison with NaN is false: `fraction <= 0` would let it
    // through.
    if (!(fraction > 0))
        return 0;
    // A width of 200 gives 50 at 0.25, and stays 200 at 1.5.
    return std::min(width, width * static_cast<qreal>(fraction));
}

} // namespace

ProgressBar::ProgressBar(ThemeColor themeColor, QWidget* parent)
    : QWidget(parent)
    , themeColor_(std::move(themeColor)) {
    setAttribute(Qt::WA_TranslucentBackground);
}

void ProgressBar::setValue(float value) {
    if (value == value_)
        return;
    value_ = value;
    update();
}

QRectF ProgressBar::filledRect(const QSizeF& size, float value) {
    return QRectF(0, 0, filledWidth(size.width(), value), size.height());
}

void ProgressBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(filledRect(size(), value_), themeColor_.resolved(colorSchemeAt(this)));
}

// totalTime_ is summed from the member, as the argument has been moved from by then; this relies
// on timeFrames_ being declared before totalTime_.
FocusProgressBar::FocusProgressBar(std::vector<Block> timeFrames, ThemeColor themeColor, QWidget* parent)
    : QWidget(parent)
    , timeFrames_(std::move(timeFrames))
    , totalTime_(std::accumulate(timeFrames_.begin(), timeFrames_.end(), 0,
                                 [](int sum, const Block& b) { return sum + b.duration; }))
    , themeColor_(std::move(themeColor)) {}

// A fraction of the bar's width, not seconds like a block's duration.
void FocusProgressBar::setTimePassed(float timePassed) {
    if (timePassed == timePassed_)
        return;
    timePassed_ = timePassed;
    update();
}

std::vector<FocusProgressBar::Drawn> FocusProgressBar::blockRects(const QSizeF& size) const {
    std::vector<Drawn> drawn;
    // Each block's share is its duration over the total; with no total there are no shares.
    if (totalTime_ <= 0)
        return drawn;
    qreal x = 0;
    for (const Block& block : timeFrames_) {
        // The cast avoids an integer division. Durations 30 and 10 in a width of 200 give 150 from
        // x 0 and 50 from x 150.
        const qreal width = size.width() * (static_cast<double>(block.duration) / totalTime_);
        drawn.push_back({QRectF(x, 0, width, size.height()),
                         block.isBreak ? NamedColor::backgroundQuarternary : NamedColor::backgroundTertiary});
        x += width;
    }
    return drawn;
}

QRectF FocusProgressBar::elapsedRect(const QSizeF& size, float timePassed) {
    return QRectF(0, 0, filledWidth(size.width(), timePassed), elapsedBarHeight);
}

void FocusProgressBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const ColorScheme scheme = colorSchemeAt(this);
    for (const Drawn& block : blockRects(size()))
        painter.fillRect(block.rect, namedColor(block.color, scheme));
    painter.fillRect(elapsedRect(size(), timePassed_), themeColor_.resolved(scheme));
}

} // namespace kavri
