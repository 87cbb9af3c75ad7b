#pragma once

#include "core/Constants.h"
#include "platform/Reactive.h"

#include <QAbstractButton>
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

// A theme choice: its picture over its label, the label highlighted when chosen. The three tiles
// are a group of radio buttons to the keyboard: one Tab stop, the chosen tile's, whose arrows
// choose the next tile and Space the one it is on.
class ThemeTile final : public QAbstractButton {
    Q_OBJECT
public:
    ThemeTile(AppearanceScheme scheme, QWidget* parent = nullptr);
    AppearanceScheme scheme() const { return scheme_; }
    bool isSelected() const { return isChecked(); }
    void setSelected(bool selected);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppearanceScheme scheme_;
    class TileLabel* label_;
};

} // namespace kavri
