#pragma once

#include "platform/session/AlertPresenting.h"

#include <vector>

namespace kavri::test {

// Keeps every alert shown; a test answers them with choose().
class RecordingAlertPresenter final : public AlertPresenting {
public:
    void present(const Alert& alert, std::function<void(int chosen)> chosen) override {
        alerts.push_back(alert);
        pending.push_back(std::move(chosen));
    }

    void dismiss(const QString& title) override { dismissed.push_back(title); }

    // Answers the oldest alert still open.
    void choose(int index) {
        if (pending.empty())
            return;
        auto chosen = std::move(pending.front());
        pending.erase(pending.begin());
        if (chosen)
            chosen(index);
    }

    std::vector<Alert> alerts;
    std::vector<std::function<void(int)>> pending;
    std::vector<QString> dismissed;
};

} // namespace kavri::test
