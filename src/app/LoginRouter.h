#pragma once

#include "app/LoginRouting.h"
#include "app/RouterWindow.h"

#include <QObject>

#include <functional>

namespace kavri {

// The login window, 450 x 412, with the sign-in screen. The window stays referenced after it
// closes, until the next open replaces it.
class LoginRouter final : public QObject, public LoginRouting {
    Q_OBJECT
public:
    // Builds a new sign-in screen, with its own model, for each window.
    using RootViewFactory = std::function<QWidget*()>;

    explicit LoginRouter(RootViewFactory makeLoginView, QObject* parent = nullptr);

    void openLoginWindow() override;
    void closeLoginWindow() override;
    RouterWindow* window() const { return window_.get(); }

    static WindowLook windowLook();

private:
    RootViewFactory makeLoginView_;
    RouterWindowPtr window_;
};

} // namespace kavri
