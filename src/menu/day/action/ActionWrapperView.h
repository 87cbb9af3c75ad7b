#pragma once

#include "calendar/CalendarEvent.h"
#include "menu/day/action/ActionWrapperViewModel.h"
#include "menu/shell/ChildPopover.h"
#include "platform/Container.h"
#include "platform/popover/ArrowPopup.h"

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace kavri {

class MenuActionView;
class MenuNeighbourViews;

// The card on top of the menu, as the action-card decision chooses it: the join bar of a
// meeting or of the demo meeting, a focus card, a set-up card, or nothing (no height at all).
// A card is built again only when its case or its event changes, so a bar keeps its model,
// and the model's minute timer, while it shows the same event.
class ActionWrapperView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int cardHeight = 56;
    static constexpr int bottomPadding = 8;

    explicit ActionWrapperView(Container& container, QWidget* parent = nullptr);
    ~ActionWrapperView() override;

    QWidget* card() const { return card_; }
    MenuActionView* bar() const;
    ArrowPopup* demoToolTip() const { return demoToolTip_; }
    // While something is laid over the card (the day's summary), the demo's tool-tip, which points
    // at the card's Join button, waits for the card to show again.
    void setCovered(bool covered);

    // A one-hour demo meeting starting at `now`.
    static CalendarEvent demoEventRecord(const QDateTime& now);

private:
    void render();
    QWidget* makeCard(const ActionViewType& type);
    MenuActionView* makeBar(const AnyEventPtr& event, bool demoMeeting);
    void openDemoToolTip();
    void handOverToOnboarding();

    Container& container_;
    std::shared_ptr<ActionWrapperViewModel> viewModel_;
    std::shared_ptr<MenuNeighbourViews> neighbours_;
    QVBoxLayout* layout_;
    QPointer<QWidget> card_;
    QString cardKey_;
    bool showDemoMeetingTooltip_;
    bool covered_ = false;
    QPointer<ArrowPopup> demoToolTip_;
};

} // namespace kavri
