#pragma once

class QWidget;

namespace kavri {

// Opens the settings window.
class SettingsWindowRouting {
public:
    virtual ~SettingsWindowRouting() = default;
    // Opens the window, or brings the open one to the front unchanged.
    virtual void openSettingsWindow() = 0;
    // The open window, or null.
    virtual QWidget* window() const = 0;
};

} // namespace kavri
