#pragma once

#include "platform/session/AlertPresenting.h"

namespace kavri {

// Application-modal (or, when asked, non-modal) informational message boxes. The first button is the default
// one; the others (or the only one) answer Escape.
class MessageBoxAlertPresenter final : public AlertPresenting {
public:
    void present(const Alert& alert, std::function<void(int chosen)> chosen) override;
    void dismiss(const QString& title) override;
};

} // namespace kavri
