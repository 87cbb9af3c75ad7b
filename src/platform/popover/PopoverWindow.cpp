#include "platform/popover/PopoverWindow.h"

#include "platform/Clock.h"
#include "platform/notifications/NotificationWindowType.h"
#include "platform/popover/ArrowPopup.h"
#include "platform/popover/OutsideClickCatcher.h"
#include "platform/popover/PopoverPlacement.h"
#include "platform/popover/PopupKeyboard.h"
#include "platform/popover/X11ActiveWindowWatch.h"
#include "platform/x11/WindowManagerTraits.h"
#include "platform/x11/X11Display.h"
#include "platform/x11/X11Pointer.h"
#include "platform/x11/XWayland.h"

#include <QApplication>
#include <QBackingStore>
#include <QEvent>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>

namespace kavri {

Q_LOGGING_CATEGORY(menuLife, "kavri.menu")

namespace {
const Qt::WindowFlags popupFlags = Qt::Popup | Qt::FramelessWindowHint;
// Mapped by the window manager like any other window, and so below its notifications; it asks
// for no keyboard.
const Qt::WindowFlags unbiddenFlags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus;

// Sees every event of the application.
class ApplicationEventFilter final : public QObject {
public:
    explicit ApplicationEventFilter(std::function<bool(QObject*, QEvent*)> filter)
        : filter_(std::move(filter)) {}
    bool eventFilter(QObject* watched, QEvent* event) override { return filter_(watched, event); }

private:
    std::function<bool(QObject*, QEvent*)> filter_;
};

bool asks(const MenuStep& step, MenuAction action) {
    return std::find(step.actions.begin(), step.actions.end(), action) != step.actions.end();
}

// Every menu made, for another window's coming forward.
QList<PopoverWindow*>& menus() {
    static QList<PopoverWindow*> made;
    return made;
}

bool isKeptOnTop(const QWidget* widget) {
    return widget->isWindow() && widget->windowFlags().testFlag(Qt::WindowStaysOnTopHint) &&
           widget->windowType() != Qt::Popup;
}

QList<QWidget*> windowsKeptOnTop(const QWidget* menu) {
    QList<QWidget*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget != menu && widget->isVisible() && isKeptOnTop(widget))
            windows << widget;
    return windows;
}

// Whether a window manager still holds the X window in a frame of its own.
bool isFramedByWindowManager(const QWidget* window) {
    const auto x11 = x11Root();
    if (!x11 || !window->testAttribute(Qt::WA_WState_Created))
        return false;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(
        x11->connection, xcb_query_tree(x11->connection, static_cast<xcb_window_t>(window->winId())),
        nullptr);
    const bool framed = tree && tree->parent != XCB_NONE && tree->parent != tree->root;
    free(tree);
    return framed;
}

// Unmaps and maps an X window at once: a compositor that stacks X pop-ups in the order they were
// mapped (sway) then draws it above the ones mapped before.
void mapAgain(QWidget* window) {
    const auto x11 = x11Root();
    if (!x11 || !window->testAttribute(Qt::WA_WState_Created))
        return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    xcb_unmap_window(x11->connection, id);
    xcb_map_window(x11->connection, id);
    xcb_flush(x11->connection);
}
} // namespace

PopoverWindow::PopoverWindow(std::shared_ptr<Clock> clock, QObject* parent)
    : QObject(parent)
    , window_(std::make_unique<QWidget>(nullptr, popupFlags))
    , activeWindow_(std::make_unique<X11ActiveWindowWatch>())
    , applicationFilter_(std::make_unique<ApplicationEventFilter>(
          [this](QObject* receiver, QEvent* event) { return filterApplicationEvent(receiver, event); }))
    , xwayland_(isXWayland())
    , announcedState_(QGuiApplication::applicationState())
    , clock_(std::move(clock)) {
    menus() << this;
    // The click that closes the pop-up must not reach what lies beneath, such as our own tray
    // icon, which would open it again at once.
    window_->setAttribute(Qt::WA_NoMouseReplay);
    auto* layout = new QVBoxLayout(window_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The menu keeps its size whatever its content asks for: a long text wraps or is cut inside
    // it, and the window never outgrows the screen.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    window_->setFixedSize(contentSize_);
    window_->installEventFilter(this);
    if (auto* application = QCoreApplication::instance())
        application->installEventFilter(applicationFilter_.get());
    PopupKeyboard::serve(window_.get(), {.keysMeantForIt = [this] { return life_.keysForMenu; },
                                         .close = [this] { feed(MenuEventKind::windowClosed); },
                                         .pointedAt = [this] { feed(MenuEventKind::pointerUsed); },
                                         .keysGoElsewhere = [this] { return keyboardWithAnotherWindow(); }});
    // Where the desktop's clicks never reach our grab (a bar outside X under XWayland), a click
    // elsewhere still takes the keyboard focus from us: that closes the menu too.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        announcedState_ = state;
        if (state != Qt::ApplicationActive)
            feed(MenuEventKind::deactivated);
    });
    // A pop-up hears of no activation of its own: it has the keyboard once it is the focus window.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](const QWindow* focused) {
        if (focused && focused == window_->windowHandle() && isShown())
            feed(MenuEventKind::gotKeyboard);
    });
    // Under XWayland a click on a native window or on another program's X window never reaches
    // our grab, and the compositor gives the menu no keyboard; but it announces the window the
    // keyboard goes to.
    connect(activeWindow_.get(), &X11ActiveWindowWatch::changed, this, [this](quint32 window) {
        if (isShown() && !isOwnWindow(window))
            feed(MenuEventKind::windowClosed);
    });
}

