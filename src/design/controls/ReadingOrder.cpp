#include "design/controls/ReadingOrder.h"

#include "platform/popover/PopupKeyboard.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <span>

namespace kavri {

namespace {

bool isTabStop(const QWidget* widget) {
    return (widget->focusPolicy() & Qt::TabFocus) && widget->isVisible() && widget->isEnabled() &&
           (!widget->focusProxy() || widget->focusProxy() == widget);
}

QRect placeOnScreen(const QWidget* widget) {
    return {widget->mapToGlobal(QPoint(0, 0)), widget->size()};
}

// A stop, or a scroll area's stops in their own order, where they read.
struct Item {
    QList<QWidget*> stops;
    QRect place;
};

QList<QWidget*> inReadingOrder(const QWidget* root, bool scrolling, const QList<const QWidget*>& parts = {});

// Within a scroll area (`scrolling`), a part out of view still reads in its place.
void collect(const QWidget* parent, std::vector<Item>& items, bool scrolling) {
    for (QObject* child : parent->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || widget->isWindow() || !widget->isVisible())
            continue;
        // Its contents scroll under its viewport, and a part scrolled away has a place above or
        // below it: they read where the area is, in their own order.
        if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) {
            Item block{{}, placeOnScreen(area)};
            if (isTabStop(area))
                block.stops << area;
            block.stops << inReadingOrder(area->viewport(), true);
            if (!block.stops.isEmpty())
                items.push_back(std::move(block));
            continue;
        }
        // Not one that another part lies over (the menu's panel over the footer).
        if (isTabStop(widget) && (scrolling || PopupKeyboard::inSight(widget)))
            items.push_back({{widget}, placeOnScreen(widget)});
        collect(widget, items, scrolling);
    }
}

// Where another window's block reads: in the line of the first of the window's own stops that it
// lies beside. A tip beside the menu is taller than the control it points at, and its own height
// would take the rows below that control into its line, before the control.
QRect partPlace(const QRect& part, std::span<const Item> own) {
    const Item* beside = nullptr;
    for (const Item& item : own)
        if (item.place.top() <= part.bottom() && item.place.bottom() >= part.top() &&
            (!beside || item.place.top() < beside->place.top()))
            beside = &item;
    return beside ? QRect(part.left(), beside->place.top(), part.width(), beside->place.height()) : part;
}

// Other windows' stops (`parts`) read as a block each, where the window lies.
QList<QWidget*> inReadingOrder(const QWidget* root, bool scrolling, const QList<const QWidget*>& parts) {
    std::vector<Item> items;
    collect(root, items, scrolling);
    const std::size_t own = items.size();
    for (const QWidget* part : parts) {
        QList<QWidget*> stops = inReadingOrder(part, false);
        if (stops.isEmpty())
            continue;
        const QRect place = partPlace(part->geometry(), std::span(items.data(), own));
        items.push_back({std::move(stops), place});
    }
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return a.place.top() < b.place.top(); });
    QList<QWidget*> ordered;
    for (auto line = items.begin(); line != items.end();) {
        const int bandBottom = line->place.bottom();
        const auto end = std::stable_partition(line + 1, items.end(), [bandBottom](const Item& item) {
            return item.place.center().y() <= bandBottom;
        });
        std::stable_sort(line, end,
                         [](const Item& a, const Item& b) { return a.place.left() < b.place.left(); });
        for (auto at = line; at != end; ++at)
            ordered << at->stops;
        line = end;
    }
    return ordered;
}

} // namespace

QList<QWidget*> tabStopsInReadingOrder(const QWidget* root) {
    return inReadingOrder(root, false);
}

bool focusNextStop(const QWidget* root, bool forward) {
    const QList<QWidget*> stops = inReadingOrder(root, false, PopupKeyboard::partsOf(root->window()));
    if (stops.isEmpty())
        return false;
    // The focus may be in a part, another window.
    const QWidget* focus = QApplication::focusWidget();
    if (!stops.contains(focus))
        focus = root->window()->focusWidget();
    const qsizetype at = focus ? stops.indexOf(focus) : -1;
    const qsizetype count = stops.size();
    const qsizetype next = at < 0 ? (forward ? 0 : count - 1) : (at + (forward ? 1 : count - 1)) % count;
    stops.at(next)->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

} // namespace kavri
