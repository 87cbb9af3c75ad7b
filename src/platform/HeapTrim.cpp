#include "platform/HeapTrim.h"

#include <QCoreApplication>
#include <QTimer>

#include <malloc.h>

namespace kavri {

namespace {
constexpr int quietMs = 2000;
constexpr int largeBlockBytes = 64 * 1024;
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

void keepLargeBlocksOutOfHeap() {
    // A threshold set by hand is never raised again.
    mallopt(M_MMAP_THRESHOLD, largeBlockBytes);
}

} // namespace kavri
