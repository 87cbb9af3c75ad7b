#pragma once

#include <QWidget>

#include <memory>

namespace kavri {

class SettingsWindowRouting;
class StyledButton;

// What the application does for the user's day: the logo and four short lines on a card.
class NoCalendarPlaceholderView final : public QWidget {
    Q_OBJECT
public:
    explicit NoCalendarPlaceholderView(QWidget* parent = nullptr);
};

// The menu's stand-in for the day while no calendar is subscribed: the placeholder card and a
// row whose button opens the settings on the calendar accounts. Logs nothing.
class CalendarSetupView final : public QWidget {
    Q_OBJECT
public:
    explicit CalendarSetupView(std::shared_ptr<SettingsWindowRouting> settingsRouter,
                               QWidget* parent = nullptr);

    StyledButton* setUpButton() const { return setUp_; }
    // Opens the window (or brings it forward), then shows the calendar page: the pipeline
    // keeps nothing, so the window must be there first.
    void setUpClicked();

private:
    std::shared_ptr<SettingsWindowRouting> settingsRouter_;
    StyledButton* setUp_;
};

} // namespace kavri
