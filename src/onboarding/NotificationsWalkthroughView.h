#pragma once

#include <QWidget>

#include <memory>

namespace kavri {

class NotificationsWalkthroughViewModel;
class TextRunsLabel;

// The notifications page: why the application notifies, where notifications are switched on
// (with a link to the desktop's settings, when it has a program for them), and the
// do-not-disturb section. Each time the user comes back to its window it asks for
// notifications when they are not allowed yet.
class NotificationsWalkthroughView final : public QWidget {
    Q_OBJECT
public:
    // `dndSection`: the do-not-disturb section shown under the settings guide.
    NotificationsWalkthroughView(std::shared_ptr<NotificationsWalkthroughViewModel> viewModel,
                                 QWidget* dndSection, QWidget* parent = nullptr);
    ~NotificationsWalkthroughView() override;

    NotificationsWalkthroughViewModel& viewModel() const { return *viewModel_; }
    TextRunsLabel* settingsLink() const { return settingsLink_; }

private:
    std::shared_ptr<NotificationsWalkthroughViewModel> viewModel_;
    TextRunsLabel* settingsLink_ = nullptr;
};

} // namespace kavri