bool PopoverWindow::isOwnWindow(quint32 window) {
    const auto windows = QGuiApplication::allWindows();
    return window != 0 && std::any_of(windows.begin(), windows.end(), [window](QWindow* own) {
               return own->handle() && own->winId() == window;
           });
}

PopoverWindow::~PopoverWindow() {
    menus().removeOne(this);
    // Going with the menu open (at a quit), it hears nothing of its own windows closing.
    if (auto* application = QCoreApplication::instance())
        application->removeEventFilter(applicationFilter_.get());
    window_->removeEventFilter(this);
}

void PopoverWindow::setContent(QWidget* content) {
    if (content == content_)
        return;
    delete content_;
    content_ = content;
    if (content_)
        window_->layout()->addWidget(content_);
}

void PopoverWindow::setContentSize(const QSize& size) {
    contentSize_ = size;
    window_->setFixedSize(size);
}

bool PopoverWindow::isShown() const {
    return window_->isVisible();
}

QDateTime PopoverWindow::now() const {
    return clock_ ? clock_->now() : QDateTime::currentDateTimeUtc();
}

MenuStep PopoverWindow::feed(MenuEventKind kind, const QRect& anchor) {
    const MenuEvent event{kind, now(), windowManager().keepsPopupsAboveNotifications};
    const MenuStep step = MenuLife::next(life_, event);
    if (step.cannotHappen)
        qCWarning(menuLife, "menu event %d met phase %d: %s", int(kind), int(life_.phase), step.cannotHappen);
    life_ = step.state;
    for (const MenuAction action : step.actions)
        act(action, anchor);
    return step;
}

void PopoverWindow::act(MenuAction action, const QRect& anchor) {
    switch (action) {
    case MenuAction::show:
        showWindow(anchor);
        break;
    case MenuAction::takeKeyboard:
        takeKeyboard();
        break;
    case MenuAction::changeKind:
        changeKind();
        break;
    case MenuAction::raise:
        raise();
        break;
    case MenuAction::close:
        window_->hide();
        break;
    case MenuAction::refuseClose:
        // Qt's closing only ever reaches the window as a close event, which is always ignored.
    case MenuAction::spendPress:
    case MenuAction::keepWindowsBehind:
        // Answered by the one who fed the event.
        break;
    }
}

void PopoverWindow::show(const QRect& anchor, PopoverOpening opening) {
    feed(opening == PopoverOpening::byItself ? MenuEventKind::openedByItself : MenuEventKind::askedForByUser,
         anchor);
}

void PopoverWindow::showAskedInOwnWindow(const QRect& anchor) {
    feed(MenuEventKind::askedForInOwnWindow, anchor);
}

void PopoverWindow::toggle(const QRect& anchor) {
    feed(MenuEventKind::hotKey, anchor);
}

bool PopoverWindow::itemActivated(const QRect& anchor) {
    feed(MenuEventKind::itemActivated, anchor);
    return isShown();
}

void PopoverWindow::claim() {
    if (life_.isOpen())
        feed(MenuEventKind::askedForByUser, anchor_);
}

void PopoverWindow::close() {
    feed(MenuEventKind::closeAsked);
}

void PopoverWindow::inputElsewhere() {
    feed(MenuEventKind::inputElsewhere);
}

void PopoverWindow::otherWindowForward() {
    for (PopoverWindow* menu : menus())
        menu->feed(MenuEventKind::otherWindowForward);
}

