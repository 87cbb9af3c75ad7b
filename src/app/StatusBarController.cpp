#include "app/StatusBarController.h"

#include "app/FocusPopupRouting.h"
#include "app/StatusBarImages.h"
#include "app/StatusBarViewModel.h"
#include "calendar/contracts/ReflectionReminding.h"
#include "calendar/events/AnyEvent.h"
#include "core/Localization.h"
#include "core/routing/OnboardingWindowRouting.h"
#include "core/routing/SettingsWindowRouting.h"
#include "design/controls/FieldNotice.h"
#include "platform/Clock.h"
#include "platform/popover/PopoverWindow.h"
#include "platform/popover/PopupKeyboard.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>
#include <utility>

namespace kavri {

StatusBarController::StatusBarController(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , dependencies_(std::move(dependencies))
    , statusItem_(std::move(dependencies_.statusItem))
    , menuWrapperViewPopover_(std::make_unique<PopoverWindow>(dependencies_.clock)) {
    if (!dependencies_.image)
        dependencies_.image = &statusBarImage;
    menuWrapperViewPopover_->setContentSize(menuContentSize);
    menuWrapperViewPopover_->setContent(std::exchange(dependencies_.menuContent, nullptr));

    connect(menuWrapperViewPopover_.get(), &PopoverWindow::closed, this, &StatusBarController::menuClosed);
    connect(menuWrapperViewPopover_.get(), &PopoverWindow::keptForClickOnItem, this, [this] {
        if (dependencies_.clock)
            menuKeptForClickAt_ = dependencies_.clock->now();
    });
    // Said where the user looks, before anything typed goes astray; the log says it for the record.
    connect(PopupKeyboard::instance(), &PopupKeyboard::fieldGetsNoKeys, this, [](QWidget* field) {
        qInfo("A field of the menu has the focus while the desktop keeps the keyboard with another window");
        FieldNotice::showFor(field, localized(QStringLiteral("menu_field_keyboard_elsewhere")));
    });
    connect(statusItem_.get(), &StatusItem::primaryActivated, this, &StatusBarController::primaryClick);
    connect(statusItem_.get(), &StatusItem::secondaryActivated, this, &StatusBarController::secondaryClick);
    connect(statusItem_.get(), &StatusItem::menuEntryChosen, this, &StatusBarController::menuEntryChosen);
    connect(statusItem_.get(), &StatusItem::registrationChanged, this,
            &StatusBarController::registrationChanged);
    if (auto* application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &StatusBarController::release);

    QPointer<StatusBarController> weak(this);
    invisibleKavriCheckerTimer_ = dependencies_.clock->every(visibilityCheckInterval, [weak] {
        if (weak)
            weak->checkStatusItemVisible();
    });
    if (dependencies_.prepareMenuContent)
        menuPreparation_ = dependencies_.clock->after(menuPreparationDelay, [weak] {
            if (weak && weak->menuWrapperViewPopover_ && !weak->isMenuShown()) {
                weak->menuWrapperViewPopover_->prepare();
                weak->dependencies_.prepareMenuContent();
            }
        });
    bind();
    registrationChanged(false);
}

StatusBarController::~StatusBarController() = default;

void StatusBarController::primaryClick(const QRect& anchor) {
    if (isClosingClick()) {
        menuClosedByItselfAt_.reset();
        // A menu that opened by itself and closed as the item was clicked (the desktop took its
        // keyboard or pointer for the panel) was not closed by the user: the click meant to open it.
        if (std::exchange(closedMenuOpenedByItself_, false)) {
            dependencies_.logEvent(QStringLiteral("openMenu"), {});
            showMenu(anchor, PopoverOpening::byPointer);
            return;
        }
        dependencies_.logEvent(QStringLiteral("closeMenu"), {});
        return;
    }
    if (isMenuShown() && keepsMenuForClick()) {
        dependencies_.logEvent(QStringLiteral("openMenu"), {});
        return;
    }
    // Named before the menu changes.
    dependencies_.logEvent(isMenuShown() ? QStringLiteral("closeMenu") : QStringLiteral("openMenu"), {});
    toggleMenu(anchor, PopoverOpening::byPointer);
}

void StatusBarController::secondaryClick() {
    dependencies_.logEvent(QStringLiteral("joinNextMeetingWithClick"), {});
    if (const auto& viewModel = dependencies_.viewModel)
        viewModel->joinNextMeeting();
}

void StatusBarController::toggleMenu() {
    // The hot key's.
    if (statusItem_)
        toggleMenu(statusItem_->popupAnchor(), PopoverOpening::byKeyboard);
}

void StatusBarController::toggleMenu(const QRect& anchor, PopoverOpening opening) {
    if (!isMenuShown()) {
        showMenu(anchor, opening);
        return;
    }
    // The user's opening of a menu that opened by itself keeps it, theirs from now on.
    if (isMenuOpenedByItself()) {
        menuWrapperViewPopover_->claim();
        return;
    }
    closeMenu();
}

void StatusBarController::showMenu() {
    if (statusItem_)
        showMenu(statusItem_->popupAnchor(), PopoverOpening::byItself);
}

void StatusBarController::showMenuForUser() {
    // The user's, with the keyboard, as when the item is clicked.
    if (statusItem_)
        showMenu(statusItem_->popupAnchor(), PopoverOpening::byPointer);
}

void StatusBarController::showMenu(const QRect& anchor, PopoverOpening opening) {
    if (!menuWrapperViewPopover_)
        return;
    // An open menu (the sign-in it showed has just completed) stays open and comes forward:
    // closed to be opened again it would be unmapped, and on native Wayland a pop-up shown again
    // without a window of ours under it does not come back.
    const bool open = isMenuShown();
    menuClosedByItselfAt_.reset();
    if (const auto& focusPopup = dependencies_.focusPopupRouter)
        focusPopup->closePopup();
    // The open windows come up behind the menu, which opens next.
    std::vector<QWidget*> windows;
    if (const auto& settings = dependencies_.settingsRouter)
        windows.push_back(settings->window());
    if (const auto& onboarding = dependencies_.onboardingRouter) {
        windows.push_back(onboarding->window());
        windows.push_back(onboarding->demoMeetingWindow());
    }
    for (QWidget* window : windows)
        if (window)
            window->raise();
    if (open) {
        // The user's opening makes a menu that opened by itself the user's: the keys typed next
        // are meant for it.
        if (opening != PopoverOpening::byItself && isMenuOpenedByItself())
            menuWrapperViewPopover_->claim();
        else
            menuWrapperViewPopover_->raise();
        return;
    }
    menuWrapperViewPopover_->show(anchor.translated(0, -menuAnchorLift), opening);
    if (dependencies_.clock)
        menuShownAt_ = dependencies_.clock->now();
}

void StatusBarController::closeMenu() {
    if (!isMenuShown())
        return;
    closingMenu_ = true;
    menuWrapperViewPopover_->close();
    closingMenu_ = false;
    if (const auto& reminder = dependencies_.reflectionReminder)
        reminder->setReflecting(false);
}

void StatusBarController::menuClosed() {
    if (closingMenu_ || !dependencies_.clock || !menuShownAt_)
        return;
    // A menu that closes by itself right after opening (it did not get the pointer) was not
    // closed by a click: the next click must open it.
    const QDateTime now = dependencies_.clock->now();
    if (menuShownAt_->msecsTo(now) > closingClickWindow.count()) {
        menuClosedByItselfAt_ = now;
        closedMenuOpenedByItself_ = menuWrapperViewPopover_->opening() == PopoverOpening::byItself;
    }
}

bool StatusBarController::isClosingClick() const {
    if (!menuClosedByItselfAt_ || isMenuShown() || !dependencies_.clock)
        return false;
    return isWithinClickWindow(*menuClosedByItselfAt_);
}

bool StatusBarController::isWithinClickWindow(const QDateTime& moment) const {
    const qint64 since = moment.msecsTo(dependencies_.clock->now());
    return since >= 0 && since <= closingClickWindow.count();
}

// The first click on the item after the menu opened by itself meant to open it: it stays, the
// user's from then on. Where the menu saw that click first and kept itself, the item's own report
// of it comes a moment later and is the same click.
bool StatusBarController::keepsMenuForClick() {
    if (isMenuOpenedByItself()) {
        menuWrapperViewPopover_->claim();
        return true;
    }
    if (!menuKeptForClickAt_ || !dependencies_.clock)
        return false;
    return isWithinClickWindow(*std::exchange(menuKeptForClickAt_, std::nullopt));
}

bool StatusBarController::isMenuShown() const {
    return menuWrapperViewPopover_ && menuWrapperViewPopover_->isShown();
}

bool StatusBarController::isMenuOpenedByItself() const {
    return isMenuShown() && menuWrapperViewPopover_->opening() == PopoverOpening::byItself;
}

void StatusBarController::bind() {
    QPointer<StatusBarController> weak(this);
    dependencies_.viewModel->barItemElementsSubject()
        .sink([weak](const StatusBarItemElements& elements) {
            if (weak)
                weak->showElements(elements);
        })
        .store(cancellables_);
    dependencies_.viewModel->focusJustEndedSubject()
        .sink([weak](bool justEnded) {
            if (weak)
                weak->focusJustEndedChanged(justEnded);
        })
        .store(cancellables_);
}

void StatusBarController::showElements(const StatusBarItemElements& elements) {
    if (!statusItem_)
        return;
    statusItem_->setTitle(elements.title.value_or(QString()));
    updateMenuEntries();
    // Most panels (waybar, Plasma, Xfce) draw no text beside an item, and one without an image
    // is an empty spot there: a title alone (a focus session) keeps the image shown before it,
    // or the plain logo when there was none.
    const QString image = elements.image.value_or(shownImage_.value_or(StatusBarItemElements::wireIcon));
    // The refresh repeats the same image every 20 seconds; the panel needs only the changes.
    if (shownImage_ == image)
        return;
    shownImage_ = image;
    auto drawn = drawnImages_.find(image);
    if (drawn == drawnImages_.end())
        drawn = drawnImages_.emplace(image, dependencies_.image(image)).first;
    statusItem_->setIcon(drawn->second);
}

void StatusBarController::focusJustEndedChanged(bool justEnded) {
    const auto& focusPopup = dependencies_.focusPopupRouter;
    // An open menu covers the pop-up's place.
    if (!focusPopup || !statusItem_ || isMenuShown())
        return;
    if (justEnded)
        focusPopup->showPopup(statusItem_->popupAnchor());
    else
        focusPopup->closePopup();
}

void StatusBarController::checkStatusItemVisible() {
    if (statusItem_ && !statusItem_->isRegistered())
        statusItem_->nudge();
}

// What the right click does elsewhere, and only when it would do something: an entry that
// joins nothing would be a control that does nothing.
void StatusBarController::updateMenuEntries() {
    QList<StatusMenuEntry> entries;
    const AnyEventPtr next = dependencies_.viewModel ? dependencies_.viewModel->nextEvent() : nullptr;
    if (next && next->meetingLink())
        entries << StatusMenuEntry{
            joinEntryKey, localizedWithArgument(QStringLiteral("status_menu_join_meeting"), next->title())};
    statusItem_->setMenuEntries(entries);
}

void StatusBarController::menuEntryChosen(const QString& key) {
    if (key == joinEntryKey)
        secondaryClick();
}

void StatusBarController::registrationChanged(bool registered) {
    if (registered || toldNoTray_ || !dependencies_.tellNoTray || !dependencies_.clock) {
        trayCheck_.cancel();
        return;
    }
    QPointer<StatusBarController> weak(this);
    trayCheck_ = dependencies_.clock->after(noTrayGrace, [weak] {
        if (weak)
            weak->checkTrayShown();
    });
}

void StatusBarController::checkTrayShown() {
    if (toldNoTray_ || !statusItem_ || statusItem_->isRegistered())
        return;
    toldNoTray_ = true;
    dependencies_.tellNoTray();
}

void StatusBarController::release() {
    cancellables_.cancelAll();
    invisibleKavriCheckerTimer_.cancel();
    trayCheck_.cancel();
    dependencies_.viewModel.reset();
    dependencies_.focusPopupRouter.reset();
    dependencies_.settingsRouter.reset();
    dependencies_.onboardingRouter.reset();
    menuWrapperViewPopover_.reset();
    statusItem_.reset();
}

} // namespace kavri
