#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <memory>

namespace kavri {

class X11ActiveWindowWatch;

// The menu's pop-up: a frameless window that opens pointing at a screen position and closes
// when the user clicks anywhere outside it or presses Escape (a popup with its own pointer and
// keyboard grab, so it works the same with or without a window manager; where clicks on other
// programs never reach X, as under XWayland, another window becoming active closes it). It is
// created once and shown and closed as often as needed.
class PopoverWindow : public QObject {
    Q_OBJECT
public:
    static constexpr QSize defaultContentSize{392, 520};

    explicit PopoverWindow(QObject* parent = nullptr);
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
    void show(const QRect& anchor);
    void close();
    void toggle(const QRect& anchor);
    // Makes the native window ahead of the first opening.
    void prepare();

Q_SIGNALS:
    // After every closing, whatever caused it.
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void raiseWindowsKeptOnTop();
    static bool isOwnWindow(quint32 window);

    std::unique_ptr<QWidget> window_;
    std::unique_ptr<X11ActiveWindowWatch> activeWindow_;
    QPointer<QWidget> content_;
    QSize contentSize_ = defaultContentSize;
    // Activated since it last opened: only then does losing the activation close it.
    bool wasActive_ = false;
};

} // namespace kavri
