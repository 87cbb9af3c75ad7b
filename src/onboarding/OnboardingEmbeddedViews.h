#pragma once

// The views of the settings window and the focus tour that the walkthrough embeds.

#include <functional>

class QWidget;

namespace kavri {

class Container;

class OnboardingEmbeddedViews {
public:
    virtual ~OnboardingEmbeddedViews() = default;
    // The accounts page: the card that connects a calendar account; `cta` runs before the
    // account is connected in the browser.
    virtual QWidget* makeAddCalendarView(std::function<void()> cta) = 0;
    // The calendars page: the calendar accounts with their subscribe switches and a next button
    // that runs `next` (enabled while a calendar is subscribed).
    virtual QWidget* makeCalendarView(std::function<void()> next) = 0;
    // The focus page's walkthrough, above the frame's next button.
    virtual QWidget* makeFocusWalkthroughView() = 0;
    // The do-not-disturb section for every feature, in the notifications page's card.
    virtual QWidget* makeSettingsDNDViewForAll() = 0;
};

// The settings window's and the focus tour's own views, their models from the container.
class SettingsEmbeddedViews final : public OnboardingEmbeddedViews {
public:
    explicit SettingsEmbeddedViews(Container& container)
        : container_(container) {}
    QWidget* makeAddCalendarView(std::function<void()> cta) override;
    QWidget* makeCalendarView(std::function<void()> next) override;
    QWidget* makeFocusWalkthroughView() override;
    QWidget* makeSettingsDNDViewForAll() override;

private:
    Container& container_;
};

} // namespace kavri
