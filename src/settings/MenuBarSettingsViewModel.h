#pragma once

// The menu-bar page's state: six event-display flags mirrored from the signed-in user's
// server-side settings, and four local preferences of the status item.

#include "account/SettingsResponse.h"
#include "core/Constants.h"
#include "design/controls/DropdownView.h"
#include "platform/Reactive.h"

#include <QObject>

#include <memory>
#include <optional>
#include <vector>

namespace kavri {

class SettingsUpdateSending;
class UserServicing;

class MenuBarSettingsViewModel final : public QObject {
    Q_OBJECT
public:
    // Flag changes go through the process's sender, each carrying all six flags, so none
    // overtakes another and none dies with the page.
    MenuBarSettingsViewModel(std::shared_ptr<UserServicing> userService,
                             std::shared_ptr<SettingsUpdateSending> updates, QObject* parent = nullptr);
    ~MenuBarSettingsViewModel() override;

    const EventDisplayPreferences& flags() const { return flags_; }
    bool showPastEvents() const { return flags_.showPastEvents; }
    bool showTomorrowEvents() const { return flags_.showTomorrowEvents; }
    bool showDeclinedEvents() const { return flags_.showDeclinedEvents; }
    bool showPendingEvents() const { return flags_.showPendingEvents; }
    bool showPersonalEvents() const { return flags_.showPersonalEvents; }
    bool showAllDayEvents() const { return flags_.showAllDayEvents; }
    // Set when a change of the flags did not save (the boxes went back to the back-end's), until
    // the next change.
    QString saveError() const { return saveError_; }

    // Each sends all six flags as the page shows them, unless the server already has the value.
    void setShowPastEvents(bool value);
    void setShowTomorrowEvents(bool value);
    void setShowDeclinedEvents(bool value);
    void setShowPendingEvents(bool value);
    void setShowPersonalEvents(bool value);
    void setShowAllDayEvents(bool value);

    ShowUpcomingMeetingOptions upcomingMeetingVisibilityOption() const {
        return upcomingMeetingVisibilityOption_;
    }
    bool showEventTitle() const { return showEventTitle_; }
    qint64 statusbarTitleLength() const { return statusbarTitleLength_; }
    TimeFormat timeFormat() const { return timeFormat_; }

    // Each stores and logs only when the stored preference differs.
    void setUpcomingMeetingVisibilityOption(ShowUpcomingMeetingOptions value);
    void setShowEventTitle(bool value);
    void setStatusbarTitleLength(qint64 value);
    void setTimeFormat(TimeFormat value);

    static const std::vector<qint64>& statusbarTitleLengthSteps();
    static const std::vector<TimeFormat>& timeFormatOptions();

    Binding<DropdownView::ItemSelection> upcomingMeetingSelection();
    Binding<DropdownView::ItemSelection> statusbarTitleLengthSelection();
    Binding<DropdownView::ItemSelection> timeFormatSelection();

Q_SIGNALS:
    // A flag or the title switch changed.
    void changed();

private:
    void setFlag(bool EventDisplayPreferences::*field, bool value, const QString& event);
    void profileFlagsArrived(const EventDisplayPreferences& server);
    // The flags the server holds, or will hold once the updates on their way are applied.
    std::optional<EventDisplayPreferences> serverFlags() const;

    std::shared_ptr<UserServicing> userService_;
    std::shared_ptr<SettingsUpdateSending> updates_;
    EventDisplayPreferences flags_{true, true, false, true, true, true};
    ShowUpcomingMeetingOptions upcomingMeetingVisibilityOption_;
    bool showEventTitle_;
    qint64 statusbarTitleLength_;
    TimeFormat timeFormat_;
    QString saveError_;
    CancellableSet cancellables_;
};

// The names analytics uses for the choices: their case names.
QString caseName(ShowUpcomingMeetingOptions value);
QString caseName(TimeFormat value);

} // namespace kavri
