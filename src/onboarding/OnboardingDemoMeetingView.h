#pragma once

#include <QWidget>

#include <functional>

namespace kavri {

class Container;
class GIFView;
class StyledButton;

// The demo meeting's window content: what just happened, an animation of joining, next (on to
// the focus page) and the help button.
class OnboardingDemoMeetingView final : public QWidget {
    Q_OBJECT
public:
    // The onboarding step code of the walkthrough's focus page.
    static constexpr qint64 focusPageCode = 23;

    struct Dependencies {
        // The router's open windows, or null.
        std::function<QWidget*()> onboardingWindow;
        std::function<QWidget*()> demoMeetingWindow;
        // The onboarding's help action.
        std::function<void()> troubleshoot;
    };

    explicit OnboardingDemoMeetingView(Dependencies dependencies, QWidget* parent = nullptr);

    StyledButton* nextButton() const { return next_; }
    StyledButton* helpButton() const { return help_; }
    GIFView* animation() const { return animation_; }

    void nextClicked();
    void troubleshootClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    Dependencies d_;
    GIFView* animation_;
    StyledButton* next_;
    StyledButton* help_;
};

// The window's content with the application's services; the two functions give the router's
// open windows.
QWidget* makeOnboardingDemoMeetingView(Container& container, std::function<QWidget*()> onboardingWindow,
                                       std::function<QWidget*()> demoMeetingWindow);

} // namespace kavri
