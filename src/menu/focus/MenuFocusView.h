#pragma once

#include "menu/focus/FocusPanelLinks.h"
#include "menu/focus/MenuFocusViewModel.h"
#include "menu/shell/ChildPopover.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QStackedWidget;

namespace kavri {

class FocusBreakToolTip;
class KeyButton;
class NumericTextField;
class ShadowUnderlay;
class StyledButton;
class TextLine;

// The focus set-up panel at the bottom of the menu: a header with settings and close, the
// length with its quick choices and the conflict warning, the break plan, and the goal with
// the start button. Everything it shows lives in the shared set-up model; the menu decides
// where it sits and when it shows.
class MenuFocusView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int panelHeight = 200;

    struct Dependencies {
        std::shared_ptr<MenuFocusViewModel> viewModel;
        SettingsPageOpener openSettings;
        // Runs after a session started from the start button or the P key.
        std::function<void()> startedFromButton;
    };

    explicit MenuFocusView(Dependencies dependencies, QWidget* parent = nullptr);
    ~MenuFocusView() override;

    void settingsClicked();
    void closeClicked(const QString& userAction);
    void startFocusClicked();
    void goalSubmitted();
    // The focus tour reached (true) or left its third step: reaching it starts a session.
    void tourThirdStepShown(bool shown);

    QWidget* header() const { return header_; }
    StyledButton* settingsButton() const { return settings_; }
    StyledButton* closeButton() const { return close_; }
    NumericTextField* lengthField() const { return length_; }
    StyledButton* warningButton() const { return warning_; }
    // One cycle, two cycles, until the next event; a chosen chip has the property "selected".
    const std::array<QAbstractButton*, 3>& chips() const { return chips_; }
    QWidget* withBreaksRow() const { return withBreaks_; }
    QWidget* withoutBreaksRow() const { return withoutBreaks_; }
    QLabel* breakText() const { return breakText_; }
    StyledButton* breaksHelpButton() const { return help_; }
    StyledButton* removeBreaksButton() const { return removeBreaks_; }
    StyledButton* addBreaksButton() const { return addBreaks_; }
    QLineEdit* goalField() const { return goal_; }
    StyledButton* startButton() const { return start_; }
    TextLine* errorLine() const { return error_; }
    ChildPopover* warningPopover() const { return warningPopover_; }
    ChildPopover* breakToolTipPopover() const { return breakPopover_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* makeHeader();
    QWidget* makeLengthRow();
    QWidget* makeBreakRows();
    QWidget* makeGoalRow();
    void refresh();
    void syncPopovers();
    void updateShadow();

    Dependencies d_;
    QWidget* content_ = nullptr;
    QWidget* header_ = nullptr;
    StyledButton* settings_ = nullptr;
    StyledButton* close_ = nullptr;
    KeyButton* escapeKey_ = nullptr;
    QLabel* title_ = nullptr;
    TextLine* error_ = nullptr;
    NumericTextField* length_ = nullptr;
    StyledButton* warning_ = nullptr;
    std::array<QAbstractButton*, 3> chips_{};
    QStackedWidget* breakRows_ = nullptr;
    QWidget* withBreaks_ = nullptr;
    QWidget* withoutBreaks_ = nullptr;
    QLabel* breakText_ = nullptr;
    StyledButton* help_ = nullptr;
    StyledButton* removeBreaks_ = nullptr;
    StyledButton* addBreaks_ = nullptr;
    QLineEdit* goal_ = nullptr;
    StyledButton* start_ = nullptr;
    bool startShownPending_ = false;
    KeyButton* pKey_ = nullptr;
    QPointer<ChildPopover> warningPopover_;
    QPointer<ChildPopover> breakPopover_;
    QPointer<FocusBreakToolTip> breakToolTip_;
    QPointer<ShadowUnderlay> shadow_;
};

} // namespace kavri
