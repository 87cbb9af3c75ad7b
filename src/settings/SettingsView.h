#pragma once

// The settings window's content: the side menu and, beside it, the page of the selection. Every
// published selection builds the page (and its model) anew, also when it names the page shown.

#include "core/routing/SettingsElement.h"
#include "settings/PassedOverPage.h"

#include <QWidget>

#include <functional>
#include <memory>

class QStackedWidget;

namespace kavri {

class SettingsViewModel;
class SettingsSideMenuView;
class SettingsSideMenuViewModel;

class SettingsView final : public QWidget {
    Q_OBJECT
public:
    // Builds the page of an element; a page not built yet may be an empty widget.
    using PageFactory = std::function<QWidget*(SettingsElement)>;

    static constexpr int pageColumnWidth = 440;
    static constexpr int pageWidth = 395;

    SettingsView(std::unique_ptr<SettingsViewModel> viewModel, SettingsSideMenuViewModel sideMenu,
                 PageFactory makePage, QWidget* parent = nullptr);
    ~SettingsView() override;

    SettingsViewModel& viewModel() const { return *viewModel_; }
    SettingsSideMenuView* sideMenu() const { return sideMenu_; }
    QWidget* page() const { return page_; }

Q_SIGNALS:
    void pageRebuilt(SettingsElement element);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showPage(SettingsElement element);
    void pageMayBeChosen(QWidget* focus);

    std::unique_ptr<SettingsViewModel> viewModel_;
    PageFactory makePage_;
    SettingsSideMenuView* sideMenu_;
    QWidget* pageColumn_;
    QStackedWidget* pages_;
    QWidget* page_ = nullptr;
    // The next page shown is one the keys walk to.
    bool walking_ = false;
    // The shown page was walked to and the user has not gone into it yet.
    bool passedOver_ = false;
    // The keyboard is being handed from the old page to the new one.
    bool handingOver_ = false;
};

} // namespace kavri
