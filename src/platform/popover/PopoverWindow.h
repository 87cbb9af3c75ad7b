#pragma once

#include "platform/Reactive.h"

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

// Who opened the menu: the user with a click or a hot key, or the application by itself (at
// start, after signing in, at a break).
enum class PopoverOpening { byPointer, byKeyboard, byItself };

// The menu's pop-up: a frameless window that opens pointing at a screen position and closes
// when the user clicks anywhere outside it or presses Escape (a popup with its own pointer and
// keyboard grab, so it works the same with or without a window manager; where clicks on other
// programs never reach X, as under XWayland, another window becoming active closes it). It is
// created once and shown and closed as often as needed.
//
// Under XWayland, where X hears nothing of a click on a native window, a clear window under the
// pop-up catches the clicks outside it.
//
// Its keys follow PopupKeyboard. They are meant for the menu while it was opened by the user (a
// click, a hot key), or once the pointer came onto it or clicked in it; a key that arrives
// otherwise (the user types into a native window that X knows nothing of) closes it. Under
// XWayland, GNOME Shell and KWin give X no keyboard while a native window has it: a text field
// clicked in the menu then cannot take what is typed, and PopupKeyboard says so at the click.
// Under KWin, which holds pop-ups above its notifications, a menu the application opened by itself
// is an ordinary window that takes no keyboard and is not held above others, until the user makes
// it theirs (claim()).
//
// Closed, it keeps its pixels a while for the next opening; given a clock, it lets them go once it
// has stayed closed.
class PopoverWindow : public QObject {
    Q_OBJECT
public:
    static constexpr QSize defaultContentSize{392, 520};
    // How long the closed pop-up keeps its pixels for the next opening.
    static constexpr std::chrono::seconds pixelsKeptClosed{60};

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
    // Opens (or moves) the pop-up at the anchor, a rectangle in screen coordinates, on the screen
    // that contains it; an empty anchor, or one that cannot be a tray item's, opens it in the
    // primary screen's corner beside its panel. Windows kept on top (toasts) stay above it.
    void show(const QRect& anchor, PopoverOpening opening = PopoverOpening::byPointer);
    void close();
    // An open pop-up comes to the front where it is, as it is.
    void raise();
    void toggle(const QRect& anchor, PopoverOpening opening = PopoverOpening::byPointer);
    PopoverOpening opening() const { return opening_; }
    // An open menu that opened by itself becomes the user's, as if they had opened it: the keys
    // typed next are meant for it, it comes to the front and takes the keyboard (under KWin it
    // becomes the pop-up it would have been).
    void claim();
    // Makes the native window ahead of the first opening.
    void prepare();
    // Behaves as under XWayland whatever the X server is (tests on a plain one).
    void assumeXWayland() { xwayland_ = true; }
    // Behaves as under the named window manager whatever runs (tests without it).
    void assumeWindowManager(const QString& name) { assumedWindowManager_ = name; }

Q_SIGNALS:
    // After every closing, whatever caused it.
    void closed();
    // A click on the tray item reached a menu that opened by itself and kept it open; the item
    // may hear of the same click a moment later.
    void keptForClickOnItem();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void raiseWindowsKeptOnTop();
    void coverOutside();
    void watchToasts(QObject* receiver, const QEvent* event);
    bool isEarlierDeactivation() const;
    static bool isOwnWindow(quint32 window);
    void setWindowKind(PopoverOpening opening);
    bool keepForClickOnItem(const QEvent* event);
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
    // Had the keyboard since it last opened: only then does losing it close the menu.
    bool wasActive_ = false;
    PopoverOpening opening_ = PopoverOpening::byPointer;
    // The tray item it hangs from, when known.
    QRect anchor_;
    // Keys are meant for the menu (see the class comment).
    bool keysForMenu_ = false;
    // The windows kept on top are mapped again once the menu has drawn itself (see show()).
    bool remapKeptOnTop_ = false;
    // Hidden only to be shown again as another kind of window: no closing.
    bool changingKind_ = false;
    std::optional<QString> assumedWindowManager_;
    std::shared_ptr<Clock> clock_;
    AnyCancellable pixelsRelease_;
};

} // namespace kavri
