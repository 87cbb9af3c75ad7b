#pragma once

#include <QWidget>

#include <memory>

class QLabel;

namespace kavri {

class OutlinedFieldRow;
class ReferAFriendSettingsViewModel;
class ShareKavriViewModel;
class StyledButton;

// The share section: the link in its field with a copy button, then mail and post buttons.
class ShareKavriView final : public QWidget {
    Q_OBJECT
public:
    explicit ShareKavriView(std::unique_ptr<ShareKavriViewModel> viewModel, QWidget* parent = nullptr);
    ~ShareKavriView() override;
    ShareKavriViewModel& viewModel() const { return *viewModel_; }
    OutlinedFieldRow* linkRow() const { return linkRow_; }

private:
    std::unique_ptr<ShareKavriViewModel> viewModel_;
    OutlinedFieldRow* linkRow_;
};

// The refer-a-friend page: the invitation form above the share section.
class ReferAFriendSettingsView final : public QWidget {
    Q_OBJECT
public:
    ReferAFriendSettingsView(std::unique_ptr<ReferAFriendSettingsViewModel> viewModel, ShareKavriView* share,
                             QWidget* parent = nullptr);
    ~ReferAFriendSettingsView() override;

    ReferAFriendSettingsViewModel& viewModel() const { return *viewModel_; }
    OutlinedFieldRow* fieldRow() const { return fieldRow_; }
    StyledButton* sendButton() const { return send_; }
    QWidget* alert() const { return alert_; }
    QLabel* status() const { return status_; }
    // The success mark before the status text; shown only after a successful invitation.
    QWidget* successMark() const { return successMark_; }

private:
    void refresh();

    std::unique_ptr<ReferAFriendSettingsViewModel> viewModel_;
    OutlinedFieldRow* fieldRow_;
    QWidget* alert_;
    StyledButton* send_;
    QWidget* successMark_;
    QLabel* status_;
};

} // namespace kavri
