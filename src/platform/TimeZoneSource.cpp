/*
 * Turns file system events around the localtime path into time zone changes: both watcher signals
 * lead to the same recheck, which sends the current zone only when its id differs from the last
 * one seen.
 */
#include "platform/TimeZoneSource.h"

#include <QFileInfo>

namespace kavri {

SystemTimeZoneSource::SystemTimeZoneSource(const QString& localtimePath)
    : localtimePath_(localtimePath)
    , lastZoneId_(QTimeZone::systemTimeZoneId()) {
    const QString directory = QFileInfo(localtimePath_).absolutePath();
    watcher_.addPath(directory);
    if (QFileInfo::exists(localtimePath_))
        watcher_.addPath(localtimePath_);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { recheck(); });
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] { recheck(); });
}

void SystemTimeZoneSource::recheck() {
    // A replaced file drops out of the watch list.
    if (!watcher_.files().contains(localtimePath_) && QFileInfo::exists(localtimePath_))
        watcher_.addPath(localtimePath_);
    const QByteArray zoneId = QTimeZone::systemTimeZoneId();
    if (zoneId == lastZoneId_)
        return;
    // Stored before sending, so a recheck set off by a subscriber already compares with the new
    // id.
    lastZoneId_ = zoneId;
    changes_.send(current());
}

} // namespace kavri
