#pragma once

#include <QWidget>

#include <memory>

class QLabel;

namespace kavri {

class FeatureSetupViewModel;
class StyledButton;

// The one-line set-up card of the menu: the feature's icon, its sentence, and the action and
// dismiss buttons stacked on the right.
class FeatureSetupView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int height = 56;
    static constexpr qreal cornerRadius = 4;

    explicit FeatureSetupView(std::unique_ptr<FeatureSetupViewModel> viewModel, QWidget* parent = nullptr);
    ~FeatureSetupView() override;

    FeatureSetupViewModel& viewModel() const { return *viewModel_; }
    QWidget* icon() const { return icon_; }
    QLabel* description() const { return description_; }
    StyledButton* actionButton() const { return action_; }
    StyledButton* dismissButton() const { return dismiss_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<FeatureSetupViewModel> viewModel_;
    QWidget* icon_ = nullptr;
    QLabel* description_ = nullptr;
    StyledButton* action_ = nullptr;
    StyledButton* dismiss_ = nullptr;
};

} // namespace kavri