bool PopoverWindow::ownWindowsOrdered() {
    bool mayComeForward = true;
    for (PopoverWindow* menu : menus()) {
        if (asks(menu->feed(MenuEventKind::ownWindowsOrdered), MenuAction::keepWindowsBehind))
            mayComeForward = false;
    }
    return mayComeForward;
}

void PopoverWindow::showWindow(const QRect& requested) {
    // Without a usable anchor the pop-up would land in the screen's corner at the origin or in
    // the middle of the screen.
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens << screen->geometry();
    const bool known = !requested.isEmpty() && isPlausibleTrayAnchor(requested, screens);
    anchor_ = known ? requested : fallbackPopoverAnchor();
    const QScreen* screen = QGuiApplication::screenAt(anchor_.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!isShown())
        setWindowKind();
    window_->setFixedSize(contentSize_);
    if (screen)
        window_->move(
            popoverPosition(anchor_, contentSize_, screen->geometry(), screen->availableGeometry()));
    remapKeptOnTop_ = xwayland_ && !isShown();
    window_->show();
    // Each shown widget asks for its own repaint by a posted event. Taken now they join the
    // window's first paint; taken after the display's expose has painted the window, they
    // would paint all of it a second time.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
    if (window_->windowFlags() == popupFlags) {
        window_->raise();
        window_->activateWindow();
    }
    // After the menu, so that it lies beneath it in X's stacking too.
    if (xwayland_ && window_->windowFlags() == popupFlags) {
        if (!clickCatcher_)
            clickCatcher_ = std::make_unique<OutsideClickCatcher>();
        coverOutside();
    }
    raiseWindowsKeptOnTop();
}

void PopoverWindow::takeKeyboard() {
    window_->raise();
    window_->activateWindow();
    raiseWindowsKeptOnTop();
    PopupKeyboard::keysNowMeantFor(window_.get());
}

// The ordinary window that refuses the keyboard (KWin) becomes the pop-up, where it is: above the
// window in use, holding the keyboard. The window is hidden and shown again as the other kind; the
// views in it hear of neither (an event card, a field being edited stay as they are), pop-ups open
// over it (a card) are put back above it, and the field that had its focus has it again.
void PopoverWindow::changeKind() {
    focusBeforeChange_ = window_->focusWidget();
    window_->hide();
    showAsChangedKind(0);
}

// Shown as the pop-up once the window manager has let the hidden window go. It puts a window it
// framed back on the root a moment after the hiding, and a pop-up shown before that is unmapped
// and mapped again by it: the pop-up's keyboard grab ends there, and Qt soon declares the
// application inactive and closes the menu and the cards over it. A card open over the menu keeps
// its grab meanwhile, and hands it to the menu only in the same turn of the event loop (left
// without one for a moment, the application is declared inactive too).
void PopoverWindow::showAsChangedKind(int waited) {
    if (life_.phase != MenuPhase::changingKind) {
        // Closed while it waited.
        hidden();
        return;
    }
    constexpr int pollMs = 10;
    if (waited < windowManagerRelease.count() && isFramedByWindowManager(window_.get())) {
        QTimer::singleShot(pollMs, this, [this, waited] { showAsChangedKind(waited + pollMs); });
        return;
    }
    QList<QWidget*> popupsAbove;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget != window_.get() && widget->isVisible() && isMenusOwn(widget))
            popupsAbove << widget;
    for (QWidget* popup : popupsAbove)
        popup->hide();
    showWindow(anchor_);
    // Showing the window cleared its focus, as for an opening.
    if (focusBeforeChange_ && focusBeforeChange_->window() == window_.get())
        focusBeforeChange_->setFocus(Qt::OtherFocusReason);
    focusBeforeChange_ = nullptr;
    for (QWidget* popup : popupsAbove)
        popup->show();
    feed(MenuEventKind::kindChanged);
    PopupKeyboard::keysNowMeantFor(window_.get());
}

void PopoverWindow::coverOutside() {
    QList<QRect> spared{window_->geometry()};
    for (const QWidget* window : windowsKeptOnTop(window_.get()))
        spared << window->frameGeometry();
    // Covered, a banner never sees the pointer come (its buttons stay hidden, it goes as if unread)
    // and a click on it only closes the menu. Left uncovered, a click there reaches what lies there
    // (a banner, or a window, which then takes the focus and so closes the menu).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        if (const QRect banners = windowManager().bannerArea(screen->availableGeometry()); !banners.isEmpty())
            spared << banners;
    clickCatcher_->cover(spared);
}

