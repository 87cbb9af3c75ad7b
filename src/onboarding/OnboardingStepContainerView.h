#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

namespace kavri {

class Container;
class OnboardingViewModel;

// The onboarding window's one view: the screen of the current step, built anew (with fresh
// page models) at every assignment of the step, also of the step already shown.
class OnboardingStepContainerView final : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingStepContainerView(Container& container, QWidget* parent = nullptr);
    ~OnboardingStepContainerView() override;

    OnboardingViewModel& viewModel() const { return *viewModel_; }
    QWidget* content() const { return content_; }

private:
    void render();
    QWidget* makeContent();

    Container& container_;
    std::shared_ptr<OnboardingViewModel> viewModel_;
    QPointer<QWidget> content_;
};

} // namespace kavri
