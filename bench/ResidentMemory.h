#pragma once

// The process's memory as the kernel reports it.

#include <QFile>

namespace kavri::bench {

// Resident kilobytes (VmRSS of /proc/self/status); -1 when the status cannot be read.
inline long residentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Kilobytes of one field of /proc/self/smaps_rollup (Anonymous, Private_Dirty…); -1 when it cannot
// be read.
inline long rollupKb(const QByteArray& field) {
    QFile rollup(QStringLiteral("/proc/self/smaps_rollup"));
    if (!rollup.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : rollup.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLong();
    return -1;
}

} // namespace kavri::bench
