#include "design/controls/ViewExtensions.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace kavri::view {

namespace {

class SizeWatcher final : public QObject {
public:
    SizeWatcher(QWidget* view, std::function<void(QSizeF)> onChange)
        : QObject(view)
        , onChange_(std::move(onChange)) {
        view->installEventFilter(this);
        // A view on screen already has its laid-out size; one that is not gets it later.
        if (view->isVisible())
            report(view->size());
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize)
            report(static_cast<QWidget*>(watched)->size());
        return false;
    }

private:
    void report(const QSizeF& size) {
        if (!size.isValid() || size == last_)
            return;
        last_ = size;
        onChange_(size);
    }

    std::function<void(QSizeF)> onChange_;
    QSizeF last_{0, 0};
};

// Raises its view again whenever a sibling is added.
class FrontKeeper final : public QObject {
public:
    explicit FrontKeeper(QWidget* view)
        : QObject(view)
        , view_(view) {
        if (QWidget* parent = view->parentWidget())
            parent->installEventFilter(this);
        view->raise();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (view_ && watched == view_->parentWidget() && event->type() == QEvent::ChildAdded)
            view_->raise();
        return false;
    }

private:
    QPointer<QWidget> view_;
};

} // namespace

QObject* readSize(QWidget* view, std::function<void(QSizeF)> onChange) {
    return new SizeWatcher(view, std::move(onChange));
}

void isHidden(QWidget* view, bool hidden, bool remove) {
    if (!hidden) {
        view->show();
        return;
    }
    QSizePolicy policy = view->sizePolicy();
    policy.setRetainSizeWhenHidden(!remove);
    view->setSizePolicy(policy);
    view->hide();
}

void frontmostInZStack(QWidget* view) {
    // No meta-object of its own, so found by its C++ type.
    for (QObject* child : view->children()) {
        if (dynamic_cast<FrontKeeper*>(child)) {
            view->raise();
            return;
        }
    }
    new FrontKeeper(view);
}

} // namespace kavri::view
