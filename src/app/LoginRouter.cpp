#include "app/LoginRouter.h"

#include <QApplication>
#include <QStyle>

namespace kavri {

LoginRouter::LoginRouter(RootViewFactory makeLoginView, QObject* parent)
    : QObject(parent)
    , makeLoginView_(std::move(makeLoginView)) {
    // Windows must not outlive the application object.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] { window_.reset(); });
}

WindowLook LoginRouter::windowLook() {
    WindowLook look;
    look.contentSize = QSize(450, 412);
    // The platform's default padding around the screen.
    const QStyle* style = QApplication::style();
    const int padding = style ? style->pixelMetric(QStyle::PM_LayoutLeftMargin) : 11;
    look.contentPadding = QMargins(padding, padding, padding, padding);
    return look;
}

void LoginRouter::openLoginWindow() {
    if (window_)
        window_->hide();
    window_.reset(new RouterWindow(windowLook()));
    window_->setContent(makeLoginView_());
    window_->present();
}

void LoginRouter::closeLoginWindow() {
    if (window_)
        window_->hide();
    window_.reset();
}

} // namespace kavri
