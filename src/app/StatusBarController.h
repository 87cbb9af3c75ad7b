#pragma once

#include "app/StatusBarItemElements.h"
#include "core/Analytics.h"
#include "core/routing/StatusBarControlling.h"
#include "platform/Reactive.h"
#include "platform/tray/StatusItem.h"

#include <QDateTime>
#include <QObject>
#include <QRect>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QWidget;

namespace kavri {

enum class PopoverOpening;

class Clock;
class FocusPopupRouting;
class OnboardingWindowRouting;
class PopoverWindow;
class ReflectionReminding;
class SettingsWindowRouting;
class StatusBarViewModel;

struct StatusBarControllerDependencies {
    std::unique_ptr<StatusItem> statusItem;
    std::shared_ptr<StatusBarViewModel> viewModel;
    // The routers and the reminder may be absent while their subsystems are not part of the
    // application.
    std::shared_ptr<FocusPopupRouting> focusPopupRouter;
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
};

// Owns the application's status item and the menu pop-up (whose keys follow PopupKeyboard; a field
// clicked there while the desktop keeps the keyboard elsewhere is told of here): shows what the
// status-bar view model publishes, opens or closes the menu on a left click, joins the next meeting
// on a right click, shows the focus-end pop-up when a session has just ended, and every 20 minutes
// puts the item on show again when the desktop lost it. A menu that opened by itself becomes the
// user's at their opening (a click on the item, the hot key, a button that opens it): it stays,
// comes forward and takes the keyboard instead of closing. Where the desktop shows the item's own
// menu (GNOME's AppIndicator extension, on a right click), that menu joins the next meeting. When
// no tray shows the item a while after start or after the tray left, the user is told, once per
// run.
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
    // A click on the item closes the open menu twice over: the menu sees a click outside itself
    // and closes, then the panel passes the same click on. Within this time after the menu
    // closed by itself, a click on the item counts as that closing click.
    static constexpr std::chrono::milliseconds closingClickWindow{500};
    // Panels start beside the applications at login, and a restarted one takes a moment: only
    // an item still unshown after this counts as having no tray.
    static constexpr std::chrono::seconds noTrayGrace{15};
    static inline const QString joinEntryKey = QStringLiteral("join");

    explicit StatusBarController(Dependencies dependencies, QObject* parent = nullptr);
    ~StatusBarController() override;

    void showMenu() override;
    void showMenuForUser() override;
    void toggleMenu() override;
    void closeMenu() override;
    bool isMenuShown() const override;
    bool isMenuOpenedByItself() const override;
    PopoverWindow* menuWrapperViewPopover() const override { return menuWrapperViewPopover_.get(); }
    StatusItem* statusItem() const { return statusItem_.get(); }

private:
    void primaryClick(const QRect& anchor);
    void secondaryClick();
    void toggleMenu(const QRect& anchor, PopoverOpening opening);
    void showMenu(const QRect& anchor, PopoverOpening opening);
    // The menu closed: by us, or by itself (a click outside it, Escape).
    void menuClosed();
    bool isClosingClick() const;
    bool keepsMenuForClick();
    // Whether a click now is the one that came `moment` ago, the same click reported twice.
    bool isWithinClickWindow(const QDateTime& moment) const;
    void bind();
    void showElements(const StatusBarItemElements& elements);
    void focusJustEndedChanged(bool justEnded);
    void checkStatusItemVisible();
    void updateMenuEntries();
    void menuEntryChosen(const QString& key);
    void registrationChanged(bool registered);
    void checkTrayShown();
    // The container outlives the application object; the windows must not.
    void release();

    Dependencies dependencies_;
    std::unique_ptr<StatusItem> statusItem_;
    std::unique_ptr<PopoverWindow> menuWrapperViewPopover_;
    std::optional<QString> shownImage_;
    // Each image drawn once: the item flips between a few of them all day.
    std::map<QString, StatusIcon> drawnImages_;
    bool closingMenu_ = false;
    std::optional<QDateTime> menuShownAt_;
    std::optional<QDateTime> menuClosedByItselfAt_;
    // The menu that last closed by itself had opened by itself and was never the user's.
    bool closedMenuOpenedByItself_ = false;
    std::optional<QDateTime> menuKeptForClickAt_;
    AnyCancellable invisibleKavriCheckerTimer_;
    AnyCancellable menuPreparation_;
    AnyCancellable trayCheck_;
    bool toldNoTray_ = false;
    CancellableSet cancellables_;
};

} // namespace kavri
