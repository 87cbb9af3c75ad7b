#pragma once

#include "design/drawing/DrawingBlocks.h"

#include <memory>

class QLabel;

namespace kavri {

class FeatureSetupViewModel;
class StyledButton;

// The one-line set-up card of the menu: the feature's icon, its sentence, and the action and
// dismiss buttons stacked on the right, on an outlined card.
class FeatureSetupView final : public ColorBox {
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

private:
    std::unique_ptr<FeatureSetupViewModel> viewModel_;
    QWidget* icon_ = nullptr;
    QLabel* description_ = nullptr;
    StyledButton* action_ = nullptr;
    StyledButton* dismiss_ = nullptr;
};

} // namespace kavri
