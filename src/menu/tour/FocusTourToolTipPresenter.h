#pragma once

#include "menu/tour/FocusTourTooltipViewModel.h"
#include "platform/popover/ArrowPopup.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <optional>

class QWidget;

namespace kavri {

// Shows the tour's tool-tip of the step whose flag is true next to that step's control in the
// menu's window, found by its object name: the footer's start-focus button, the focus panel's
// header, the running-session card. A click outside closes the tool-tip and writes false into
// the step's flag, nothing more.
class FocusTourToolTipPresenter final : public QObject {
    Q_OBJECT
public:
    using Step = FocusTourTooltipViewModel::FocusToorStep;
    struct Anchor {
        QString objectName;
        Qt::Edge edge; // the anchor's side the tool-tip opens on
    };
    static Anchor anchorOf(Step step);

    // `host` lives in the menu's window; the presenter shows nothing while it is hidden.
    FocusTourToolTipPresenter(std::shared_ptr<FocusTourTooltipViewModel> tour, QWidget* host);
    ~FocusTourToolTipPresenter() override;

    ArrowPopup* popup() const { return popup_; }
    std::optional<Step> shownStep() const { return popup_ ? shownStep_ : std::nullopt; }
    // The visible control of the step in the host's window, or null.
    QWidget* anchorWidget(Step step) const;

    // Brings the tool-tip in line with the flags and the controls now.
    void render();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void scheduleRender();
    void closePopup();

    std::shared_ptr<FocusTourTooltipViewModel> tour_;
    QPointer<QWidget> host_;
    QPointer<ArrowPopup> popup_;
    std::optional<Step> shownStep_;
    bool renderPending_ = false;
    // Looks again while a shown step's control is not there yet (the running card appears
    // once the back-end answered).
    QTimer anchorWait_;
    CancellableSet cancellables_;
};

} // namespace kavri
