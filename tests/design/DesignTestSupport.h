#pragma once

#include "design/tokens/ColorScheme.h"

#include <QApplication>
#include <QPoint>
#include <QTest>
#include <QWidget>

#include <memory>

namespace kavri::test {

// A shown, active window pinned to one colour scheme, for driving controls with QTest.
class TestWindow {
public:
    explicit TestWindow(ColorScheme scheme = ColorScheme::light)
        : window_(std::make_unique<QWidget>()) {
        overrideColorScheme(window_.get(), scheme);
        window_->resize(400, 300);
    }
    QWidget* get() const { return window_.get(); }

    // Shows the window and makes it the active one; false when the platform would not.
    bool showActive() {
        window_->show();
        window_->activateWindow();
        QApplication::setActiveWindow(window_.get());
        return QTest::qWaitForWindowActive(window_.get(), 2000);
    }

private:
    std::unique_ptr<QWidget> window_;
};

// Moves the pointer onto and off a widget through the window system, so enter and leave
// events arrive as they would on screen.
inline void pointAt(QWidget* widget) {
    QTest::mouseMove(widget, widget->rect().center());
    QApplication::processEvents();
}

// Passes over the widget first: a widget shown under a resting pointer gets a synthetic enter,
// and only a pointer that Qt saw inside it produces the matching leave.
inline void pointAway(QWidget* widget) {
    QTest::mouseMove(widget, widget->rect().center());
    QTest::mouseMove(widget->window(), QPoint(widget->window()->width() - 1, widget->window()->height() - 1));
    QApplication::processEvents();
}

} // namespace kavri::test
