#pragma once

#include "account/UserProfile.h"
#include "calendar/contracts/FocusSuggestionRegistering.h"
#include "calendar/workday/WorkDayOperating.h"
#include "platform/Clock.h"

#include <QTimeZone>

#include <functional>
#include <memory>

namespace kavri {

// Decides when the menu offers focus time unasked: the lone-event suggestion's not-before time,
// the daily suggestion (inside a working interval with an hour left and no event within the
// hour, shown for a window of at most 4 h, then again after 1, 7 or 30 days) and the belated
// focus tour. Its only state is the stored preferences.
class FocusSuggestionRepository final : public FocusSuggestionRegistering,
                                        public std::enable_shared_from_this<FocusSuggestionRepository> {
public:
    struct Dependencies {
        std::shared_ptr<WorkDayOperating> workDayOperator;
        Publisher<std::optional<UserProfile>> currentUserProfile;
        std::function<QTimeZone()> timeZone;
        std::shared_ptr<Clock> clock;
    };

    static constexpr double maximumWindow = 14400;

    static std::shared_ptr<FocusSuggestionRepository> make(Dependencies dependencies);

    const CurrentValueSubject<AnyEventPtr>& nextEventPipeline() const override { return nextEvent_; }
    const CurrentValueSubject<FocusSuggestion>& focusSuggestionSubject() const override {
        return suggestion_;
    }

    // Opens a show window unless one is open.
    void openDailySuggestionWindow();

    // The schedule writers work on the stored record alone; `now` in seconds since 1970.
    static void rescheduleDailyFocusSuggestion(double now);
    static void dismissDailyFocusSuggestion(double now);
    static void postponeDailyFocusSuggestion(double now);

private:
    explicit FocusSuggestionRepository(Dependencies dependencies);
    void computeSuggestion(double remainingTime, const DailyFocusSuggestion& record,
                           const std::optional<UserProfile>& profile, const AnyEventPtr& nextEvent);
    bool shouldShowDailyFocus(const AnyEventPtr& nextEvent, const DailyFocusSuggestion& record) const;
    bool isBelatedFocusTourDue() const;
    double now() const;

    Dependencies d_;
    CurrentValueSubject<AnyEventPtr> nextEvent_{nullptr};
    CurrentValueSubject<FocusSuggestion> suggestion_;
    AnyCancellable inputs_;
};

} // namespace kavri
