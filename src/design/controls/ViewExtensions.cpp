#include "design/controls/ViewExtensions.h"

#include <QEvent>
#include <QLineEdit>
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

// Watches the view and its ancestors.
class PlacementWatcher final : public QObject {
public:
    PlacementWatcher(QWidget* view, std::function<void()> onChange)
        : QObject(view)
        , view_(view)
        , onChange_(std::move(onChange)) {
        watch();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::ParentChange:
            watch();
            onChange_();
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
            // The window's own moves do not move anything inside it.
            if (watched == view_ || !static_cast<QWidget*>(watched)->isWindow())
                onChange_();
            break;
        default:
            break;
        }
        return false;
    }

private:
    // The whole chain, the window included: a window may become a child of another one later.
    void watch() {
        for (const QPointer<QWidget>& w : watched_)
            if (w)
                w->removeEventFilter(this);
        watched_.clear();
        for (QWidget* w = view_; w; w = w->parentWidget()) {
            w->installEventFilter(this);
            watched_.append(w);
        }
    }

    QPointer<QWidget> view_;
    std::function<void()> onChange_;
    QList<QPointer<QWidget>> watched_;
};

} // namespace

QObject* onPlacementChange(QWidget* view, std::function<void()> onChange) {
    return new PlacementWatcher(view, std::move(onChange));
}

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
