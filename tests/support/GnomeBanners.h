#pragma once

#include <QProcess>
#include <QString>

namespace kavri::test {

// GNOME's do-not-disturb switch (banners shown or not), read and set through gsettings as another
// client of the desktop's settings would: "true", "false", or empty when gsettings does not answer.
inline QString gnomeShowBanners() {
    QProcess process;
    process.start(QStringLiteral("gsettings"), {"get", "org.gnome.desktop.notifications", "show-banners"});
    process.waitForFinished(5000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

inline void setGnomeShowBanners(bool shown) {
    QProcess::execute(QStringLiteral("gsettings"),
                      {"set", "org.gnome.desktop.notifications", "show-banners", shown ? "true" : "false"});
}

} // namespace kavri::test
