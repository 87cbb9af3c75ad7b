#pragma once

#include "platform/Reactive.h"
#include "platform/popover/MenuLife.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <chrono>
#include <memory>
#include <optional>

namespace kavri {

class Clock;
class OutsideClickCatcher;
class X11ActiveWindowWatch;
struct WindowManagerTraits;

// The menu's pop-up: a frameless window that opens pointing at a screen position and closes
// when the user clicks anywhere outside it or presses Escape (a popup with its own pointer and
// keyboard grab, so it works the same with or without a window manager; where clicks on other
// programs never reach X, as under XWayland, another window becoming active closes it). It is
// created once and shown and closed as often as needed.
//
// Whether it is open and whose it is follows MenuLife, fed from here with what the user, the
// desktop and the application do; the window does what each step asks, and an event that cannot
// meet the menu's state leaves a line in the log.
//
// Under XWayland, where X hears nothing of a click on a native window, a clear window under the
// pop-up catches the clicks outside it.
//
// Its keys follow PopupKeyboard. They are meant for the menu while it is the user's, or once the
// pointer moved on it or clicked in it (an enter alone is none: the menu may have mapped where X
// last saw the pointer); a key that arrives otherwise (the user types into a native window that X
// knows nothing of) closes it. Under XWayland, GNOME Shell and KWin give X no keyboard while a
// native window has it: a text field clicked in the menu then cannot take what is typed, and
// PopupKeyboard says so at the click. Under KWin, which holds pop-ups above its
// notifications, a menu the application opened by itself is an ordinary window that takes no
// keyboard and is not held above others, until the user makes it theirs; the change of kind is
// no closing for the views in it.
//
// Closed, it keeps its pixels a while for the next opening; given a clock, it lets them go once it
// has stayed closed.
class PopoverWindow : public QObject {
    Q_OBJECT
public:
    static constexpr QSize defaultContentSize{392, 520};
    // How long the closed pop-up keeps its pixels for the next opening.
    static constexpr std::chrono::seconds pixelsKeptClosed{60};
    // How long a change of the window's kind waits for the window manager to let the window go.
    static constexpr std::chrono::milliseconds windowManagerRelease{500};

    explicit PopoverWindow(std::shared_ptr<Clock> clock = {}, QObject* parent = nullptr);
    ~PopoverWindow() override;

    // The window takes ownership of the content; a previous content is deleted.
    void setContent(QWidget* content);
    QWidget* content() const { return content_; }
    void setContentSize(const QSize& size);
    QSize contentSize() const { return contentSize_; }
    // The pop-up window itself, for views that need to reach it.
    QWidget* window() const { return window_.get(); }

    bool isShown() const;
    MenuPhase phase() const { return life_.phase; }
    // How the open menu opened (byItself until the user made it theirs).
    PopoverOpening opening() const { return life_.opening; }
    // The application's opening (byItself) or one the user asked for, at the anchor, a rectangle
    // in screen coordinates, on the screen that contains it; an empty anchor, or one that cannot be
    // a tray item's, opens it in the primary screen's corner beside its panel. An open menu stays
    // open and comes forward, the user's when they asked for it. Windows kept on top (toasts) stay
    // above it.
    void show(const QRect& anchor, PopoverOpening opening = PopoverOpening::byPointer);
    // As show() for the user, who asked for it in a window of ours that the application brings
    // forward by itself right after (the onboarding's "show the menu" moves it a step on): the menu
    // stays through that ordering.
    void showAskedInOwnWindow(const QRect& anchor);
    // The hot key's: opens the menu for the user, makes one that opened by itself theirs, or closes
    // theirs.
    void toggle(const QRect& anchor);
    // The item reports a click at `anchor`; whether the menu is open afterwards.
    bool itemActivated(const QRect& anchor);
    void close();
    // An open pop-up comes to the front where it is, as it is.
    void raise();
    // An open menu that opened by itself becomes the user's (see show()).
    void claim();
    // The user clicked or typed in another application: a menu that opened by itself closes.
    void inputElsewhere();
    // Another window of ours opens or comes forward: every open menu closes first, as its grab
    // would keep the keyboard from that window.
    static void otherWindowForward();
    // The application brings its other windows forward by itself: as otherWindowForward(), but a
    // menu asked for in the window ordered now (showAskedInOwnWindow) stays. Whether the windows
    // may come forward: false while a menu stays open over them.
    static bool ownWindowsOrdered();
    // Makes the native window ahead of the first opening.
    void prepare();
    // Behaves as under XWayland whatever the X server is (tests on a plain one).
    void assumeXWayland() { xwayland_ = true; }
    // Behaves as under the named window manager whatever runs (tests without it).
    void assumeWindowManager(const QString& name) { assumedWindowManager_ = name; }

Q_SIGNALS:
    // After every closing, whatever caused it; a change of the window's kind is none.
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QDateTime now() const;
    MenuStep feed(MenuEventKind kind, const QRect& anchor = {});
    void act(MenuAction action, const QRect& anchor);
    void showWindow(const QRect& anchor);
    void takeKeyboard();
    void changeKind();
    void showAsChangedKind(int waited);
    void raiseWindowsKeptOnTop();
    void coverOutside();
    // Whether an event of the application is kept from its receiver.
    bool filterApplicationEvent(QObject* receiver, const QEvent* event);
    void watchToasts(QObject* receiver, const QEvent* event);
    bool isDeactivating() const;
    bool isMenusOwn(const QWidget* widget) const;
    static bool isOwnWindow(quint32 window);
    void setWindowKind();
    bool isOnItem(const QEvent* event) const;
    bool isOnPanelBeside(const QRect& menu, const QPoint& at) const;
    void watchWindowEvent(const QEvent* event);
    void hidden();
    WindowManagerTraits windowManager() const;
    // Under XWayland: the desktop gives what is typed to a native window, and none of it to X.
    bool keyboardWithAnotherWindow() const;

    std::unique_ptr<QWidget> window_;
    std::unique_ptr<X11ActiveWindowWatch> activeWindow_;
    // Sees the application's events, for the toasts that come and go.
    std::unique_ptr<QObject> applicationFilter_;
    // Under XWayland only (see OutsideClickCatcher); made at the first opening there.
    std::unique_ptr<OutsideClickCatcher> clickCatcher_;
    bool xwayland_ = false;
    // The application's state as last announced.
    Qt::ApplicationState announcedState_;
    QPointer<QWidget> content_;
    QSize contentSize_ = defaultContentSize;
    MenuState life_;
    // Where it hangs: the tray item, or the corner beside the panel when the item's place is
    // unknown (the item is then on the panel between the menu and that corner).
    QRect anchor_;
    // The field that had the focus when the window began to change its kind.
    QPointer<QWidget> focusBeforeChange_;
    // The windows kept on top are mapped again once the menu has drawn itself (see show()).
    bool remapKeptOnTop_ = false;
    std::optional<QString> assumedWindowManager_;
    std::shared_ptr<Clock> clock_;
    AnyCancellable pixelsRelease_;
};

} // namespace kavri
