#pragma once

#include "calendar/CalendarAccount.h"
#include "settings/PassedOverPage.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace kavri {

class ActivityIndicator;
class AlertPresenting;
class CalendarRow;
class CalendarViewModel;
class Container;
class StyledButton;

// The connected calendar accounts, one card each with a subscription box per calendar, the
// refresh control, the add-account row and the alert for accounts the back-end can no longer
// read. The settings page shows it without accessories; the onboarding step adds a header, a
// warning while nothing is subscribed and a next button that follows the profile. The alert
// waits while the settings window's keys only pass over the page.
class CalendarView final : public QWidget, public PassedOverPage {
    Q_OBJECT
public:
    struct Options {
        bool showAccessoryViews = false;
        // Run by the next button; none: the button does nothing.
        std::function<void()> nextButtonAction;
    };

    // `alerts` may be null: the inaccessible-accounts alert is then not shown.
    CalendarView(std::unique_ptr<CalendarViewModel> viewModel, Options options,
                 std::shared_ptr<AlertPresenting> alerts, QWidget* parent = nullptr);
    // With a new model of the container's services, which starts loading at once.
    CalendarView(Container& container, bool showAccessoryViews, std::function<void()> nextButtonAction,
                 QWidget* parent = nullptr);
    ~CalendarView() override;

    CalendarViewModel& viewModel() const { return *viewModel_; }
    // Does nothing while any request is pending; else subscribes or unsubscribes the calendar.
    void toggleSubscription(const GCalendar& calendar, const CalendarAccount& account);

    StyledButton* refreshButton() const { return refresh_; }
    ActivityIndicator* refreshSpinner() const { return refreshSpinner_; }
    QWidget* titleRow() const { return titleRow_; }
    QWidget* placeholder() const { return placeholder_; }
    QWidget* warning() const { return warning_; }
    StyledButton* nextButton() const { return next_; }
    StyledButton* connectButton() const { return connect_; }
    QLabel* errorLabel() const { return error_; }
    // The cards in account order, and their rows.
    const std::vector<QWidget*>& accountCards() const { return cards_; }
    std::vector<CalendarRow*> rows(std::size_t account) const;
    StyledButton* disconnectButton(std::size_t account) const;

    void setChosen(bool chosen) override;

private:
    void render();
    void rebuildCards();
    void updateRows();
    void presentAlertIfAsked();

    std::unique_ptr<CalendarViewModel> viewModel_;
    Options options_;
    std::shared_ptr<AlertPresenting> alerts_;
    QWidget* titleRow_ = nullptr;
    StyledButton* refresh_ = nullptr;
    ActivityIndicator* refreshSpinner_ = nullptr;
    QLabel* error_ = nullptr;
    QWidget* placeholder_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QVBoxLayout* cardColumn_ = nullptr;
    QWidget* warning_ = nullptr;
    StyledButton* connect_ = nullptr;
    StyledButton* next_ = nullptr;
    std::vector<QWidget*> cards_;
    std::vector<std::vector<CalendarRow*>> rows_;
    std::vector<StyledButton*> disconnects_;
    // What the cards were built from.
    std::vector<CalendarAccount> shownAccounts_;
    bool chosen_ = true;
};

} // namespace kavri
