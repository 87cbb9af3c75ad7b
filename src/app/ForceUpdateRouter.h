#pragma once

#include "app/ForceUpdateWindowRouting.h"
#include "app/RouterWindow.h"

#include <QObject>

#include <functional>

namespace kavri {

// The forced-update window: 430 x 310, titled, without a close button, above normal windows.
// It stays until the application quits; opening it again replaces it.
class ForceUpdateRouter final : public QObject, public ForceUpdateWindowRouting {
    Q_OBJECT
public:
    using RootViewFactory = std::function<QWidget*()>;

    explicit ForceUpdateRouter(RootViewFactory makeForceUpdateView, QObject* parent = nullptr);

    void openForceUpdateWindow() override;
    RouterWindow* window() const { return window_.get(); }

    static WindowLook windowLook();

private:
    RootViewFactory makeForceUpdateView_;
    RouterWindowPtr window_;
};

} // namespace kavri
