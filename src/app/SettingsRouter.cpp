/*
 * Keeps at most one settings window: opening raises the existing one, or else builds it, fills it
 * from the factory and presents it.
 */
#include "app/SettingsRouter.h"

#include "core/Localization.h"

#include <QCoreApplication>

namespace kavri {

SettingsRouter::SettingsRouter(RootViewFactory makeSettingsView, QObject* parent)
    : QObject(parent)
    , makeSettingsView_(std::move(makeSettingsView)) {
    // Widgets must not outlive the application object, which this router may do.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] { window_.reset(); });
}

void SettingsRouter::openSettingsWindow() {
    if (window_) {
        window_->orderFront();
        return;
    }
    WindowLook look;
    look.contentSize = QSize(640, 640);
    look.title = localized(QStringLiteral("settings_title"));
    window_.reset(new RouterWindow(look));
    auto* window = window_.get();
    // Comes from inside the window's close event, so the deleter only hides the window and defers
    // its deletion. The comparison keeps an earlier window's signal from dropping its successor.
    connect(window, &RouterWindow::willClose, this, [this, window] {
        if (window_.get() == window)
            window_.reset();
    });
    window_->setContent(makeSettingsView_());
    window_->present();
}

} // namespace kavri
