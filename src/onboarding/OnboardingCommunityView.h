#pragma once

#include <QWidget>

#include <memory>

namespace kavri {

class OnboardingCommunityViewModel;
class StyledButton;

// The last onboarding screen: the invitation to the community chat workspace and the way to
// start the application. Leaving it in any way (a button, the window's close button, another
// step) completes onboarding; minimising the window does not.
class OnboardingCommunityView final : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingCommunityView(std::shared_ptr<OnboardingCommunityViewModel> viewModel,
                                     QWidget* parent = nullptr);
    ~OnboardingCommunityView() override;

    void skipAndStartClicked();
    static void markOnboardingCompleted();

    StyledButton* joinButton() const { return joinButton_; }
    StyledButton* skipButton() const { return skipButton_; }

protected:
    void hideEvent(QHideEvent* event) override;

private:
    std::shared_ptr<OnboardingCommunityViewModel> viewModel_;
    StyledButton* joinButton_ = nullptr;
    StyledButton* skipButton_ = nullptr;
};

} // namespace kavri
