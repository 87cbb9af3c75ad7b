#pragma once

#include "core/Constants.h"
#include "platform/Reactive.h"

#include <QWidget>

#include <map>
#include <memory>

namespace kavri {

class PreferencesSettingsViewModel;
class ColoredToggle;
class StyledButton;
class ThemeTile;

// The preferences page: start-up, taskbar, working hours, theme, updates and signing out.
class PreferencesSettingsView final : public QWidget {
    Q_OBJECT
public:
    explicit PreferencesSettingsView(std::unique_ptr<PreferencesSettingsViewModel> viewModel,
                                     QWidget* parent = nullptr);
    ~PreferencesSettingsView() override;

    PreferencesSettingsViewModel& viewModel() const { return *viewModel_; }
    ThemeTile* themeTile(AppearanceScheme scheme) const { return tiles_.at(scheme); }

private:
    void refreshTiles(AppearanceScheme selected);

    std::unique_ptr<PreferencesSettingsViewModel> viewModel_;
    std::map<AppearanceScheme, ThemeTile*> tiles_;
    AnyCancellable appearanceScheme_;
};

// A theme choice: its picture over its label, the label highlighted when chosen.
class ThemeTile final : public QWidget {
    Q_OBJECT
public:
    ThemeTile(AppearanceScheme scheme, QWidget* parent = nullptr);
    AppearanceScheme scheme() const { return scheme_; }
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    AppearanceScheme scheme_;
    bool selected_ = false;
    class TileLabel* label_;
};

} // namespace kavri
