/*
 * Fetches the calendar accounts and the user's profile side by side and publishes the two as one
 * state, announced through `changed`. `loadCalendars` numbers its loads; their callbacks meet in a
 * shared `Pending` and go on to `applyCalendars` or `loadFailedWith`. Subscribing, unsubscribing
 * and disconnecting first put an entry into `requestQueue_`, then end in `changeDone`, which
 * reloads, or in `changeFailed`, which takes the entry out again. Callbacks hold the model through
 * a `QPointer`, so an answer that comes after its destruction finds null.
 */
#include "settings/accounts/CalendarViewModel.h"

#include "calendar/contracts/ActionViewStateObservable.h"
#include "calendar/events/DayFetchOutcomes.h"
#include "core/HexColor.h"
#include "core/Localization.h"
#include "core/PreferenceKeys.h"
#include "platform/Container.h"
#include "platform/Preferences.h"

#include <QPointer>

#include <algorithm>
#include <utility>

namespace kavri {

namespace {
// Serves both to set the message and to recognise it later: `applyCalendars` compares the shown
// text with this key's text before clearing it.
const QString loadFailedKey = QStringLiteral("google_calendars_load_failed");
} // namespace

CalendarViewModel::CalendarViewModel(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , d_(std::move(dependencies))
    , browser_(Preferences::get(PreferenceKeys::defaultBrowser)) {
    // Called directly instead of through `refresh`, since `requestQueue_` is already initialised
    // with a full refresh and there is no earlier error to clear.
    loadCalendars();
    QPointer<CalendarViewModel> weak(this);
    // `connectAccount` only opens the browser; this payload is how the model learns that the
    // connection was made, and the new account then comes in with the reload.
    d_.urlSchemeObserver->urlSchemePayload()
        .sink([weak](const URLSchemePayload& payload) {
            if (weak && payload.action.kind == URLSchemeAction::Kind::googleIntegrationSuccessful)
                weak->refresh();
        })
        .store(cancellables_);
    // The back-end answers again: a load that failed (an offline start) is asked again, as the
    // user's refresh would.
    if (d_.dayFetches)
        d_.dayFetches
            ->reloadAfterFailure([weak] { return weak && weak->loadFailed_ && weak->listsInFlight_ == 0; },
                                 [weak] { weak->refresh(); })
            .store(cancellables_);
}

CalendarViewModel::~CalendarViewModel() = default;

std::unique_ptr<CalendarViewModel> CalendarViewModel::make(Container& container) {
    Dependencies d;
    d.userService = container.resolve<UserProfileManagement>();
    d.calendarService = container.resolve<CalendarServicing>();
    d.eventsAggregator = container.resolve<EventsAggregating>();
    d.urlSchemeObserver = container.resolve<URLSchemeObserving>();
    d.actionViewStateObserver = container.resolve<ActionViewStateObservable>();
    d.urlOpener = container.resolve<UrlOpening>();
    // The constructor tests this one for null and then goes without the automatic reload; the
    // other services are used without a test.
    d.dayFetches = resolveIfRegistered<DayFetchOutcomes>(container);
    return std::make_unique<CalendarViewModel>(std::move(d));
}

void CalendarViewModel::setShowingAlert(bool showing) {
    if (showing == showingAlert_)
        return;
    // Set before the signal, so a slot that calls back with the same value ends at the comparison
    // above and does not loop.
    showingAlert_ = showing;
    emit changed();
}

void CalendarViewModel::refresh() {
    // Queued before the load starts, so that an answer delivered within the call already finds the
    // entry to remove.
    requestQueue_.insert(CalendarViewRequestType::fullRefresh());
    clearError();
    emit changed();
    loadCalendars();
}

void CalendarViewModel::loadCalendars() {
    // The list and the profile are applied together; each load runs to its end, and is shown
    // unless a later one already is.
    struct Pending {
        // Optional, because an empty list is a valid answer: a user without accounts is still
        // applied, while an unset value means the answer has not come.
        std::optional<std::vector<CalendarAccount>> accounts;
        std::optional<UserProfile> profile;
        bool failed = false;
        // The load left the count of lists on their way: by its list or by its failure, once.
        bool listSettled = false;
    };
    // Owned jointly by the callbacks below, since the answers may arrive long after this function
    // has returned.
    auto pending = std::make_shared<Pending>();
    // Loads are numbered from 1, so the first one passes the test against `appliedLoad_`, which
    // starts at 0.
    const int load = ++loads_;
    QPointer<CalendarViewModel> weak(this);
    // Run after either answer; the first run finds the other half unset and returns, the second
    // applies both. With loads 1 and 2 under way, 2 finishing first sets `appliedLoad_` to 2, and
    // load 1 is then dropped because 1 < 2. In the other order both are shown, one after the
    // other.
    const auto finish = [weak, pending, load] {
        if (!weak || pending->failed || !pending->accounts || !pending->profile || load < weak->appliedLoad_)
            return;
        weak->appliedLoad_ = load;
        weak->applyCalendars(*pending->accounts, *pending->profile);
    };
    // Both requests can fail, but the load reports it once: the first failure sets `failed`, which
    // also keeps `finish` from applying a half that arrives later.
    const auto fail = [weak, pending, load] {
        if (pending->failed)
            return;
        pending->failed = true;
        // The old value tells whether this load has already been taken off `listsInFlight_`. If
        // the profile fails first, this marks the load as settled, and a list arriving afterwards
        // does not lower the count a second time.
        const bool settled = std::exchange(pending->listSettled, true);
        if (weak)
            weak->loadFailedWith(settled, load);
    };
    // Raised before the request is made, because an answer delivered within the call lowers it
    // again.
    ++listsInFlight_;
    d_.calendarService->calendars()
        .sink(
            [weak, pending, finish](const std::vector<CalendarAccount>& accounts) {
                pending->accounts = accounts;
                const bool settled = std::exchange(pending->listSettled, true);
                // Runs even if the load has failed or is out of date, because the count and the
                // queue must follow the delivered list whether or not its accounts get shown.
                if (weak)
                    weak->listArrived(settled);
                finish();
            },
            [fail](const Completion<NetworkingError>& completion) {
                if (completion.isFailure())
                    fail();
            })
        .store(cancellables_);
    // Asked without waiting for the list; the order of the two answers does not matter to
    // `finish`.
    d_.userService->fetchProfile(QStringLiteral("CalendarViewModel"))
        .sink([pending, finish, fail](const RequestResult<UserProfile>& result) {
            if (!result.isSuccess()) {
                fail();
                return;
            }
            pending->profile = result.value();
            finish();
        })
        .store(cancellables_);
}

void CalendarViewModel::listArrived(bool alreadySettled) {
    // Whoever added them, every pending entry ends with a delivered list.
    if (!alreadySettled)
        --listsInFlight_;
    requestQueue_.clear();
    emit changed();
}

void CalendarViewModel::loadFailedWith(bool listSettled, int load) {
    // The decrement sits behind the short circuit, so a load that is already settled leaves the
    // count alone. With two loads waiting, the first failure brings the count from 2 to 1 and the
    // refresh entry stays; the second brings it to 0 and removes it.
    if (!listSettled && --listsInFlight_ == 0)
        requestQueue_.erase(CalendarViewRequestType::fullRefresh());
    // A load started since (the way back from the connect page while an offline start's first
    // load still waited) says how things stand now.
    if (load == loads_) {
        loadFailed_ = true;
        errorMessage_ = localized(loadFailedKey);
    }
    emit changed();
}

// Takes the accounts by value because it sorts them and then moves them into the model.
void CalendarViewModel::applyCalendars(std::vector<CalendarAccount> accounts, const UserProfile& profile) {
    // The fetch stored the profile as it came; storing it again here, once the list came too,
    // would undo whatever changed in between.
    const auto& profileAccounts = profile.calendarAccounts;
    // A profile without an account list counts as nothing subscribed; otherwise one subscribed
    // account is enough, so false and true together give true.
    hasSubscribedCalendars_ = profileAccounts && std::any_of(profileAccounts->begin(), profileAccounts->end(),
                                                             [](const ProfileCalendarAccount& a) {
                                                                 return a.hasSubscribedCalendar;
                                                             });
    // Sent at every applied load, even if the value is the same as before.
    d_.actionViewStateObserver->actionableCalendarExists().send(hasSubscribedCalendars_);

    // Collected before the sort below, which is what keeps this list in the order of the answer.
    inAccessibleAccounts_.clear();
    for (const auto& account : accounts)
        if (!account.isAccessible)
            inAccessibleAccounts_.push_back(account);
    std::stable_sort(accounts.begin(), accounts.end(),
                     [](const CalendarAccount& a, const CalendarAccount& b) {
                         return a.providerAccountId < b.providerAccountId;
                     });
    accounts_ = std::move(accounts);
    // Rebuilt from nothing, so colours of calendars that are gone do not linger. Calendars sharing
    // a colour text share one entry, and the text is parsed once.
    calendarColors_.clear();
    for (const auto& account : accounts_)
        for (const auto& calendar : account.calendars)
            if (!calendarColors_.count(calendar.color))
                calendarColors_.emplace(calendar.color, colorFromHex(calendar.color));
    // Shown again at every load while an account stays unreadable.
    showingAlert_ = !inAccessibleAccounts_.empty();
    // The accounts are here: a failed load's word no longer holds, a failed change's still does.
    if (std::exchange(loadFailed_, false) && errorMessage_ == localized(loadFailedKey))
        errorMessage_.clear();
    emit changed();
}

void CalendarViewModel::subscribeCalendar(const GCalendar& calendar, const QString& kavriCalendarAccountId) {
    // Keyed by the provider's calendar id, so changes to different calendars wait side by side and
    // one failing leaves the other's entry in place.
    const auto entry = CalendarViewRequestType::singleSubscription(calendar.providerCalendarId);
    requestQueue_.insert(entry);
    clearError();
    emit changed();
    QPointer<CalendarViewModel> weak(this);
    // Copied because the answer comes later, when the caller's calendar may be gone, for instance
    // after a reload has replaced the accounts.
    const QString title = calendar.title;
    d_.calendarService->subscribeToCalendar(kavriCalendarAccountId, calendar.providerCalendarId)
        .sink(
            [weak, title](const EmptyResponse&) {
                if (weak)
                    weak->changeDone(QStringLiteral("calendarAdded"), {{QStringLiteral("title"), title}});
            },
            [weak, entry](const Completion<NetworkingError>& completion) {
                if (weak && completion.isFailure())
                    weak->changeFailed(entry, QStringLiteral("google_calendars_subscribe_failed"));
            })
        .store(cancellables_);
}

// The back-end knows a subscription by its own id, not by the provider's calendar id, so a
// calendar without one takes the failure path at once.
void CalendarViewModel::unsubscribeCalendar(const GCalendar& calendar) {
    const auto entry = CalendarViewRequestType::singleSubscription(calendar.providerCalendarId);
    requestQueue_.insert(entry);
    clearError();
    emit changed();
    if (!calendar.kavriCalendarSubscriptionId) {
        // Nothing the back-end could act on: say so rather than wait for an answer that never comes.
        changeFailed(entry, QStringLiteral("google_calendars_unsubscribe_failed"));
        return;
    }
    QPointer<CalendarViewModel> weak(this);
    const QString title = calendar.title;
    d_.calendarService->unsubscribeFromCalendar(*calendar.kavriCalendarSubscriptionId)
        .sink(
            [weak, title](const EmptyResponse&) {
                if (weak)
                    weak->changeDone(QStringLiteral("calendarRemoved"), {{QStringLiteral("title"), title}});
            },
            [weak, entry](const Completion<NetworkingError>& completion) {
                if (weak && completion.isFailure())
                    weak->changeFailed(entry, QStringLiteral("google_calendars_unsubscribe_failed"));
            })
        .store(cancellables_);
}

void CalendarViewModel::disconnectAccount(const QString& accountEmail) {
    // The entry carries no address, so the queue tells that an account is being disconnected but
    // not which one.
    const auto entry = CalendarViewRequestType::disconnect();
    requestQueue_.insert(entry);
    clearError();
    emit changed();
    QPointer<CalendarViewModel> weak(this);
    d_.calendarService->disconnect(accountEmail)
        .sink(
            [weak, accountEmail](const EmptyResponse&) {
                if (weak)
                    weak->changeDone(QStringLiteral("accountDisconnected"),
                                     {{QStringLiteral("accountEmail"), accountEmail}});
            },
            [weak, entry](const Completion<NetworkingError>& completion) {
                if (weak && completion.isFailure())
                    weak->changeFailed(entry, QStringLiteral("google_calendars_disconnect_failed"));
            })
        .store(cancellables_);
}

void CalendarViewModel::connectAccount() {
    const auto address = d_.calendarService->connect();
    // Without an address nothing is opened and no event is logged.
    if (!address)
        return;
    d_.urlOpener->openInBrowser(*address, browser_);
    logAnalyticsEvent(QStringLiteral("connectAccount"));
}

void CalendarViewModel::changeDone(const QString& event, const AnalyticsProperties& properties) {
    // The lists are asked for anew instead of being edited here, so what is shown after a change
    // is the back-end's own answer.
    refresh();
    d_.eventsAggregator->refreshEvents(false, false);
    logAnalyticsEvent(event, properties);
}

void CalendarViewModel::changeFailed(const CalendarViewRequestType& entry, const QString& messageKey) {
    // Removes just this request's entry; others still waiting keep theirs.
    requestQueue_.erase(entry);
    errorMessage_ = localized(messageKey);
    emit changed();
}

void CalendarViewModel::clearError() {
    // Leaves `loadFailed_` standing until a load is applied, and emits nothing: the callers signal
    // once after their own changes.
    errorMessage_.clear();
}

} // namespace kavri