void PopoverWindow::setWindowKind() {
    // KWin keeps override-redirect windows above all others, its notifications included: there a
    // menu the user did not ask for is a managed window, below them. Elsewhere the desktop would
    // place such a window far from the tray (GNOME Shell and sway centre it), and there
    // notifications lie above X windows anyway.
    const bool unbidden = life_.ordinaryWindow;
    const Qt::WindowFlags flags = unbidden ? unbiddenFlags : popupFlags;
    window_->setAttribute(Qt::WA_ShowWithoutActivating, unbidden);
    // A change of kind makes the native window anew; the same kind keeps it.
    if (window_->windowFlags() != flags)
        window_->setWindowFlags(flags);
    // Managed, it would be a task of its own in the task bar (Plasma's task manager shows it).
    if (unbidden)
        keepOutOfTaskbars(window_.get());
}

void PopoverWindow::raiseWindowsKeptOnTop() {
    // Windows that stay on top (toasts) stay above the menu too.
    for (QWidget* window : windowsKeptOnTop(window_.get()))
        window->raise();
}

void PopoverWindow::prepare() {
    window_->setFixedSize(contentSize_);
    window_->winId();
}

void PopoverWindow::raise() {
    if (!isShown())
        return;
    window_->raise();
    raiseWindowsKeptOnTop();
}

// Qt closes every pop-up as the application goes inactive, which it declares a moment after one of
// our windows lost the keyboard and no other took it; it closes the pop-ups after the state changed
// and before it announces the change. A menu opened within that moment (the last menu just
// closed, the sign-in window just went) whose own keyboard comes later, as on a busy machine,
// would close as it opens and the first key typed would reach nothing, so MenuLife refuses that
// closing. Qt asks the active pop-up to close again while it refuses, and gives up after 1,024
// refusals (QApplicationPrivate::closeAllPopups): the menu stays only because Qt gives up.
bool PopoverWindow::isDeactivating() const {
    return QGuiApplication::applicationState() != Qt::ApplicationActive &&
           announcedState_ == Qt::ApplicationActive;
}

// The menu's window, a view in it, or a pop-up over it (a card) and its views.
bool PopoverWindow::isMenusOwn(const QWidget* widget) const {
    const QWidget* window = widget->window();
    if (window == window_.get())
        return true;
    const auto* card = qobject_cast<const ArrowPopup*>(window);
    return card && card->returnTo() == window_.get();
}

// Kept from their receivers: the hiding and showing of the views in the menu, and of the pop-ups
// above it, while the window only changes its kind. The application's other windows hear theirs.
bool PopoverWindow::filterApplicationEvent(QObject* receiver, const QEvent* event) {
    const QEvent::Type type = event->type();
    if (life_.phase == MenuPhase::changingKind && receiver != window_.get() && receiver->isWidgetType() &&
        (type == QEvent::Hide || type == QEvent::Show) && isMenusOwn(static_cast<QWidget*>(receiver)))
        return true;
    // The pointer moving on the menu, seen by its native window whichever view lies there.
    if (type == QEvent::MouseMove && isShown() && receiver == window_->windowHandle() &&
        window_->rect().contains(static_cast<const QMouseEvent*>(event)->position().toPoint()))
        feed(MenuEventKind::pointerUsed);
    watchToasts(receiver, event);
    return false;
}

void PopoverWindow::watchToasts(QObject* receiver, const QEvent* event) {
    if (!isShown() || !receiver->isWidgetType())
        return;
    auto* widget = static_cast<QWidget*>(receiver);
    switch (event->type()) {
    // sway draws X pop-ups in the order they were mapped, whatever X's stacking: a toast shown
    // before the menu would lie under it, yet take the clicks there. Mapped again once the menu
    // has drawn itself, it lies above, as it does elsewhere. The paint may be any view's in it:
    // an opaque view covering the window leaves the window itself nothing to paint.
    case QEvent::Paint:
        if (remapKeptOnTop_ && widget->window() == window_.get()) {
            remapKeptOnTop_ = false;
            QTimer::singleShot(0, this, [this] {
                if (isShown())
                    for (QWidget* window : windowsKeptOnTop(window_.get()))
                        mapAgain(window);
            });
        }
        break;
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
        // A toast that comes, goes or moves while the menu is open keeps its clicks.
        if (clickCatcher_ && clickCatcher_->isCovering() && widget != window_.get() && isKeptOnTop(widget))
            coverOutside();
        break;
    default:
        break;
    }
}

bool PopoverWindow::keyboardWithAnotherWindow() const {
    return xwayland_ && activeWindow_->isWatching() && activeWindow_->current() == 0 &&
           windowManager().withholdsKeysFromPopups;
}

