#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <cstdint>

struct xcb_connection_t;

namespace kavri {

// The desktop's active window as the window manager announces it on the X root window
// (_NET_ACTIVE_WINDOW). Under XWayland the compositor updates it whenever the keyboard moves to
// another window, X11 or native: the one sign an X client gets that the user clicked elsewhere.
// Inert without an X display.
class X11ActiveWindowWatch final : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit X11ActiveWindowWatch(QObject* parent = nullptr);
    ~X11ActiveWindowWatch() override;

    bool isWatching() const { return connection_ != nullptr; }
    // The active window as last announced; 0 when none is (under XWayland: a native window has
    // the keyboard).
    quint32 current() const { return last_; }
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

Q_SIGNALS:
    // The active window changed; 0 when none is.
    void changed(quint32 window);

private:
    std::uint32_t read() const;

    xcb_connection_t* connection_ = nullptr;
    std::uint32_t root_ = 0;
    std::uint32_t atom_ = 0;
    std::uint32_t last_ = 0;
};

} // namespace kavri
