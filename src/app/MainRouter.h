#pragma once

#include <memory>

namespace kavri {

class FocusSessionRegistering;
class StatusBarController;

// Owns the status-bar controller for the life of the process; the rest of the application
// reaches the menu through it.
class MainRouter final {
public:
    // The focus repository may be absent while focus sessions are not part of the application.
    MainRouter(std::shared_ptr<FocusSessionRegistering> focusRepository,
               std::unique_ptr<StatusBarController> statusBarController);
    ~MainRouter();

    StatusBarController& statusBarController() const { return *statusBarController_; }
    const std::shared_ptr<FocusSessionRegistering>& focusRepository() const { return focusRepository_; }

private:
    std::shared_ptr<FocusSessionRegistering> focusRepository_;
    std::unique_ptr<StatusBarController> statusBarController_;
};

} // namespace kavri
