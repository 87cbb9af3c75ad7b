#pragma once

// Showing the application in the taskbar or not. A tray application has no Dock icon: hiding
// it marks every top-level window, open or opened later, _NET_WM_STATE_SKIP_TASKBAR and
// _SKIP_PAGER. Nothing happens without an X11 display.

#include <QObject>

class QWidget;

namespace kavri {

class X11TaskbarVisibility final : public QObject {
    Q_OBJECT
public:
    explicit X11TaskbarVisibility(QObject* parent = nullptr);

    void setShownInTaskbar(bool shown);
    bool isShownInTaskbar() const { return shown_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply(QWidget* window) const;

    bool shown_ = true;
};

} // namespace kavri
