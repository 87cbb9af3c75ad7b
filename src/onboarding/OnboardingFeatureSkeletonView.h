#pragma once

#include <QWidget>

#include <memory>
#include <vector>

namespace kavri {

class Container;
class OnboardingFeatureStepView;
class OnboardingViewModel;
class StyledButton;

// The walkthrough frame: the page of the current walkthrough step above the row of five tabs,
// with the "?" help button in the top right corner. Built anew for every step the window shows.
class OnboardingFeatureSkeletonView final : public QWidget {
    Q_OBJECT
public:
    OnboardingFeatureSkeletonView(Container& container, std::shared_ptr<OnboardingViewModel> viewModel,
                                  QWidget* parent = nullptr);

    QWidget* page() const { return page_; }
    const std::vector<OnboardingFeatureStepView*>& tabs() const { return tabs_; }
    StyledButton* helpButton() const { return helpButton_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* makePage(Container& container);
    void placeHelpButton();

    std::shared_ptr<OnboardingViewModel> viewModel_;
    QWidget* page_ = nullptr;
    std::vector<OnboardingFeatureStepView*> tabs_;
    StyledButton* helpButton_ = nullptr;
};

} // namespace kavri
