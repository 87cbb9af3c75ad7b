#pragma once

#include <QWidget>

#include <functional>
#include <memory>

namespace kavri {

class AppUpdateHandling;
class MailComposing;
class StyledButton;
class TextRunsLabel;

// The content of the forced-update window: quit or update, and a line to write to support
// when updating fails. It keeps no state.
class ForceUpdateView final : public QWidget {
    Q_OBJECT
public:
    // `quit` runs the application's quit sequence for this screen.
    ForceUpdateView(std::shared_ptr<AppUpdateHandling> updateHandler,
                    std::shared_ptr<MailComposing> mailComposer, std::function<void()> quit,
                    QWidget* parent = nullptr);

    void quitClicked();
    void updateClicked();
    void contactClicked();

    StyledButton* quitButton() const { return quitButton_; }
    StyledButton* updateButton() const { return updateButton_; }
    TextRunsLabel* contactLine() const { return contactLine_; }

private:
    std::shared_ptr<AppUpdateHandling> updateHandler_;
    std::shared_ptr<MailComposing> mailComposer_;
    std::function<void()> quit_;
    StyledButton* quitButton_ = nullptr;
    StyledButton* updateButton_ = nullptr;
    TextRunsLabel* contactLine_ = nullptr;
};

} // namespace kavri
