#pragma once

#include "focus/FocusActionViewModel.h"
#include "menu/focus/FocusPanelLinks.h"
#include "menu/focus/IntegrationStatusReading.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;

namespace kavri {

class ChildPopover;
class FocusProgressBar;
class HoverShortcutTooltip;
class KeyButton;
class StyledButton;

// The running session's card: timer, progress, the calendar strip, the goal with editing in
// place, pause/resume and stop (P and E), skip or end during a break, and the warning badge.
class FocusActionView final : public QWidget {
    Q_OBJECT
public:
    struct Dependencies {
        std::shared_ptr<FocusActionViewModel> viewModel;
        std::shared_ptr<FocusSessionRegistering> focusRepository;
        std::shared_ptr<IntegrationStatusReading> integrations; // may be null
        SettingsPageOpener openSettings;
    };

    FocusActionView(Dependencies dependencies, QColor calendarBlockerEventColor, QWidget* parent = nullptr);
    ~FocusActionView() override;

    // Which controls stand beside the timer.
    enum class Controls { pauseAndStop, endFocus, skipBreak };
    Controls controls() const;
    // The hover bubble that shows, by priority pause, resume, end.
    enum class Hover { none, pause, resume, end };
    static Hover chosenHover(bool pause, bool resume, bool end);
    // The width of the break fill in a card `width` wide.
    int breakFillWidth(int width) const;
    bool showsBadge() const;

    // The actions of the buttons and keys; `userAction` is "click" or "keyPressed".
    void pressPauseOrResume(const QString& userAction);
    void pressStopOrEndFocus(const QString& userAction);
    void pressSkipBreak();
    void pressEdit();
    void commitGoal();
    void toggleBadge();
    void setHover(Hover which, bool inside);
    void hoverTitle(bool inside);
    // The hover bubble showing now.
    Hover shownHover() const { return chosenHover(hoverPause_, hoverResume_, hoverEnd_); }

    QLineEdit* goalField() const { return goalField_; }
    QLabel* timerLabel() const { return timer_; }
    QLabel* titleLabel() const { return title_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void showSeconds(bool shown);
    void rebuildProgressBar();

    Dependencies d_;
    QColor stripColor_;
    QWidget* content_;
    QWidget* strip_;
    QLabel* caption_;
    QWidget* titleGroup_;
    QLabel* title_;
    StyledButton* editButton_;
    QLineEdit* goalField_;
    StyledButton* badge_;
    StyledButton* captionBadge_;
    QLabel* timer_;
    StyledButton* pauseButton_;
    StyledButton* resumeButton_;
    StyledButton* stopButton_;
    StyledButton* endFocusButton_;
    StyledButton* skipBreakButton_;
    KeyButton* pKey_;
    KeyButton* eKey_;
    QPointer<FocusProgressBar> progressBar_;
    std::vector<FocusTimeFrame> drawnFrames_;
    std::unique_ptr<HoverShortcutTooltip> pauseTip_;
    std::unique_ptr<HoverShortcutTooltip> resumeTip_;
    std::unique_ptr<HoverShortcutTooltip> endTip_;
    bool hoverPause_ = false;
    bool hoverResume_ = false;
    bool hoverEnd_ = false;
    QPointer<ChildPopover> errorPopup_;
    // The failure the caption tells; empty while it shows its own text.
    QString shownError_;
    bool stale_ = false;
    // Whether this card told the countdown that its seconds are on screen.
    bool showsSeconds_ = false;
    bool negativeBadge_ = false;
};

} // namespace kavri
