#pragma once

#include <QWidget>

#include <array>
#include <memory>

class QLabel;

namespace kavri {

class CheckBox;
class ColoredToggle;
class DropdownView;
class MenuBarSettingsViewModel;

// The menu-bar page: which events the menu lists, when the status item announces the next
// meeting, whether and how long its title shows, and the time format.
class MenuBarSettingsView final : public QWidget {
    Q_OBJECT
public:
    enum Dropdown { upcomingMeetings, statusBarLength, timeFormat };

    explicit MenuBarSettingsView(std::unique_ptr<MenuBarSettingsViewModel> viewModel,
                                 QWidget* parent = nullptr);
    ~MenuBarSettingsView() override;

    MenuBarSettingsViewModel& viewModel() const { return *viewModel_; }
    // Past, tomorrow, declined, pending, personal, all-day.
    CheckBox* checkBox(int flag) const { return checkBoxes_[flag]; }
    QLabel* flagsError() const { return flagsError_; }
    ColoredToggle* titleSwitch() const { return titleSwitch_; }
    QWidget* lengthRow() const { return lengthRow_; }
    DropdownView* dropdown(Dropdown which) const { return dropdowns_[which]; }
    bool isShown(Dropdown which) const { return shown_[which]; }

private:
    void refresh();
    void setShown(Dropdown which, bool shown);

    std::unique_ptr<MenuBarSettingsViewModel> viewModel_;
    std::array<CheckBox*, 6> checkBoxes_{};
    QLabel* flagsError_ = nullptr;
    ColoredToggle* titleSwitch_ = nullptr;
    QWidget* lengthRow_ = nullptr;
    std::array<DropdownView*, 3> dropdowns_{};
    std::array<bool, 3> shown_{};
};

} // namespace kavri
