#include "core/DeviceIdentity.h"

#include "core/PreferenceKeys.h"

#include <QCryptographicHash>
#include <QFile>
#include <QMessageAuthenticationCode>

namespace kavri {

namespace {

// Fixed per application (not a secret): the key of the application-specific derivation.
constexpr const char* applicationId = "8b77b5ca49af4afbb05ef99fdc43905c";

QString& machineIdPath() {
    static QString path = QStringLiteral("/etc/machine-id");
    return path;
}

} // namespace

void setMachineIdPath(const QString& path) {
    machineIdPath() = path;
}

QString readPlatformSerialNumber() {
    QFile file(machineIdPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = file.readLine(64).trimmed();
    const QByteArray machineId = QByteArray::fromHex(text);
    if (text.size() != 32 || machineId.size() != 16 || machineId.toHex() != text.toLower())
        return {};
    // sd_id128_get_machine_app_specific: HMAC-SHA256 keyed with the machine ID over the
    // application ID, cut to 128 bits and marked as a version-4 UUID.
    QByteArray id = QMessageAuthenticationCode::hash(QByteArray::fromHex(applicationId), machineId,
                                                     QCryptographicHash::Sha256)
                        .left(16);
    id[6] = char((id[6] & 0x0F) | 0x40);
    id[8] = char((id[8] & 0x3F) | 0x80);
    return QString::fromLatin1(id.toHex());
}

QString deviceSerialNumber() {
    if (const auto stored = Preferences::get(PreferenceKeys::macSerialNumber))
        return *stored;
    const QString serial = readPlatformSerialNumber();
    Preferences::set(PreferenceKeys::macSerialNumber, std::optional<QString>(serial));
    return serial;
}

} // namespace kavri
