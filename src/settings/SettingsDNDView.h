#pragma once

#include "core/contracts/FocusDNDHandling.h"

#include <QWidget>

#include <memory>

class QLabel;

namespace kavri {

class CheckBox;
class SettingsDNDViewModel;
class StyledButton;

// The do-not-disturb section of the focus and meetings pages and of the onboarding: with a
// desktop switch found, the check boxes of its feature (`all` shows both); without one, what the
// feature does, a link to look again and a link to the help page. It looks again whenever its
// window becomes active again, not when it is first shown.
class SettingsDNDView final : public QWidget {
    Q_OBJECT
public:
    SettingsDNDView(std::shared_ptr<SettingsDNDViewModel> viewModel, DNDFeatureType feature,
                    QWidget* parent = nullptr);
    ~SettingsDNDView() override;

    SettingsDNDViewModel& viewModel() const { return *viewModel_; }
    DNDFeatureType feature() const { return feature_; }
    CheckBox* focusBox() const { return focusBox_; }     // null for `meeting`
    CheckBox* meetingBox() const { return meetingBox_; } // null for `focus`
    QWidget* notInstalled() const { return notInstalled_; }
    QLabel* description() const { return description_; }
    StyledButton* checkAgainButton() const { return checkAgain_; }
    StyledButton* helpButton() const { return help_; }

private:
    void refresh();

    std::shared_ptr<SettingsDNDViewModel> viewModel_;
    DNDFeatureType feature_;
    CheckBox* focusBox_ = nullptr;
    CheckBox* meetingBox_ = nullptr;
    QWidget* notInstalled_;
    QLabel* description_;
    StyledButton* checkAgain_;
    StyledButton* help_;
};

} // namespace kavri
