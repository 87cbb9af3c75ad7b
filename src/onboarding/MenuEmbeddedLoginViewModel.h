#pragma once

#include <QString>

#include <functional>

namespace kavri {

// The sign-in prompt of the menu; its only action leaves the application.
class MenuEmbeddedLoginViewModel final {
public:
    // The application's quit sequence, told which screen the quit came from.
    using QuitSequence = std::function<void(const QString& page)>;

    explicit MenuEmbeddedLoginViewModel(QuitSequence quit);

    // Logs "quitClicked" for this prompt, ends a running focus session and quits.
    void quitClicked() const;

private:
    QuitSequence quit_;
};

} // namespace kavri
