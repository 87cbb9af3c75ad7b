#pragma once

#include "account/UserProfileManagement.h"
#include "calendar/contracts/ActionViewStateObservable.h"
#include "calendar/events/EventsRepresentationObserving.h"

#include <QObject>

#include <memory>

namespace kavri {

// Carries the action-card decision to the menu, and beside it what the popover's layout
// depends on: whether an account is connected, whether a calendar is subscribed, and which
// summary is due. Holds the current values as soon as it is built.
class ActionWrapperViewModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(kavri::ActionViewType actionViewType READ actionViewType NOTIFY actionViewTypeChanged)
    Q_PROPERTY(bool accountIntegrated READ accountIntegrated NOTIFY accountIntegratedChanged)
    Q_PROPERTY(bool hasSubscribedCalendar READ hasSubscribedCalendar NOTIFY hasSubscribedCalendarChanged)
    Q_PROPERTY(kavri::ShowSummaryView showSummaryView READ showSummaryView NOTIFY showSummaryViewChanged)
public:
    ActionWrapperViewModel(std::shared_ptr<ActionViewStateObservable> actionViewStateObserver,
                           std::shared_ptr<EventsRepresentationObserving> eventsRepresentationObserver,
                           std::shared_ptr<UserProfileManagement> userService, QObject* parent = nullptr);

    const ActionViewType& actionViewType() const { return actionViewType_; }
    bool accountIntegrated() const { return accountIntegrated_; }
    bool hasSubscribedCalendar() const { return hasSubscribedCalendar_; }
    const ShowSummaryView& showSummaryView() const { return showSummaryView_; }

Q_SIGNALS:
    // Sent for every decision, also one equal to the card shown: its payload may differ.
    void actionViewTypeChanged();
    void accountIntegratedChanged();
    void hasSubscribedCalendarChanged();
    void showSummaryViewChanged();

private:
    void setActionViewType(const ActionViewType& type);
    void setAccountIntegrated(bool integrated);
    void setHasSubscribedCalendar(bool subscribed);
    void setShowSummaryView(const ShowSummaryView& show);

    std::shared_ptr<ActionViewStateObservable> actionViewStateObserver_;
    std::shared_ptr<EventsRepresentationObserving> eventsRepresentationObserver_;
    std::shared_ptr<UserProfileManagement> userService_;
    ActionViewType actionViewType_ = ActionViewType::idle();
    bool accountIntegrated_ = false;
    bool hasSubscribedCalendar_ = false;
    ShowSummaryView showSummaryView_;
    CancellableSet cancellables_;
};

} // namespace kavri
