/*
 * Gathers the action decision, the user profile and the due summary into plain members that the
 * menu can read at any time. The constructor sets up the subscriptions and keeps them in
 * cancellables_; from then on values arrive through the private setters, which store and then
 * signal. Profile flags and the summary pass on changes only, while decisions are passed on
 * unfiltered.
 */
#include "menu/day/action/ActionWrapperViewModel.h"

namespace kavri {

ActionWrapperViewModel::ActionWrapperViewModel(
    std::shared_ptr<ActionViewStateObservable> actionViewStateObserver,
    std::shared_ptr<EventsRepresentationObserving> eventsRepresentationObserver,
    std::shared_ptr<UserProfileManagement> userService, QObject* parent)
    : QObject(parent)
    , actionViewStateObserver_(std::move(actionViewStateObserver))
    , eventsRepresentationObserver_(std::move(eventsRepresentationObserver))
    , userService_(std::move(userService)) {
    actionViewStateObserver_->actionViewStatePipeline()
        .map([](const ActionViewDisplayPreferences& decision) { return decision.actionType; })
        .assignWeakly(this, &ActionWrapperViewModel::setActionViewType)
        .store(cancellables_);

    // Without a profile (signed out) the flags keep their last values.
    const auto profiles = userService_->currentUserProfilePublisher();
    // compactMap drops the empty result of a missing profile before removeDuplicates sees it.
    // Signing out and back in with the same flag (true, none, true) therefore signals once.
    profiles
        .compactMap([](const std::optional<UserProfile>& profile) {
            return profile ? std::optional<bool>(profile->accountIntegrated) : std::nullopt;
        })
        .removeDuplicates()
        .assignWeakly(this, &ActionWrapperViewModel::setAccountIntegrated)
        .store(cancellables_);
    profiles
        .compactMap([](const std::optional<UserProfile>& profile) {
            return profile ? std::optional<bool>(profile->hasSubscribedCalendar) : std::nullopt;
        })
        .removeDuplicates()
        .assignWeakly(this, &ActionWrapperViewModel::setHasSubscribedCalendar)
        .store(cancellables_);

    eventsRepresentationObserver_->summaryViewShowSubject()
        .publisher()
        .removeDuplicates()
        .assignWeakly(this, &ActionWrapperViewModel::setShowSummaryView)
        .store(cancellables_);
}

// The value is stored before the signal goes out, because receivers such as
// ActionWrapperView::render() read it back through the getter. The other setters keep the same
// order.
void ActionWrapperViewModel::setActionViewType(const ActionViewType& type) {
    actionViewType_ = type;
    Q_EMIT actionViewTypeChanged();
}

void ActionWrapperViewModel::setAccountIntegrated(bool integrated) {
    accountIntegrated_ = integrated;
    Q_EMIT accountIntegratedChanged();
}

void ActionWrapperViewModel::setHasSubscribedCalendar(bool subscribed) {
    hasSubscribedCalendar_ = subscribed;
    Q_EMIT hasSubscribedCalendarChanged();
}

void ActionWrapperViewModel::setShowSummaryView(const ShowSummaryView& show) {
    showSummaryView_ = show;
    Q_EMIT showSummaryViewChanged();
}

} // namespace kavri
