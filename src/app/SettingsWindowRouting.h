#pragma once

class QWidget;

namespace kavri {

class SettingsWindowRouting {
public:
    virtual ~SettingsWindowRouting() = default;
    // Opens the settings window, or brings it to the front when it is open.
    virtual void openSettingsWindow() = 0;
    // The open window, or null.
    virtual QWidget* window() const = 0;
};

} // namespace kavri
