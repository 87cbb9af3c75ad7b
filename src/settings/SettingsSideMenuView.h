#pragma once

// The left column of the settings window: one entry per page under the product header (the
// integration pages under their own), the shown page marked, and the quit entry at the bottom.
// From the keyboard the entries are one Tab stop, the shown page's, and the arrows move through
// the pages as in a list; the quit entry is a stop of its own. Return and Space press either.

#include "core/routing/SettingsElement.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;

namespace kavri {

class SettingsViewModel;
class SettingsSideMenuItem;

class SettingsSideMenuViewModel final {
public:
    // `quit` ends a running focus session and terminates the application.
    explicit SettingsSideMenuViewModel(std::function<void()> quit)
        : quit_(std::move(quit)) {}
    void quit() const {
        if (quit_)
            quit_();
    }

private:
    std::function<void()> quit_;
};

class SettingsSideMenuView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int width = 176;

    SettingsSideMenuView(SettingsViewModel& selection, SettingsSideMenuViewModel viewModel,
                         QWidget* parent = nullptr);

    // The tap action of an entry: selects its page and logs the click, also of the shown page.
    void selectElement(SettingsElement element);
    void quit() const { viewModel_.quit(); }
    // Selects the page `step` entries down (up when negative) from the shown one, as a tap on its
    // entry does, going round past either end or stopping there.
    void stepSelection(int step, bool wrap);

    SettingsSideMenuItem* item(SettingsElement element) const;
    SettingsSideMenuItem* selectedItem() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refreshSelection();

    SettingsViewModel& selection_;
    SettingsSideMenuViewModel viewModel_;
    std::vector<SettingsSideMenuItem*> items_;
};

// A 144 x 32 row of the side menu: icon and title, highlighted when selected or hovered.
class SettingsSideMenuItem final : public QWidget {
    Q_OBJECT
public:
    // `element` empty: the quit entry.
    SettingsSideMenuItem(std::optional<SettingsElement> element, QWidget* parent = nullptr);

    std::optional<SettingsElement> element() const { return element_; }
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    bool isHovered() const { return hovered_; }

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    void refreshLook();

    std::optional<SettingsElement> element_;
    bool selected_ = false;
    bool hovered_ = false;
    QLabel* icon_;
    QLabel* title_;
};

} // namespace kavri
