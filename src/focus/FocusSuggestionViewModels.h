#pragma once

#include "account/FocusSessionRegistering.h"
#include "calendar/contracts/FocusSuggestionRegistering.h"
#include "calendar/workday/WorkDayOperating.h"
#include "core/Analytics.h"
#include "platform/Clock.h"

#include <QObject>

#include <functional>
#include <memory>

namespace kavri {

// What both suggestion cards share: starting a session of whole minutes (2 at least) split
// into the best cycles, one start at a time. A start on its way, whoever asked for it (this card,
// the hot key, the panel), shows on the card, which takes no other meanwhile. A start the session's
// owner reports as failed or not answered in time re-enables the card and shows it.
class FocusSuggestionCardModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool requestInProgress READ requestInProgress NOTIFY changed)
    Q_PROPERTY(bool startFailed READ startFailed NOTIFY changed)
public:
    struct Dependencies {
        std::shared_ptr<FocusSessionRegistering> focusRepository;
        std::shared_ptr<Clock> clock;
        std::function<void(const QString& event, const AnalyticsProperties& properties)> logEvent;
    };

    bool requestInProgress() const { return requestInProgress_; }
    // The session's owner has a start on its way, this card's or another's.
    bool startOnItsWay() const { return startState_ == FocusStartState::onItsWay; }
    bool startFailed() const { return startFailed_; }
    // The failed start got no answer in time: the session may have started all the same.
    bool startUnconfirmed() const;

signals:
    void changed();

protected:
    explicit FocusSuggestionCardModel(Dependencies dependencies, QObject* parent = nullptr);
    // `alreadyRunning` runs when the start is not taken as a session shows; `started` after a start.
    void start(const QString& goal, double seconds, const QString& event,
               std::function<void()> alreadyRunning, std::function<void()> started);
    void setRequestInProgress(bool value);
    const Dependencies& base() const { return b_; }

private:
    Dependencies b_;
    bool requestInProgress_ = false;
    bool startFailed_ = false;
    FocusStartState startState_ = FocusStartState::none;
    AnyCancellable startStateSubscription_;
};

// The card that offers to focus through a lone event, with its title as the goal.
class FocusSuggestionViewModel final : public FocusSuggestionCardModel {
    Q_OBJECT
public:
    explicit FocusSuggestionViewModel(Dependencies dependencies, QObject* parent = nullptr)
        : FocusSuggestionCardModel(std::move(dependencies), parent) {}

    // Until `end`; nothing without one.
    void startFocus(const QString& goal, const std::optional<QDateTime>& end);
    // No event suggestion for 1, 7, then 30 days.
    void dismissSuggestion();
};

// The daily card: focus until the next event or the end of the working day, 4 h at most.
class FocusDailySuggestionViewModel final : public FocusSuggestionCardModel {
    Q_OBJECT
public:
    struct Sources {
        std::shared_ptr<WorkDayOperating> workDayOperator;
        std::shared_ptr<FocusSuggestionRegistering> focusSuggestionRepository;
        // Opens the daily suggestion's show window; called when the card is about to appear.
        std::function<void()> openDailySuggestionWindow;
    };

    FocusDailySuggestionViewModel(Dependencies dependencies, Sources sources, QObject* parent = nullptr);

    const std::optional<QString>& calendarColor() const { return calendarColor_; }
    const AnyEventPtr& nextEvent() const { return nextEvent_; }
    double suggestedFocusDuration() const;
    void startDailyFocus();
    void willAppear();
    void dismiss();

private:
    Sources s_;
    std::optional<QString> calendarColor_;
    AnyEventPtr nextEvent_;
    AnyCancellable suggestion_;
};

} // namespace kavri
