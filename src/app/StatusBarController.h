#pragma once

#include "app/StatusBarItemElements.h"
#include "app/StatusBarItemLife.h"
#include "core/Analytics.h"
#include "core/routing/StatusBarControlling.h"
#include "platform/Reactive.h"
#include "platform/popover/MenuLife.h"
#include "platform/tray/StatusItem.h"

#include <QObject>
#include <QRect>

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QWidget;

namespace kavri {

class Clock;
class DesktopOverview;
class FocusPopupRouting;
class OnboardingWindowRouting;
class PopoverWindow;
class ReflectionReminding;
class SettingsWindowRouting;
class StatusBarViewModel;

struct StatusBarControllerDependencies {
    std::unique_ptr<StatusItem> statusItem;
    std::shared_ptr<StatusBarViewModel> viewModel;
    // The focus pop-up's router and the reminder may be absent while their subsystems are not part
    // of the application.
    std::shared_ptr<FocusPopupRouting> focusPopupRouter;
    // The routers of the windows the menu opens, held for the life of the menu: a router is shared
    // while someone holds it, and the window it opened goes with it. Let go at quit.
    std::shared_ptr<SettingsWindowRouting> settingsRouter;
    std::shared_ptr<OnboardingWindowRouting> onboardingRouter;
    std::shared_ptr<ReflectionReminding> reflectionReminder;
    std::shared_ptr<Clock> clock;
    // The menu's root view; the pop-up takes it over.
    QWidget* menuContent = nullptr;
    // Builds the menu's content while it is hidden; run once, a moment after start, unless the
    // menu has opened by then.
    std::function<void()> prepareMenuContent;
    // The status item's image of a name; a null icon when there is none.
    std::function<StatusIcon(const QString&)> image;
    std::function<void(const QString&, const AnalyticsProperties&)> logEvent = &logAnalyticsEvent;
    // Tells the user that the desktop shows no tray; absent, nobody is told.
    std::function<void()> tellNoTray;
    // Takes that notice back, once the item shows.
    std::function<void()> withdrawNoTray;
    // The desktop's overview, which would cover the menu; absent where there is none.
    std::shared_ptr<DesktopOverview> overview;
};

// Owns the application's status item and the menu pop-up (whose keys follow PopupKeyboard; a field
// clicked there while the desktop keeps the keyboard elsewhere is told of here): shows what the
// status-bar view model publishes, hands a left click, the hot key and the openings to the menu
// (whose life, MenuLife, says whether it opens, stays or closes), joins the next meeting on a right
// click, shows the focus-end pop-up when a session has just ended, and every 20 minutes puts the
// item on show again when the desktop lost it. Where the desktop shows the item's own
// menu (GNOME's AppIndicator extension, on a right click), that menu joins the next meeting. Where
// the item stands in the desktop is StatusBarItemLife's to say: a tray that runs without the item
// is asked again, and with no tray at all the user is told once a run. A menu the user opens while
// the desktop's overview shows (GNOME Shell starts in it) is brought into view.
class StatusBarController final : public QObject, public StatusBarControlling {
    Q_OBJECT
public:
    using Dependencies = StatusBarControllerDependencies;

    static constexpr QSize menuContentSize{392, 520};
    static constexpr std::chrono::seconds visibilityCheckInterval{1200};
    // A moment after start-up: the first opening then pays no more than later ones.
    static constexpr std::chrono::seconds menuPreparationDelay{2};
    // The menu opens this much closer to the panel than the anchor it is given.
    static constexpr int menuAnchorLift = 5;
    // Panels start beside the applications at login, and a restarted one takes a moment: only
    // an item still unshown after this counts as having no tray.
    static constexpr std::chrono::seconds noTrayGrace{15};
    static inline const QString joinEntryKey = QStringLiteral("join");

    explicit StatusBarController(Dependencies dependencies, QObject* parent = nullptr);
    ~StatusBarController() override;

    void showMenu() override;
    void showMenuForUser() override;
    void showMenuAskedInOwnWindow() override;
    void toggleMenu() override;
    void closeMenu() override;
    void inputElsewhere() override;
    bool isMenuShown() const override;
    bool isMenuOpenedByItself() const override;
    PopoverWindow* menuWrapperViewPopover() const override { return menuWrapperViewPopover_.get(); }
    StatusItem* statusItem() const { return statusItem_.get(); }
    // Puts the item on show again when the desktop lost it: every 20 minutes, and when the user
    // starts the application again, perhaps looking for it.
    void checkStatusItemVisible();

private:
    void primaryClick(const QRect& anchor);
    void secondaryClick();
    // `inOwnWindow`: the user asked in a window of ours (showMenuAskedInOwnWindow).
    void showMenu(const QRect& anchor, PopoverOpening opening, bool inOwnWindow = false);
    void closeFocusPopup();
    // Leaves the desktop's overview, which covers the windows, when the menu is the user's.
    void bringUsersMenuIntoView();
    bool isMenuUsers() const;
    void stopReflecting();
    void bind();
    void showElements(const StatusBarItemElements& elements);
    void focusJustEndedChanged(bool justEnded);
    void updateMenuEntries();
    void menuEntryChosen(const QString& key);
    // Hands the event to the item's life and carries out what it says, one event at a time: a
    // nudge may tell of the item at once.
    void itemEvent(const ItemEvent& event);
    void carryOut(ItemAction action);
    void checkTrayShown();
    // The container outlives the application object; the windows must not.
    void release();

    Dependencies dependencies_;
    std::unique_ptr<StatusItem> statusItem_;
    std::unique_ptr<PopoverWindow> menuWrapperViewPopover_;
    std::optional<QString> shownImage_;
    // Each image drawn once: the item flips between a few of them all day.
    std::map<QString, StatusIcon> drawnImages_;
    AnyCancellable invisibleKavriCheckerTimer_;
    AnyCancellable menuPreparation_;
    AnyCancellable trayCheck_;
    ItemLifeState itemLife_;
    std::deque<ItemEvent> itemEvents_;
    // Counts the user's openings: an answer of the overview's counts for the latest one alone.
    int usersOpenings_ = 0;
    CancellableSet cancellables_;
};

} // namespace kavri
