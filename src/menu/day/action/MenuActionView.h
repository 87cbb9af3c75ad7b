#pragma once

#include "design/drawing/LaidOutLine.h"
#include "menu/day/action/MenuActionViewModel.h"

#include <QWidget>

#include <memory>

namespace kavri {

class HoverShortcutTooltip;
class ProgressBar;
class StyledButton;

// The 56-high join and running-late bar of a meeting: time, status and title on the left, the
// elapsed part of a meeting under way along the bottom, the join button and (with other
// attendees) the running-late button on the right.
class MenuActionView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int barHeight = 56;
    static constexpr int buttonColumnWidth = 80;

    // `joinShortcut` is the join hot key's text for the tool-tip.
    MenuActionView(std::shared_ptr<MenuActionViewModel> viewModel, bool demoMeeting,
                   const QString& joinShortcut, QWidget* parent = nullptr);

    const std::shared_ptr<MenuActionViewModel>& viewModel() const { return viewModel_; }
    StyledButton* joinButton() const { return joinButton_; }
    StyledButton* lateButton() const { return lateButton_; }
    HoverShortcutTooltip* joinTooltip() const { return joinTooltip_; }
    // The join hot key recorded anew while the bar was kept.
    void setJoinShortcut(const QString& joinShortcut);
    // Whether the progress bar shows (the meeting is under way) and its value.
    bool showsProgress() const;
    float progress() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void layoutButtons();
    QPointF joinTooltipOffset() const;
    void renderProgress();
    // While shown, the time text is drawn again the moment it reads differently.
    void followTimeText();

    std::shared_ptr<MenuActionViewModel> viewModel_;
    bool demoMeeting_;
    StyledButton* joinButton_;
    StyledButton* lateButton_ = nullptr;
    HoverShortcutTooltip* joinTooltip_ = nullptr;
    ProgressBar* progressBar_ = nullptr;
    AnyCancellable timeText_;
    // The bar's three lines as last drawn, shaped again only when they read differently.
    LaidOutLine rangeLine_;
    LaidOutLine statusLine_;
    LaidOutLine titleLine_;
};

} // namespace kavri
