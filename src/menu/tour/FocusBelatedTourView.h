#pragma once

#include "design/drawing/DrawingBlocks.h"
#include "menu/tour/FocusTourTooltipViewModel.h"
#include "platform/Clock.h"

#include <memory>

namespace kavri {

class StyledButton;

// The one-line late invitation to the focus tour in the place of the action card: the show
// button starts the tour, dismiss puts the invitation off for a day, and reaching the tour's
// third step while the card is shown puts it off as well.
class FocusBelatedTourView final : public ColorBox {
    Q_OBJECT
public:
    static constexpr int height = 56;

    FocusBelatedTourView(std::shared_ptr<FocusTourTooltipViewModel> tour, std::shared_ptr<Clock> clock,
                         QWidget* parent = nullptr);

    StyledButton* showButton() const { return show_; }
    StyledButton* dismissButton() const { return dismiss_; }

    void startFocusTour();
    void focusBelatedTourDismissClicked();

private:
    void postpone();

    std::shared_ptr<FocusTourTooltipViewModel> tour_;
    std::shared_ptr<Clock> clock_;
    StyledButton* show_;
    StyledButton* dismiss_;
    CancellableSet cancellables_;
};

} // namespace kavri
