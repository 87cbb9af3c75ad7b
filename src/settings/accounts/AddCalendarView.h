#pragma once

#include "calendar/CalendarServicing.h"
#include "core/UrlOpening.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace kavri {

class Container;
class StyledButton;

// Opens the back-end's connect page in the browser the preferences name at that moment. The
// account is connected in the browser; the application hears of it through its URL scheme.
class AddCalendarViewModel {
public:
    AddCalendarViewModel(std::shared_ptr<CalendarServicing> calendarService,
                         std::shared_ptr<UrlOpening> urlOpener);

    // Without an access token nothing opens and nothing is logged.
    void connectAccount();

    static std::unique_ptr<AddCalendarViewModel> make(Container& container);

private:
    std::shared_ptr<CalendarServicing> calendarService_;
    std::shared_ptr<UrlOpening> urlOpener_;
};

// The card that invites the user to connect a calendar account: a title, an explanation and
// the provider's row with its connect button. `cta` runs first at each press, then the model
// connects.
class AddCalendarView final : public QWidget {
    Q_OBJECT
public:
    AddCalendarView(std::unique_ptr<AddCalendarViewModel> viewModel, std::function<void()> cta,
                    QWidget* parent = nullptr);
    // With a model of the container's services.
    AddCalendarView(Container& container, std::function<void()> cta, QWidget* parent = nullptr);
    ~AddCalendarView() override;

    StyledButton* connectButton() const { return connect_; }

private:
    std::shared_ptr<AddCalendarViewModel> viewModel_;
    std::function<void()> cta_;
    StyledButton* connect_;
};

} // namespace kavri
