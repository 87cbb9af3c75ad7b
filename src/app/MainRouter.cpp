#include "app/MainRouter.h"

#include "account/FocusSessionRegistering.h"
#include "app/StatusBarController.h"

namespace kavri {

MainRouter::MainRouter(std::shared_ptr<FocusSessionRegistering> focusRepository,
                       std::unique_ptr<StatusBarController> statusBarController)
    : focusRepository_(std::move(focusRepository))
    , statusBarController_(std::move(statusBarController)) {}

MainRouter::~MainRouter() = default;

} // namespace kavri
