#pragma once

#include <QWidget>

class QLabel;

#include <functional>
#include <memory>

namespace kavri {

class DropdownView;
class NotificationSettingsViewModel;

// The notifications page: meeting, reflection and goal reminders with the lead time, the sound,
// focus notifications, and a tip while no notification server runs.
class NotificationSettingsView final : public QWidget {
    Q_OBJECT
public:
    // `openDesktopSettings` is empty when this desktop's notification settings are not installed.
    NotificationSettingsView(std::unique_ptr<NotificationSettingsViewModel> viewModel,
                             std::function<void()> openDesktopSettings, QWidget* parent = nullptr);
    ~NotificationSettingsView() override;

    NotificationSettingsViewModel& viewModel() const { return *viewModel_; }
    DropdownView* meetingDropdown() const { return meetingDropdown_; }
    DropdownView* soundDropdown() const { return soundDropdown_; }
    QWidget* permissionTip() const { return tip_; }
    QLabel* leadTimeError() const { return leadTimeError_; }
    bool meetingDropdownIsShown() const { return meetingDropdownIsShown_; }
    bool soundDropdownIsShown() const { return soundDropdownIsShown_; }

private:
    void refresh();
    void setMeetingDropdownIsShown(bool shown);
    void setSoundDropdownIsShown(bool shown);

    std::unique_ptr<NotificationSettingsViewModel> viewModel_;
    DropdownView* meetingDropdown_;
    DropdownView* soundDropdown_;
    QLabel* leadTimeError_;
    QWidget* tip_;
    bool meetingDropdownIsShown_ = false;
    bool soundDropdownIsShown_ = false;
};

} // namespace kavri
