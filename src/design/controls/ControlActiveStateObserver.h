#pragma once

// Runs an action when the window that shows a view changes its control-active state:
//   key       the view's window is the active window
//   active    the application is active, but another of its windows is the active one
//   inactive  the application is not active
// Each change of state runs the action of the new state (when given); the state at
// construction runs nothing.

#include "design/controls/ChangeTracked.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace kavri {

enum class ControlActiveState { key, active, inactive };

class ControlActiveStateObserver final : public QObject {
    Q_OBJECT
public:
    // Lives as long as `view`.
    ControlActiveStateObserver(QWidget* view, std::function<void()> onKey, std::function<void()> onInactive,
                               std::function<void()> onActive);

    ControlActiveState controlActiveState() const { return state_.value(); }
    static ControlActiveState stateOf(const QWidget* view);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchWindow();
    void refresh();

    QPointer<QWidget> view_;
    QPointer<QWidget> window_;
    std::function<void()> onKey_, onInactive_, onActive_;
    ChangeTracked<ControlActiveState> state_;
};

// Runs `onReturn` each time the window showing `view` becomes the active window again after the
// user left it while the view was on screen; being shown, and the first activation, run nothing.
// Lives as long as `view`.
void observeWindowReturns(QWidget* view, std::function<void()> onReturn);

} // namespace kavri
