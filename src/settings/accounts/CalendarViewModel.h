#pragma once

#include "account/UserProfileManagement.h"
#include "calendar/CalendarAccount.h"
#include "calendar/CalendarServicing.h"
#include "calendar/EventsAggregating.h"
#include "core/Analytics.h"
#include "core/Constants.h"
#include "core/UrlOpening.h"
#include "core/UrlSchemeObserver.h"
#include "settings/accounts/CalendarViewRequestType.h"

#include <QColor>
#include <QObject>

#include <map>
#include <memory>
#include <vector>

namespace kavri {

class ActionViewStateObservable;
class Container;
class DayFetchOutcomes;

// The model of the calendar-accounts page: the connected accounts with their calendars, the
// requests still pending, the accounts the back-end can no longer read, and the page's actions.
// It loads at creation, again whenever the browser reports a connected account, and after a
// failed load once a fetch of the day succeeds. Every successful change reloads it and refreshes
// the day's events.
//
// A failed request never leaves the page busy: its entry leaves the queue and `errorMessage`
// says what did not work.
class CalendarViewModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hasSubscribedCalendars READ hasSubscribedCalendars NOTIFY changed)
    Q_PROPERTY(bool showingAlert READ showingAlert WRITE setShowingAlert NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
public:
    struct Dependencies {
        std::shared_ptr<UserProfileManagement> userService;
        std::shared_ptr<CalendarServicing> calendarService;
        std::shared_ptr<EventsAggregating> eventsAggregator;
        std::shared_ptr<URLSchemeObserving> urlSchemeObserver;
        std::shared_ptr<ActionViewStateObservable> actionViewStateObserver;
        std::shared_ptr<UrlOpening> urlOpener;
        // How the day's fetches end: a page whose load failed loads again when the day comes (the
        // back-end answers again after an offline start). Optional.
        std::shared_ptr<const DayFetchOutcomes> dayFetches = nullptr;
    };

    explicit CalendarViewModel(Dependencies dependencies, QObject* parent = nullptr);
    ~CalendarViewModel() override;

    // Sorted by the account's address.
    const std::vector<CalendarAccount>& accounts() const { return accounts_; }
    // One colour per colour text of the calendars.
    const std::map<QString, QColor>& calendarColors() const { return calendarColors_; }
    const CalendarRequestQueue& requestQueue() const { return requestQueue_; }
    bool hasSubscribedCalendars() const { return hasSubscribedCalendars_; }
    bool showingAlert() const { return showingAlert_; }
    void setShowingAlert(bool showing);
    // In the back-end's order.
    const std::vector<CalendarAccount>& inAccessibleAccounts() const { return inAccessibleAccounts_; }
    // The last failure, in a short sentence; empty once a new request starts.
    QString errorMessage() const { return errorMessage_; }
    // The last load failed: the page keeps offering refresh even without accounts.
    bool loadFailed() const { return loadFailed_; }
    const Browser& browser() const { return browser_; }

    void refresh();
    void subscribeCalendar(const GCalendar& calendar, const QString& kavriCalendarAccountId);
    void unsubscribeCalendar(const GCalendar& calendar);
    void disconnectAccount(const QString& accountEmail);
    // Opens the connect page in the browser chosen when the model was made.
    void connectAccount();

    // The model of the container's services.
    static std::unique_ptr<CalendarViewModel> make(Container& container);

signals:
    void changed();

private:
    void loadCalendars();
    void listArrived(bool alreadySettled);
    void loadFailedWith(bool listSettled, int load);
    void applyCalendars(std::vector<CalendarAccount> accounts, const UserProfile& profile);
    void changeDone(const QString& event, const AnalyticsProperties& properties);
    void changeFailed(const CalendarViewRequestType& entry, const QString& messageKey);
    void clearError();

    Dependencies d_;
    std::vector<CalendarAccount> accounts_;
    std::map<QString, QColor> calendarColors_;
    CalendarRequestQueue requestQueue_{CalendarViewRequestType::fullRefresh()};
    bool hasSubscribedCalendars_ = false;
    bool showingAlert_ = false;
    std::vector<CalendarAccount> inAccessibleAccounts_;
    QString errorMessage_;
    bool loadFailed_ = false;
    int listsInFlight_ = 0;
    // Counts the loads started: only the latest one's failure is told.
    int loads_ = 0;
    // The latest load whose accounts are shown: an earlier one answered after it is stale.
    int appliedLoad_ = 0;
    Browser browser_;
    CancellableSet cancellables_;
};

} // namespace kavri
