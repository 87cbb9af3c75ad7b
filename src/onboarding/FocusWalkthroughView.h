#pragma once

#include "menu/tour/FocusTourTooltipViewModel.h"
#include "onboarding/FocusWalkthroughViewModel.h"

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;

namespace kavri {

class Container;
class StyledButton;
class ViewLifecycleHandler;

// The onboarding's focus page: the chat-workspace status row, the blocker calendar and the
// button that opens the menu and starts the focus tour there.
class FocusWalkthroughView final : public QWidget {
    Q_OBJECT
public:
    struct Dependencies {
        std::shared_ptr<FocusWalkthroughViewModel> viewModel;
        std::shared_ptr<FocusTourTooltipViewModel> focusTourViewModel;
        // The blocker calendar's picker (may be null while calendars are not available).
        QWidget* blockerPicker = nullptr;
        std::function<void()> showMenu;
    };

    explicit FocusWalkthroughView(Dependencies dependencies, QWidget* parent = nullptr);
    ~FocusWalkthroughView() override;

    StyledButton* integrationButton() const { return integrationButton_; }
    StyledButton* showMeButton() const { return showMe_; }
    QLabel* integrationTitle() const { return integrationTitle_; }

    void showMeClicked();
    void integrationButtonClicked();
    void pageWillDisappear();

private:
    void renderIntegration();

    Dependencies d_;
    QLabel* integrationTitle_;
    StyledButton* integrationButton_;
    StyledButton* showMe_;
    ViewLifecycleHandler* lifecycle_ = nullptr;
};

// The page as the walkthrough frame hosts it, its models from the container.
QWidget* makeFocusWalkthroughPage(Container& container);

// The page's model (one per resolution); `showMenu` opens the menu pop-up at the user's request
// (it takes the keyboard).
void registerFocusWalkthrough(Container& container, std::function<void(Container&)> showMenu);

} // namespace kavri
