#include "app/StatusBarController.h"

#include "app/FocusPopupRouting.h"
#include "app/StatusBarImages.h"
#include "app/StatusBarViewModel.h"
#include "calendar/contracts/ReflectionReminding.h"
#include "calendar/events/AnyEvent.h"
#include "core/Localization.h"
#include "design/controls/FieldNotice.h"
#include "platform/Clock.h"
#include "platform/popover/PopoverWindow.h"
#include "platform/popover/PopupKeyboard.h"
#include "platform/session/DesktopOverview.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QWidget>
#include <utility>

namespace kavri {

Q_LOGGING_CATEGORY(itemLife, "kavri.statusitem")

StatusBarController::StatusBarController(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , dependencies_(std::move(dependencies))
    , statusItem_(std::move(dependencies_.statusItem))
    , menuWrapperViewPopover_(std::make_unique<PopoverWindow>(dependencies_.clock)) {
    if (!dependencies_.image)
        dependencies_.image = &statusBarImage;
    menuWrapperViewPopover_->setContentSize(menuContentSize);
    menuWrapperViewPopover_->setContent(std::exchange(dependencies_.menuContent, nullptr));

    // Said where the user looks, before anything typed goes astray; the log says it for the record.
    connect(PopupKeyboard::instance(), &PopupKeyboard::fieldGetsNoKeys, this, [](QWidget* field) {
        qInfo("A field of the menu has the focus while the desktop keeps the keyboard with another window");
        FieldNotice::showFor(field, localized(QStringLiteral("menu_field_keyboard_elsewhere")));
    });
    connect(statusItem_.get(), &StatusItem::primaryActivated, this, &StatusBarController::primaryClick);
    connect(statusItem_.get(), &StatusItem::secondaryActivated, this, &StatusBarController::secondaryClick);
    connect(statusItem_.get(), &StatusItem::menuEntryChosen, this, &StatusBarController::menuEntryChosen);
    connect(statusItem_.get(), &StatusItem::registrationChanged, this, [this](bool registered) {
        itemEvent({registered ? ItemEventKind::registered : ItemEventKind::unregistered});
    });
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
    itemEvent({ItemEventKind::started});
}

StatusBarController::~StatusBarController() = default;

// Whether the click opens, keeps or closes the menu is the menu's to say (the same click may have
// reached its grab a moment before).
void StatusBarController::primaryClick(const QRect& anchor) {
    if (!menuWrapperViewPopover_)
        return;
    const bool wasShown = isMenuShown();
    if (!wasShown)
        closeFocusPopup();
    const bool shown = menuWrapperViewPopover_->itemActivated(anchor.translated(0, -menuAnchorLift));
    dependencies_.logEvent(shown ? QStringLiteral("openMenu") : QStringLiteral("closeMenu"), {});
    if (wasShown && !shown)
        stopReflecting();
    bringUsersMenuIntoView();
}

void StatusBarController::secondaryClick() {
    dependencies_.logEvent(QStringLiteral("joinNextMeetingWithClick"), {});
    if (const auto& viewModel = dependencies_.viewModel)
        viewModel->joinNextMeeting();
}

void StatusBarController::toggleMenu() {
    // The hot key's.
    if (!statusItem_ || !menuWrapperViewPopover_)
        return;
    const bool wasShown = isMenuShown();
    if (!wasShown)
        closeFocusPopup();
    menuWrapperViewPopover_->toggle(statusItem_->popupAnchor().translated(0, -menuAnchorLift));
    if (wasShown && !isMenuShown())
        stopReflecting();
    bringUsersMenuIntoView();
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

void StatusBarController::showMenuAskedInOwnWindow() {
    if (statusItem_)
        showMenu(statusItem_->popupAnchor(), PopoverOpening::byPointer, true);
}

// An open menu (the sign-in it showed has just completed) stays open and comes forward: closed to
// be opened again it would be unmapped, and on native Wayland a pop-up shown again without a
// window of ours under it does not come back. No other window of ours comes forward with it: a
// window manager may give such a window the keyboard (xfwm4 does), and what the user types next
// is meant for the menu or, once it closes, for the window they were using.
void StatusBarController::showMenu(const QRect& anchor, PopoverOpening opening, bool inOwnWindow) {
    if (!menuWrapperViewPopover_)
        return;
    closeFocusPopup();
    const QRect lifted = anchor.translated(0, -menuAnchorLift);
    if (inOwnWindow)
        menuWrapperViewPopover_->showAskedInOwnWindow(lifted);
    else
        menuWrapperViewPopover_->show(lifted, opening);
    bringUsersMenuIntoView();
}

// The overview covers the menu mapped under it, and the next click on the item would close a menu
// the user never saw. Asked at each of the user's openings, as the user may have opened the
// overview since the last; by the time the desktop answers the menu may be closed again, or
// another opening's, and then the overview stays as the user left it.
void StatusBarController::bringUsersMenuIntoView() {
    const auto& overview = dependencies_.overview;
    if (!overview || !isMenuUsers())
        return;
    const int opening = ++usersOpenings_;
    QPointer<StatusBarController> weak(this);
    overview->readShown([weak, opening](bool shown) {
        if (shown && weak && weak->usersOpenings_ == opening && weak->isMenuUsers())
            weak->dependencies_.overview->hide();
    });
}

bool StatusBarController::isMenuUsers() const {
    return menuWrapperViewPopover_ && menuWrapperViewPopover_->phase() == MenuPhase::users;
}

void StatusBarController::closeMenu() {
    if (!isMenuShown())
        return;
    menuWrapperViewPopover_->close();
    stopReflecting();
}

void StatusBarController::inputElsewhere() {
    if (!isMenuShown())
        return;
    menuWrapperViewPopover_->inputElsewhere();
    if (!isMenuShown())
        stopReflecting();
}

void StatusBarController::closeFocusPopup() {
    if (const auto& focusPopup = dependencies_.focusPopupRouter)
        focusPopup->closePopup();
}

void StatusBarController::stopReflecting() {
    if (const auto& reminder = dependencies_.reflectionReminder)
        reminder->setReflecting(false);
}

bool StatusBarController::isMenuShown() const {
    return menuWrapperViewPopover_ && menuWrapperViewPopover_->isShown();
}

bool StatusBarController::isMenuOpenedByItself() const {
    return menuWrapperViewPopover_ && menuWrapperViewPopover_->phase() == MenuPhase::openedByItself;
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
    if (drawn == drawnImages_.end()) {
        StatusIcon icon = dependencies_.image(image);
        icon.description = localized(image == StatusBarItemElements::colorIcon
                                         ? QStringLiteral("status_icon_description_highlighted")
                                         : QStringLiteral("status_icon_description"));
        drawn = drawnImages_.emplace(image, std::move(icon)).first;
    }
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
    if (statusItem_)
        itemEvent({ItemEventKind::visibilityCheck, statusItem_->isRegistered()});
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

void StatusBarController::itemEvent(const ItemEvent& event) {
    itemEvents_.push_back(event);
    if (itemEvents_.size() > 1)
        return;
    while (!itemEvents_.empty()) {
        const ItemEvent next = itemEvents_.front();
        const ItemStep step = StatusBarItemLife::next(itemLife_, next);
        if (step.cannotHappen)
            qCWarning(itemLife, "status item event %d met phase %d: %s", int(next.kind), int(itemLife_.phase),
                      step.cannotHappen);
        itemLife_ = step.state;
        for (const auto action : step.actions)
            carryOut(action);
        itemEvents_.pop_front();
    }
}

void StatusBarController::carryOut(ItemAction action) {
    switch (action) {
    case ItemAction::armCheck: {
        QPointer<StatusBarController> weak(this);
        trayCheck_ = dependencies_.clock->after(noTrayGrace, [weak] {
            if (weak)
                weak->checkTrayShown();
        });
        return;
    }
    case ItemAction::cancelCheck:
        trayCheck_.cancel();
        return;
    case ItemAction::nudge:
        if (statusItem_)
            statusItem_->nudge();
        return;
    case ItemAction::tellNoTray:
        if (dependencies_.tellNoTray)
            dependencies_.tellNoTray();
        return;
    case ItemAction::withdrawNoTray:
        if (dependencies_.withdrawNoTray)
            dependencies_.withdrawNoTray();
        return;
    }
}

// Whether a tray runs is asked only of an item it does not show: each answer is a call to the desktop.
void StatusBarController::checkTrayShown() {
    if (!statusItem_)
        return;
    const bool shown = statusItem_->isRegistered();
    itemEvent({ItemEventKind::graceOver, shown, !shown && statusItem_->isHostRunning()});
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
