#pragma once

// The process's resident memory as the kernel reports it (VmRSS of /proc/self/status).

#include <QFile>

namespace kavri::bench {

// Kilobytes; -1 when the status cannot be read.
inline long residentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

} // namespace kavri::bench