// Opened by itself, the menu knows the item's place only from an earlier click; else it hangs in
// the corner beside the panel (xfce4-panel tells nothing of where its items are, waybar tells
// places inside its own tray). The item is then
// somewhere on the panel between the menu and the screen's edge on the anchor's side.
bool PopoverWindow::isOnPanelBeside(const QRect& menu, const QPoint& at) const {
    const QScreen* screen = QGuiApplication::screenAt(menu.center());
    if (!screen)
        return false;
    const QRect edge = screen->geometry();
    const QPoint anchor = anchor_.center();
    QRect strip;
    if (anchor.y() < menu.top())
        strip = QRect(QPoint(menu.left(), edge.top()), QPoint(menu.right(), menu.top() - 1));
    else if (anchor.y() > menu.bottom())
        strip = QRect(QPoint(menu.left(), menu.bottom() + 1), QPoint(menu.right(), edge.bottom()));
    else if (anchor.x() < menu.left())
        strip = QRect(QPoint(edge.left(), menu.top()), QPoint(menu.left() - 1, menu.bottom()));
    else if (anchor.x() > menu.right())
        strip = QRect(QPoint(menu.right() + 1, menu.top()), QPoint(edge.right(), menu.bottom()));
    return strip.contains(at);
}

WindowManagerTraits PopoverWindow::windowManager() const {
    return assumedWindowManager_ ? WindowManagerTraits::of(*assumedWindowManager_)
                                 : WindowManagerTraits::current();
}

// A press the menu's grab took that was aimed at the tray item.
bool PopoverWindow::isOnItem(const QEvent* event) const {
    if (event->type() != QEvent::MouseButtonPress || anchor_.isEmpty())
        return false;
    const auto* press = static_cast<const QMouseEvent*>(event);
    const QPoint at = press->globalPosition().toPoint();
    const QRect menu = window_->geometry();
    return !menu.contains(at) &&
           (anchor_.adjusted(-12, -12, 12, 12).contains(at) || isOnPanelBeside(menu, at));
}

void PopoverWindow::watchWindowEvent(const QEvent* event) {
    // Qt may still deliver the window's activation or the pointer's entry just after it hid: the
    // menu hears them only while it shows.
    if (!isShown())
        return;
    switch (event->type()) {
    case QEvent::Enter:
        feed(MenuEventKind::pointerEntered);
        break;
    case QEvent::Leave: {
        // Gone to a window X does not see (a native one under XWayland): what is typed next is
        // meant for that window, though X may still hand it to us. On X11 X sees every window.
        if (!xwayland_)
            break;
        const qreal ratio = window_->devicePixelRatioF();
        const QRect native(window_->geometry().topLeft() * ratio, window_->geometry().size() * ratio);
        if (x11PointerLeftFor(native))
            feed(MenuEventKind::pointerLeft);
        break;
    }
    case QEvent::WindowActivate:
        feed(MenuEventKind::gotKeyboard);
        break;
    default:
        break;
    }
}

bool PopoverWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_.get())
        return QObject::eventFilter(watched, event);
    // Closing a window destroys its native window, and the next opening would build another
    // (and leave memory behind each time): every closing, from here, a click outside or Escape,
    // only hides it.
    if (event->type() == QEvent::Close) {
        event->ignore();
        feed(isDeactivating() ? MenuEventKind::deactivated : MenuEventKind::windowClosed);
        return true;
    }
    watchWindowEvent(event);
    if (isOnItem(event) && asks(feed(MenuEventKind::grabClickOnItem), MenuAction::spendPress))
        return true;
    if (event->type() == QEvent::Hide)
        hidden();
    return QObject::eventFilter(watched, event);
}

void PopoverWindow::hidden() {
    remapKeptOnTop_ = false;
    if (clickCatcher_)
        clickCatcher_->hide();
    if (life_.phase == MenuPhase::changingKind)
        return;
    // Hidden by a hand other than the menu's life's (a view hid the window): closed by itself.
    if (life_.isOpen())
        feed(MenuEventKind::windowClosed);
    // The hidden pop-up keeps its pixels (as large as it is, shared with the display server) for
    // the next opening; once it has stayed closed, as the menu does most of the day, they go back
    // and the next opening paints into a store made anew.
    if (clock_) {
        QPointer<PopoverWindow> weak(this);
        pixelsRelease_ = clock_->after(pixelsKeptClosed, [weak] {
            if (!weak || weak->isShown())
                return;
            if (QBackingStore* store = weak->window_->backingStore())
                store->resize(QSize(1, 1));
        });
    }
    Q_EMIT closed();
}

} // namespace kavri
