/*
 * Declares a Qt widget that owns its view model and gives out the model and single controls
 * through accessors. The three dropdowns live in one array, and a parallel array of flags under
 * the same index holds whether each one is shown.
 */
#pragma once

#include <QWidget>

#include <memory>

class QLabel;

namespace kavri {

class CheckBox;
class DropdownView;
class MeetingSettingsViewModel;
class OutlinedFieldRow;
class StyledButton;

// The meetings page: browsers for links, meeting apps, the ad-hoc meeting service with its
// custom link, the do-not-disturb section when given, and the way to the Slack page.
class MeetingSettingsView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int dropDownWidth = 184;

    explicit MeetingSettingsView(std::unique_ptr<MeetingSettingsViewModel> viewModel,
                                 QWidget* dndSection = nullptr, QWidget* parent = nullptr);
    ~MeetingSettingsView() override;

    MeetingSettingsViewModel& viewModel() const { return *viewModel_; }
    DropdownView* defaultBrowserDropdown() const { return dropdowns_[0]; }
    DropdownView* meetBrowserDropdown() const { return dropdowns_[1]; }
    DropdownView* serviceDropdown() const { return dropdowns_[2]; }
    CheckBox* zoomCheckBox() const { return zoom_; }
    CheckBox* teamsCheckBox() const { return teams_; }
    OutlinedFieldRow* customLinkRow() const { return customRow_; }
    StyledButton* saveButton() const { return save_; }
    QLabel* outcome() const { return outcome_; }
    // There is no range check, so the index must be 0, 1 or 2.
    bool isShown(int dropdown) const { return shown_[dropdown]; }

private:
    void refresh();
    void setShown(int dropdown, bool shown);

    std::unique_ptr<MeetingSettingsViewModel> viewModel_;
    // Index 0 is the default browser, 1 the meet browser and 2 the meeting service. The accessors
    // above and shown_ rely on these positions, so a reordering has to touch them together.
    DropdownView* dropdowns_[3] = {};
    bool shown_[3] = {false, false, false};
    CheckBox* zoom_;
    CheckBox* teams_;
    QWidget* customBlock_;
    OutlinedFieldRow* customRow_;
    StyledButton* save_;
    QLabel* outcome_;
};

} // namespace kavri
