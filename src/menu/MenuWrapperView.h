#pragma once

#include "core/contracts/SummaryVariation.h"
#include "menu/MenuFooterView.h"
#include "menu/day/action/ActionWrapperView.h"
#include "menu/day/list/DayView.h"
#include "platform/Container.h"
#include "platform/Reactive.h"

#include <QPointer>
#include <QWidget>

#include <chrono>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace kavri {

class ActionWrapperViewModel;
class Clock;
class DateConverting;
class EventsAggregating;
class FocusSessionRegistering;
class FocusPanelMotion;
class GoalsAggregating;
class MenuFocusViewModel;
class MenuNeighbourViews;
class ReflectionReminding;

// The menu's root: the sign-in when signed out; signed in, the action card, the goal list,
// the day (or the calendar set-up while none is subscribed; not built while the summary card
// covers it), the footer and, over them, the
// summary card while the reflection reminder's rule holds and the focus panel. Each opening with a connected
// account renews the day, the footer and the summary card kept from the last one and has the events
// re-evaluated for the present moment, without a request.
class MenuWrapperView final : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds summaryKeptClosed{60};

    // Nothing is resolved before the menu first shows or is prepared, so the root can be built
    // together with the status item that owns it.
    explicit MenuWrapperView(Container& container, QWidget* parent = nullptr);
    ~MenuWrapperView() override;

    DayView* dayView() const { return dayView_; }
    ActionWrapperView* actionCard() const { return actionCard_; }
    MenuFooterView* footer() const { return footer_; }
    QWidget* signedOutView() const { return signedOut_; }
    QWidget* calendarSetupView() const { return calendarSetup_; }
    // Null while the panel is out of sight: built when shown, let go once it has slid away.
    QWidget* focusPanel() const { return focusPanel_; }
    // The summary card laid over the action card, goal list and day, while it shows; kept while the
    // menu is closed for `summaryKeptClosed`.
    QWidget* summaryView() const { return summary_; }

    // What the menu does just before it shows.
    void onAppear();
    // Resolves the menu's models and builds its views while it is hidden, so that the first
    // opening costs what later ones do.
    void prepare();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // Where Tab goes round.
    const QWidget* tabRoot() const;
    void resolve();
    void render();
    void renderSignedIn();
    void renderDayOrSetup();
    bool showsDay() const;
    bool summaryShows() const;
    // Between the goal list and the footer.
    enum class Middle { day, coveredDay, calendarSetup };
    Middle wantedMiddle() const;
    void discardDayOrSetup();
    void makeFocusPanel();
    void renderFocusPanel();
    void rebuildFooter();
    // rebuild: a new card; renew: the kept card renewed when its variation and day still hold;
    // follow(Fading): only a card that comes, goes or changes variation is built.
    enum class SummaryRender { rebuild, renew, follow, followFading };
    void renderSummary(SummaryRender how);
    void releaseSummaryLater();
    // The card, no longer the menu's: the caller discards it or fades it out.
    QWidget* takeSummary();
    void resolveSummaryRule();
    void placeSummary();
    void raiseOverlays();
    static void fadeOut(QWidget* widget);
    void clear();
    static void discard(QWidget* widget);

    Container& container_;
    bool resolved_ = false;
    bool loggedIn_ = false;
    std::shared_ptr<ActionWrapperViewModel> actionWrapperViewModel_;
    std::shared_ptr<MenuFocusViewModel> menuFocusViewModel_;
    std::shared_ptr<GoalsAggregating> goalsRepository_;
    std::shared_ptr<EventsAggregating> eventsRepository_;
    std::shared_ptr<MenuNeighbourViews> neighbours_;
    std::shared_ptr<ReflectionReminding> reflectionReminder_;
    std::shared_ptr<FocusSessionRegistering> focusSessions_;
    std::shared_ptr<Clock> clock_;
    std::shared_ptr<const DateConverting> dateConverter_;
    QPointer<QWidget> page_;
    QVBoxLayout* column_ = nullptr;
    QPointer<ActionWrapperView> actionCard_;
    QPointer<QWidget> goalList_;
    QPointer<DayView> dayView_;
    QPointer<QWidget> calendarSetup_;
    // Keeps the day's place while the summary card covers it.
    QPointer<QWidget> coveredDay_;
    QPointer<MenuFooterView> footer_;
    QPointer<QWidget> focusPanel_;
    QPointer<FocusPanelMotion> focusMotion_;
    QPointer<QWidget> signedOut_;
    QPointer<QWidget> summary_;
    // The window whose own Tab keys put the chain in reading order first.
    QPointer<QWidget> tabWatchedWindow_;
    std::optional<SummaryVariation> summaryVariation_;
    QString summaryDay_;
    AnyCancellable summaryRelease_;
    CancellableSet cancellables_;
};

} // namespace kavri
