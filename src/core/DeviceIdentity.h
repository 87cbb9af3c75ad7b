#pragma once

#include <QString>

namespace kavri {

// The device identifier sent with analytics, error reports and as "x-kavri-device-id": read
// from the machine once and kept in the preference `macSerialNumber` (the empty text too).
QString deviceSerialNumber();

// An identifier of this machine for this application: derived from the machine ID
// (/etc/machine-id) the way systemd derives application-specific IDs, so the machine ID
// itself never leaves the machine. The empty text when the machine ID cannot be read.
QString readPlatformSerialNumber();

// Where the machine ID is read from; tests point it at a fixture.
void setMachineIdPath(const QString& path);

} // namespace kavri
