#include "platform/HeapTrim.h"

#include <QCoreApplication>
#include <QTimer>

#include <malloc.h>

namespace kavri {

namespace {
constexpr int quietMs = 2000;
} // namespace

void trimHeapWhenQuiet() {
    static QTimer* timer = [] {
        auto* made = new QTimer(QCoreApplication::instance());
        made->setSingleShot(true);
        made->setInterval(quietMs);
        QObject::connect(made, &QTimer::timeout, [] { malloc_trim(0); });
        return made;
    }();
    if (!timer->isActive())
        timer->start();
}

} // namespace kavri
