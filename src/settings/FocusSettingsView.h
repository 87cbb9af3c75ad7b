#pragma once

#include <QWidget>

#include <memory>

namespace kavri {

class CheckBox;
class CocoaSlider;
class FocusCalendarBlockerView;
class FocusSettingsViewModel;
class NumericTextField;
class SettingsDNDView;
class StyledButton;

// The focus page: default lengths (slider and field side by side, breaks with a check box) and
// reset, the blocker calendar, the focus notifications, do-not-disturb and the link to the
// chat-workspace page.
class FocusSettingsView final : public QWidget {
    Q_OBJECT
public:
    // The two sections come made by the caller, each over its own model.
    FocusSettingsView(std::shared_ptr<FocusSettingsViewModel> viewModel, FocusCalendarBlockerView* blocker,
                      SettingsDNDView* dndSection, QWidget* parent = nullptr);
    ~FocusSettingsView() override;

    FocusSettingsViewModel& viewModel() const { return *viewModel_; }
    CocoaSlider* focusSlider() const { return focusSlider_; }
    CocoaSlider* breakSlider() const { return breakSlider_; }
    NumericTextField* focusField() const { return focusField_; }
    NumericTextField* breakField() const { return breakField_; }
    CheckBox* breaksBox() const { return breaksBox_; }
    QWidget* breakRow() const { return breakRow_; }
    StyledButton* resetButton() const { return resetButton_; }
    CheckBox* notificationsBox() const { return notificationsBox_; }
    CheckBox* soundBox() const { return soundBox_; }
    StyledButton* slackButton() const { return slackButton_; }

private:
    void refresh();

    std::shared_ptr<FocusSettingsViewModel> viewModel_;
    CocoaSlider* focusSlider_;
    CocoaSlider* breakSlider_;
    NumericTextField* focusField_;
    NumericTextField* breakField_;
    CheckBox* breaksBox_;
    QWidget* breakRow_;
    StyledButton* resetButton_;
    CheckBox* notificationsBox_;
    CheckBox* soundBox_;
    StyledButton* slackButton_;
};

} // namespace kavri
