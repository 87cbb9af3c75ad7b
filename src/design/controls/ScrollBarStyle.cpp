/*
 * Replaces the look of a scroll area's two bars with one shared proxy style. For a scroll bar, the
 * size metrics, the part geometry and the painting are answered here; other controls go on to the
 * base style. Painting takes its handle from the same geometry function that places the pages, so
 * what is drawn stays in step with where the parts lie.
 */
#include "design/controls/ScrollBarStyle.h"

#include "design/tokens/ColorScheme.h"
#include "design/tokens/NamedColor.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleOptionSlider>

namespace kavri {

namespace {

constexpr int thickness = 10;
constexpr int inset = 2;
constexpr int handleMinimum = 24;

// Drawn by a style of our own rather than a style sheet: a sheet brings Qt's CSS engine and a
// style object per widget into the process for two scroll bars.
class SlimScrollBarStyle final : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        if (metric == PM_ScrollBarExtent)
            return thickness;
        if (metric == PM_ScrollBarSliderMin)
            return handleMinimum;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override {
        // The cast gives null for a missing option or one of another type, and such calls go to
        // the base style.
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (control != CC_ScrollBar || !bar)
            return QProxyStyle::subControlRect(control, option, part, widget);
        // No arrows: the groove is the whole bar.
        const QRect groove = bar->rect;
        const bool vertical = bar->orientation == Qt::Vertical;
        const int length = vertical ? groove.height() : groove.width();
        const int range = bar->maximum - bar->minimum;
        // The handle takes the share of the bar that one page has of the whole content: length
        // 300, range 900 and page 300 give 300 * 300 / 1200 = 75. The product is widened to 64
        // bits so that a long document can't overflow it. With nothing to scroll, the handle fills
        // the bar.
        int handle = range > 0 ? int(qint64(length) * bar->pageStep / (range + bar->pageStep)) : length;
        // With range 9000 the share would be 9, so it is raised to 24. The inner qMin keeps the
        // lower bound from passing the upper one on a bar shorter than 24.
        handle = qBound(qMin(handleMinimum, length), handle, length);
        // The handle travels over what it leaves free: with length 300 and handle 75 that is 225,
        // so position 300 of 900 starts it at 75.
        const int start = sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition,
                                                  length - handle, bar->upsideDown);
        const auto along = [&](int from, int size) {
            return vertical ? QRect(groove.left(), groove.top() + from, groove.width(), size)
                            : QRect(groove.left() + from, groove.top(), size, groove.height());
        };
        switch (part) {
        case SC_ScrollBarGroove:
            return groove;
        case SC_ScrollBarSlider:
            return along(start, handle);
        case SC_ScrollBarSubPage:
            return along(0, start);
        case SC_ScrollBarAddPage:
            return along(start + handle, length - start - handle);
        // Arrow buttons and other parts get an empty rectangle, so they take up no room.
        default:
            return {};
        }
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override {
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (control != CC_ScrollBar || !bar) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        // The track is the surface's own background; the handle is the secondary text colour,
        // see-through like a scroller, and stronger under the pointer.
        const bool active =
            (bar->activeSubControls & SC_ScrollBarSlider) && (bar->state & (State_MouseOver | State_Sunken));
        QColor color = namedColor(NamedColor::textSecondary, colorSchemeAt(widget));
        color.setAlphaF(active ? 0.7 : 0.45);
        const QRect handle = subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, widget)
                                 .adjusted(inset, inset, -inset, -inset);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(color);
        // Half the inset handle's width, 10 / 2 - 2 = 3 for a width of 6, which makes the ends
        // half circles.
        const qreal radius = thickness / 2 - inset;
        painter->drawRoundedRect(handle, radius, radius);
        painter->restore();
    }
};

QStyle* slimScrollBarStyle() {
    static QPointer<QStyle> style;
    // A widget doesn't own the style set on it, so the application does. The guarded pointer turns
    // null when the application is destroyed, and a later call then builds a new style.
    if (!style) {
        style = new SlimScrollBarStyle;
        style->setParent(qApp);
    }
    return style;
}

} // namespace

void styleScrollBars(QAbstractScrollArea* area) {
    for (QScrollBar* bar : {area->verticalScrollBar(), area->horizontalScrollBar()}) {
        bar->setStyle(slimScrollBarStyle());
        // The handle brightens under the pointer.
        bar->setAttribute(Qt::WA_Hover);
    }
}

} // namespace kavri
