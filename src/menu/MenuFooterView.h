#pragma once

#include "menu/FooterViewModel.h"
#include "menu/day/action/ActionWrapperViewModel.h"
#include "menu/focus/MenuFocusViewModel.h"
#include "menu/shell/ChildPopover.h"
#include "menu/tour/FocusTourTooltipViewModel.h"
#include "platform/Container.h"

#include <QPointer>
#include <QWidget>

namespace kavri {

class FocusTourToolTipPresenter;
class StyledButton;
class TextLine;

// The menu's bottom bar: settings, refer a friend, the day's score with the statistics on the
// web, and start focus; each also on its key (S, G, H, F). Kept while the menu is closed and
// renewed at each opening.
class MenuFooterView final : public QWidget {
    Q_OBJECT
public:
    explicit MenuFooterView(Container& container, QWidget* parent = nullptr);
    ~MenuFooterView() override;

    const std::shared_ptr<FooterViewModel>& viewModel() const { return viewModel_; }
    StyledButton* settingsButton() const { return settingsButton_; }
    StyledButton* referAFriendButton() const { return referButton_; }
    StyledButton* statsButton() const { return statsButton_; }
    StyledButton* startFocusButton() const { return focusButton_; }
    ChildPopover* statsToolTip() const { return statsToolTip_; }
    // Shows the focus tour's tool-tips over the menu; null without the tour.
    FocusTourToolTipPresenter* focusTourPresenter() const { return tourPresenter_; }

    // What a new opening of the menu asks of the kept footer.
    void renew() { viewModel_->renew(); }

    void openSettings();
    void openReferAFriend();
    void startFocus();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void renderStartFocus();
    void renderStatsToolTip();
    void toggleFocusPanel(bool show);

    std::shared_ptr<FooterViewModel> viewModel_;
    std::shared_ptr<ActionWrapperViewModel> actionWrapperViewModel_;
    std::shared_ptr<MenuFocusViewModel> menuFocusViewModel_;
    std::shared_ptr<MenuRouting> router_;
    StyledButton* settingsButton_;
    StyledButton* referButton_;
    StyledButton* statsButton_;
    StyledButton* focusButton_;
    QPointer<ChildPopover> statsToolTip_;
    std::shared_ptr<FocusTourTooltipViewModel> focusTour_;
    FocusTourToolTipPresenter* tourPresenter_ = nullptr;
    CancellableSet cancellables_;
};

} // namespace kavri
