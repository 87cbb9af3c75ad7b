#include "app/ForceUpdateRouter.h"

#include "core/Localization.h"

#include <QCoreApplication>

namespace kavri {

ForceUpdateRouter::ForceUpdateRouter(RootViewFactory makeForceUpdateView, QObject* parent)
    : QObject(parent)
    , makeForceUpdateView_(std::move(makeForceUpdateView)) {
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] { window_.reset(); });
}

WindowLook ForceUpdateRouter::windowLook() {
    // Looked up once and kept for the process.
    static const QString title = localized(QStringLiteral("window_title_force_update"));
    WindowLook look;
    look.contentSize = QSize(430, 310);
    look.title = title;
    look.closable = false;
    look.floating = true;
    return look;
}

void ForceUpdateRouter::openForceUpdateWindow() {
    window_.reset(new RouterWindow(windowLook()));
    window_->setContent(makeForceUpdateView_());
    window_->present();
}

} // namespace kavri
