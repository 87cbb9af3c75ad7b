#include "design/controls/ReadingOrder.h"

#include <QWidget>

#include <algorithm>

namespace kavri {

namespace {

bool isTabStop(const QWidget* widget) {
    return (widget->focusPolicy() & Qt::TabFocus) && widget->isVisible() && widget->isEnabled() &&
           (!widget->focusProxy() || widget->focusProxy() == widget);
}

QRect placeOnScreen(const QWidget* widget) {
    return {widget->mapToGlobal(QPoint(0, 0)), widget->size()};
}

} // namespace

QList<QWidget*> tabStopsInReadingOrder(const QWidget* root) {
    struct Stop {
        QWidget* widget;
        QRect place;
    };
    std::vector<Stop> stops;
    for (QWidget* widget : root->findChildren<QWidget*>())
        if (widget->window() == root->window() && isTabStop(widget))
            stops.push_back({widget, placeOnScreen(widget)});
    std::stable_sort(stops.begin(), stops.end(),
                     [](const Stop& a, const Stop& b) { return a.place.top() < b.place.top(); });
    QList<QWidget*> ordered;
    for (auto line = stops.begin(); line != stops.end();) {
        const int bandBottom = line->place.bottom();
        const auto end = std::stable_partition(line + 1, stops.end(), [bandBottom](const Stop& s) {
            return s.place.center().y() <= bandBottom;
        });
        std::stable_sort(line, end,
                         [](const Stop& a, const Stop& b) { return a.place.left() < b.place.left(); });
        for (auto at = line; at != end; ++at)
            ordered << at->widget;
        line = end;
    }
    return ordered;
}

void orderTabStops(const QWidget* root) {
    const QList<QWidget*> stops = tabStopsInReadingOrder(root);
    for (qsizetype i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops.at(i - 1), stops.at(i));
}

} // namespace kavri
