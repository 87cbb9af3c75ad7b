#pragma once

// An invisible child that reports when the content it sits in is about to appear, has
// appeared, is about to disappear and has disappeared (its window shown or hidden, or the
// content itself). The "did" calls come on the next turn of the event loop.

#include <QWidget>

#include <functional>

namespace kavri {

class ViewLifecycleHandler final : public QWidget {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<void()> onWillAppear;
        std::function<void()> onDidAppear;
        std::function<void()> onWillDisappear;
        std::function<void()> onDidDisappear;
    };

    // The callbacks are fixed at construction; absent ones are skipped.
    explicit ViewLifecycleHandler(Callbacks callbacks, QWidget* parent);

    QSize sizeHint() const override { return QSize(0, 0); }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void later(const std::function<void()>& callback);

    const Callbacks callbacks_;
};

} // namespace kavri
