#pragma once

#include "account/UserProfileManagement.h"
#include "account/UserServiceHTTPHandling.h"
#include "calendar/CalendarServicing.h"
#include "design/controls/DropdownView.h"

#include <QObject>

#include <memory>
#include <vector>

namespace kavri {

class DayFetchOutcomes;

// The rows of the blocker-calendar picker and its selection.
struct FocusCalendarDropdownSource {
    std::vector<QString> titles;
    DropdownView::ItemSelection selectedIndex = DropdownView::ItemSelection::notDetermined();
    bool operator==(const FocusCalendarDropdownSource&) const = default;
};

// The model behind the picker of the calendar that receives focus blocker events: the writable
// subscribed calendars, the saved choice among them, and saving a new choice. It loads at
// creation, and again after a failed load once a fetch of the day succeeds.
class FocusCalendarBlockerViewModel final : public QObject {
    Q_OBJECT
public:
    struct Dependencies {
        std::shared_ptr<UserProfileManagement> userProfiles;
        std::shared_ptr<UserServiceHTTPHandling> userService;
        std::shared_ptr<CalendarServicing> calendarService;
        // How the day's fetches end: a load that failed is asked again when the day comes.
        // Optional.
        std::shared_ptr<const DayFetchOutcomes> dayFetches = nullptr;
    };

    explicit FocusCalendarBlockerViewModel(Dependencies dependencies, QObject* parent = nullptr);

    const FocusCalendarDropdownSource& focusCalendarDropdownSource() const { return source_; }
    // The user chose row `index`, or cleared the picker; saves the choice unless it is the
    // one shown already. Loading never goes through here, so it never saves.
    void choose(DropdownView::ItemSelection selection);
    // A short text after a save the back-end refused; empty otherwise.
    QString saveError() const { return saveError_; }
    // The latest load that settled failed: the picker shows what it had.
    bool loadFailed() const { return loadFailed_; }

    static bool offersCalendar(const GCalendar& calendar);

signals:
    void changed();

private:
    void load();
    void applyLoad(const std::vector<CalendarAccount>& accounts, const UserProfile& profile);
    DropdownView::ItemSelection selectionFor(const std::optional<QString>& id) const;
    void publish(FocusCalendarDropdownSource source);
    void saveAnswered(quint64 generation, const RequestResult<UserProfile>& result);

    Dependencies d_;
    FocusCalendarDropdownSource source_;
    std::vector<GCalendar> calendars_;
    // The choice the back-end holds, as far as this model knows.
    std::optional<QString> storedId_;
    int loadsInFlight_ = 0;
    // The latest load that settled failed.
    bool loadFailed_ = false;
    quint64 saveGeneration_ = 0;
    // The generation whose success set storedId_.
    quint64 storedGeneration_ = 0;
    int savesInFlight_ = 0;
    bool revertWhenSettled_ = false;
    QString saveError_;
    CancellableSet cancellables_;
};

} // namespace kavri
