#pragma once

#include <QWidget>

#include <array>
#include <memory>

namespace kavri {

class HotKeyRecorder;
class HotKeyServicing;
class ShortcutNames;

// The shortcuts page: one recorder for each of the application's four hot keys. The recorders
// store; the page logs each change.
class ShortcutSettingsView final : public QWidget {
    Q_OBJECT
public:
    ShortcutSettingsView(std::shared_ptr<HotKeyServicing> hotKeys, std::shared_ptr<ShortcutNames> names,
                         QWidget* parent = nullptr);

    // Open the menu, join the next meeting, ad-hoc meeting, start focus mode.
    HotKeyRecorder* recorder(int row) const { return recorders_[row]; }

private:
    std::array<HotKeyRecorder*, 4> recorders_{};
};

} // namespace kavri
