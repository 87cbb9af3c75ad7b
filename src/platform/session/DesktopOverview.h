#pragma once

#include <functional>

namespace kavri {

// The desktop's overview of windows and applications (GNOME Shell's, where a session starts),
// which covers every window while it shows.
class DesktopOverview {
public:
    virtual ~DesktopOverview() = default;
    // Asks whether the overview shows; `answer` runs once, on the main loop, with the desktop's
    // word, or with false when nobody answers for an overview (another desktop, none yet) or the
    // answer does not come in time.
    virtual void readShown(std::function<void(bool)> answer) = 0;
    // Leaves the overview for the desktop's windows.
    virtual void hide() = 0;
};

} // namespace kavri
