#pragma once

// Reports when the content it is given is about to appear, has appeared, is about to disappear
// and has disappeared (its window shown or hidden, or the content itself). The "did" calls come
// on the next turn of the event loop. It listens to the content's own showing and hiding, so the
// content shows no extra widget for it.

#include <QObject>
#include <QWidget>

#include <functional>

namespace kavri {

class ViewLifecycleHandler final : public QObject {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<void()> onWillAppear;
        std::function<void()> onDidAppear;
        std::function<void()> onWillDisappear;
        std::function<void()> onDidDisappear;
    };

    // The callbacks are fixed at construction; absent ones are skipped. Lives as long as `content`.
    explicit ViewLifecycleHandler(Callbacks callbacks, QWidget* content);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void later(const std::function<void()>& callback);

    const Callbacks callbacks_;
};

} // namespace kavri
