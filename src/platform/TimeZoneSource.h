#pragma once

#include "platform/Reactive.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimeZone>

namespace kavri {

// The system's time zone and its changes.
class TimeZoneSource {
public:
    virtual ~TimeZoneSource() = default;
    virtual QTimeZone current() const = 0;
    // The new zone, each time the system's zone changed.
    virtual Publisher<QTimeZone> changes() const = 0;
};

// Reads the zone from the system and notices when /etc/localtime is replaced (timedatectl
// and friends swap the link atomically, so the directory is watched, not the file).
class SystemTimeZoneSource final : public QObject, public TimeZoneSource {
public:
    explicit SystemTimeZoneSource(const QString& localtimePath = QStringLiteral("/etc/localtime"));
    QTimeZone current() const override { return QTimeZone::systemTimeZone(); }
    Publisher<QTimeZone> changes() const override { return changes_.publisher(); }

private:
    void recheck();

    QString localtimePath_;
    QByteArray lastZoneId_;
    QFileSystemWatcher watcher_;
    PassthroughSubject<QTimeZone> changes_;
};

} // namespace kavri
