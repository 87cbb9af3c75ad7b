#pragma once

#include <QWidget>

#include <memory>

class QLabel;

namespace kavri {

class ColoredToggle;
class EventsWalkthroughViewModel;
class OnboardingViewModel;
class StyledButton;

// The events page: where the application lives, the hot keys that open the menu and join the
// next meeting, the switch for the two optional hot keys, and the button that opens the menu.
class EventsWalkthroughView final : public QWidget {
    Q_OBJECT
public:
    EventsWalkthroughView(std::shared_ptr<EventsWalkthroughViewModel> viewModel,
                          std::shared_ptr<OnboardingViewModel> onboardingViewModel,
                          QWidget* parent = nullptr);
    ~EventsWalkthroughView() override;

    void showMenuClicked();
    void cantFindAppClicked();

    EventsWalkthroughViewModel& viewModel() const { return *viewModel_; }
    StyledButton* showMenuButton() const { return showMenuButton_; }
    ColoredToggle* optionalShortcutsSwitch() const { return switch_; }
    QLabel* cantFindAppLink() const { return cantFindLink_; }
    QLabel* menuText() const { return menuText_; }
    QLabel* shortcutsText() const { return shortcutsText_; }
    QLabel* createMeetingText() const { return createMeetingText_; }
    QLabel* launchFocusText() const { return launchFocusText_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeMenuCard();
    QWidget* makeShortcutsSection();

    std::shared_ptr<EventsWalkthroughViewModel> viewModel_;
    std::shared_ptr<OnboardingViewModel> onboardingViewModel_;
    StyledButton* showMenuButton_ = nullptr;
    ColoredToggle* switch_ = nullptr;
    QLabel* cantFindLink_ = nullptr;
    QLabel* menuText_ = nullptr;
    QLabel* shortcutsText_ = nullptr;
    QLabel* createMeetingText_ = nullptr;
    QLabel* launchFocusText_ = nullptr;
};

} // namespace kavri
