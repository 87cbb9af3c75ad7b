#pragma once

// The left column of the settings window: one entry per page under the product header (the
// integration pages under their own), the shown page marked, and the quit entry at the bottom.
// The entries are a list: one Tab stop, whose current entry is the shown page's; the arrows, Home
// and End walk the pages, Return and Space press the entry. The quit entry is a stop of its own.

#include "core/routing/SettingsElement.h"

#include <QListWidget>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace kavri {

class SettingsViewModel;
class SettingsQuitEntry;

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

// The entries and their headers. A click selects an entry when it is let go over it, as a tap;
// the keys move the current entry as in any list.
class SettingsSideMenuList final : public QListWidget {
    Q_OBJECT
public:
    explicit SettingsSideMenuList(QWidget* parent = nullptr);

    using QListWidget::item;
    QListWidgetItem* item(SettingsElement element) const;
    std::optional<SettingsElement> element(const QListWidgetItem* item) const;
    // The 144 x 32 row an entry draws in, in the viewport.
    QRect entryRect(const QListWidgetItem* item) const;
    // The same within the rectangle of its item.
    static QRect entryRectIn(const QRect& itemRect);

Q_SIGNALS:
    // A click on an entry, or Return or Space on the current one.
    void entryPressed(SettingsElement element);
    // A key other than those moved the current entry (the arrows, Home, End, a letter).
    void walked(SettingsElement element);

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    QPersistentModelIndex pressed_;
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
    // Selects the page `step` entries down (up when negative) from the shown one, going round
    // past either end, and logs it as a tap on its entry does.
    void stepSelection(int step);

    SettingsSideMenuList* list() const { return list_; }
    SettingsQuitEntry* quitEntry() const { return quit_; }

Q_SIGNALS:
    // The page about to be selected is one the keys walk to: passed over, not yet chosen.
    void walking();

private:
    void refreshSelection();

    SettingsViewModel& selection_;
    SettingsSideMenuViewModel viewModel_;
    SettingsSideMenuList* list_;
    SettingsQuitEntry* quit_;
};

// The 144 x 32 quit row: its icon and title, highlighted while hovered.
class SettingsQuitEntry final : public QWidget {
    Q_OBJECT
public:
    explicit SettingsQuitEntry(QWidget* parent = nullptr);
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

    bool hovered_ = false;
    QLabel* icon_;
    QLabel* title_;
};

} // namespace kavri
