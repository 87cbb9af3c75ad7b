#pragma once

#include <QWidget>

#include <memory>

class QLabel;

namespace kavri {

class CheckBox;
class SlackSettingsViewModel;
class StyledButton;

// The chat-workspace page: the connection box with connect or disconnect, and while connected
// the two focus options and, with a subscribed calendar, the link to the in-a-meeting settings.
class SlackSettingsView final : public QWidget {
    Q_OBJECT
public:
    explicit SlackSettingsView(std::shared_ptr<SlackSettingsViewModel> viewModel, QWidget* parent = nullptr);
    ~SlackSettingsView() override;

    SlackSettingsViewModel& viewModel() const { return *viewModel_; }
    StyledButton* connectionButton() const { return connectionButton_; }
    QWidget* explanation() const { return explanation_; }
    QWidget* options() const { return options_; }
    QWidget* inMeeting() const { return inMeeting_; }
    CheckBox* pauseBox() const { return pauseBox_; }
    CheckBox* shareGoalBox() const { return shareGoalBox_; }
    QLabel* optionsError() const { return optionsError_; }
    StyledButton* inMeetingButton() const { return inMeetingButton_; }

private:
    void refresh();

    std::shared_ptr<SlackSettingsViewModel> viewModel_;
    QWidget* explanation_;
    QLabel* connectionLabel_;
    StyledButton* connectionButton_;
    QWidget* options_;
    CheckBox* pauseBox_;
    CheckBox* shareGoalBox_;
    QLabel* optionsError_;
    QWidget* inMeeting_;
    StyledButton* inMeetingButton_;
};

} // namespace kavri
