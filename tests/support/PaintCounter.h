#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>

namespace kavri::test {

// Counts the paint events a widget receives while the counter lives, and those of the children
// it has at the start unless told not to.
struct PaintCounter : QObject {
    enum class Children { counted, left };
    explicit PaintCounter(QWidget* widget, Children children = Children::counted) {
        widget->installEventFilter(this);
        if (children == Children::counted)
            for (QWidget* child : widget->findChildren<QWidget*>())
                child->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint;
        return false;
    }
    int paints = 0;
};

} // namespace kavri::test
